// The build the demo site offers as its update: the program as built, but announcing the version the newer
// info page names, so that once installed it is not offered itself again.
#include "app/AppMain.h"
#include "app/AppSettings.h"

int main(int argc, char** argv) {
    AppSettings settings = AppSettings::Compiled();
    settings.versionText = "V" CLT_DEMO_VERSION_NUMBER;
    settings.titleText = "澄岚工具箱 " CLT_DEMO_VERSION_NUMBER;
    return AppMain(argc, argv, settings);
}
