#pragma once
// The compiled-in settings with every address on the demo site's layout at 127.0.0.1:`port`: the site a
// test serves on a port of its own, or a port nobody serves, so that an address a test leaves as it is
// never reaches whatever holds the configured demo port.
#include "app/AppSettings.h"
#include "online/InfoAddressCipher.h"

#include <string>

inline AppSettings DemoSiteSettings(int port) {
    const std::string host = "127.0.0.1:" + std::to_string(port);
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
    return settings;
}
