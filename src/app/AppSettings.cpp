#include "app/AppSettings.h"

#include "InfoAddress.h"
#include "Settings.h"
#include "UpdateKey.h"

AppSettings AppSettings::Compiled() {
    AppSettings s;
    s.infoAddressCipher = InfoAddressCipher;
    s.infoAddressKey = InfoAddressKey;
    s.musicPageAddress = CLT_MUSIC_PAGE_URL;
    s.visitCounterAddress = CLT_VISIT_COUNTER_URL;
    s.linkNewsPageAddress = CLT_LINK_NEWS_URL;
    s.updatePageAddress = CLT_UPDATE_PAGE_URL;
    s.connectivityTestAddress = CLT_CONNECTIVITY_TEST_URL;
    s.productSiteAddress = CLT_PRODUCT_SITE_URL;
    s.fileHostAddress = CLT_FILE_HOST_URL;
    s.shareSinaWeiboHost = CLT_SHARE_SINA_HOST;
    s.shareTencentWeiboHost = CLT_SHARE_TENCENT_HOST;
    s.shareQQHost = CLT_SHARE_QQ_HOST;
    s.shareSinaWeiboAppKey = CLT_SHARE_SINA_APPKEY;
    s.shareTencentWeiboAppKey = CLT_SHARE_TENCENT_APPKEY;
    s.updatePublicKey = UpdatePublicKey;
    return s;
}
