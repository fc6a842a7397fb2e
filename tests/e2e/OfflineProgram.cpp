// The program as built, but for its connectivity test page, which it reads on the port given as its one
// argument: a port nobody serves makes the start-up find the network down, whatever answers on the demo port.
#include "app/AppMain.h"
#include "app/AppSettings.h"

#include <string>

int main(int argc, char** argv) {
    AppSettings settings = AppSettings::Compiled();
    if (argc > 1)
        settings.connectivityTestAddress = "http://127.0.0.1:" + std::string(argv[1]) + "/connect.txt";
    return AppMain(1, argv, settings);
}
