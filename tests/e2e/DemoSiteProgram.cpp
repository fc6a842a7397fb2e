// The program as built, its addresses on the demo site served on the port given as its one argument, so
// that each test serves the site on a free port of its own and never meets another program on the demo
// port. A port nobody serves makes the start find the network down.
#include "app/AppMain.h"
#include "app/AppSettings.h"
#include "online/InfoAddressCipher.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]).find_first_not_of("0123456789") != std::string::npos) {
        std::fprintf(stderr, "usage: %s PORT\n", argv[0]);
        return 2;
    }
    const std::string host = "127.0.0.1:" + std::string(argv[1]);
    const std::string site = "http://" + host;
    AppSettings settings = AppSettings::Compiled();
    settings.infoAddressCipher = EncodeInfoAddress(site + "/info.txt", settings.infoAddressKey);
    settings.linkNewsPageAddress = site + "/news.txt";
    settings.updatePageAddress = site + "/update.txt";
    settings.musicPageAddress = site + "/default.html";
    settings.fileHostAddress = site;
    settings.productSiteAddress = site + "/";
    settings.visitCounterAddress = site + "/counter.html";
    settings.connectivityTestAddress = site + "/connect.txt";
    settings.shareSinaWeiboHost = host;
    settings.shareTencentWeiboHost = host;
    settings.shareQQHost = host;
    return AppMain(1, argv, settings);
}
