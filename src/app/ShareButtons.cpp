/*
 * Hooks the share pictures of a catalogue page to their share handlers, and gives each handler a
 * snapshot of the share settings taken from the app settings.
 */
#include "app/ShareButtons.h"

#include "app/AppSettings.h"
#include "kit/PictureEx.h"

#include <QWidget>

ShareSettings ShareSettingsOf(const AppSettings& settings) {
    ShareSettings s;
    s.sinaWeiboHost = settings.shareSinaWeiboHost;
    s.tencentWeiboHost = settings.shareTencentWeiboHost;
    s.qqShareHost = settings.shareQQHost;
    s.productSiteAddress = settings.productSiteAddress;
    s.sinaWeiboAppKey = settings.shareSinaWeiboAppKey;
    s.tencentWeiboAppKey = settings.shareTencentWeiboAppKey;
    return s;
}

int BindShareButtons(QWidget* catalogPage, const AppSettings& settings) {
    if (!catalogPage)
        return 0;
    const ShareSettings share = ShareSettingsOf(settings);
    const struct {
        const char* picture;
        void (*handler)(const ShareSettings&);
    } bindings[] = {
        {"分享到qq", OnShareToQQ},
        {"分享到yy", OnShareToYY},
        {"分享到腾讯微博", OnShareToTencentWeibo},
        {"分享到新浪微博", OnShareToSinaWeibo},
    };
    int bound = 0;
    // Pictures are looked up by object name, and one the page lacks is skipped. The return value
    // counts only those bound, from 0 to 4, and is 0 for a null page. Each handler captures the
    // settings snapshot by value.
    for (const auto& b : bindings) {
        auto* picture = catalogPage->findChild<PictureEx*>(QString::fromUtf8(b.picture));
        if (!picture)
            continue;
        QObject::connect(picture, &PictureEx::LeftButtonDown, picture,
                         [share, handler = b.handler](int, int) { handler(share); });
        ++bound;
    }
    return bound;
}
