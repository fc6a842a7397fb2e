/*
 * Builds the three share links and the YY promotion text from settings alone, then opens or copies
 * them. Each link takes only the host of the product site, so the share points at the site's root
 * and never at a path. The YY handler shows the note before it sets the clipboard.
 */
#include "app/ShareLinks.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/Shell.h"

namespace {

constexpr const char* kTitleText = "火线工具,辅助源码,电脑工具,编程教学。澄岚工具箱官网：";
constexpr const char* kHex = "0123456789ABCDEF";

// Writes the byte as %XX, high nibble first, with upper-case digits: 0xE5 gives %E5.
void AppendEscaped(std::string& out, unsigned char byte) {
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

// These are the unreserved characters of RFC 3986; EncodedSiteAddress escapes every other byte.
bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_' || c == '~';
}

} // namespace

std::string ProductSiteHost(const std::string& productSiteAddress) {
    std::string rest = productSiteAddress;
    if (const size_t scheme = rest.find("://"); scheme != std::string::npos)
        rest = rest.substr(scheme + 3);
    return rest.substr(0, rest.find_first_of("/?#"));
}

std::string EncodedSiteAddress(const std::string& host) {
    std::string out = "http%3A%2F%2F";
    for (unsigned char c : host) {
        if (IsUnreserved(c))
            out += static_cast<char>(c);
        else
            AppendEscaped(out, c);
    }
    return out;
}

std::string EncodedShareTitle(const std::string& host) {
    std::string out;
    // Only bytes from 0x80 up are escaped, so the ASCII part of the title and the host goes into
    // the query unchanged.
    for (unsigned char c : std::string(kTitleText) + host) {
        if (c >= 0x80)
            AppendEscaped(out, c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

std::string SinaWeiboShareLink(const ShareSettings& s) {
    const std::string host = ProductSiteHost(s.productSiteAddress);
    return "http://" + s.sinaWeiboHost + "/share/share.php?url=" + EncodedSiteAddress(host) +
           "&title=" + EncodedShareTitle(host) + "&appkey=" + s.sinaWeiboAppKey + "&searchPic=false";
}

std::string TencentWeiboShareLink(const ShareSettings& s) {
    const std::string host = ProductSiteHost(s.productSiteAddress);
    return "http://" + s.tencentWeiboHost + "/index.php?c=share&a=index&url=" + EncodedSiteAddress(host) +
           "&title=" + EncodedShareTitle(host) + "&appkey=" + s.tencentWeiboAppKey;
}

std::string QQShareLink(const ShareSettings& s) {
    const std::string host = ProductSiteHost(s.productSiteAddress);
    return "http://" + s.qqShareHost + "/widget/shareqq/index.html?url=" + EncodedSiteAddress(host) +
           "&title=" + EncodedShareTitle(host) + "&desc=&summary=&site=baidu";
}

std::string PromotionText(const std::string& host) {
    return "Hi,我正在使用澄岚工具箱，强烈推荐给你！每天更新QQ、YY实用工具，穿越火线等游戏辅助工具，"
           "还有编程视频教程、源码和模块，全部免费。下载地址：" +
           host;
}

void OnShareToSinaWeibo(const ShareSettings& settings) {
    OpenUrl(SinaWeiboShareLink(settings));
}

void OnShareToTencentWeibo(const ShareSettings& settings) {
    OpenUrl(TencentWeiboShareLink(settings));
}

void OnShareToQQ(const ShareSettings& settings) {
    OpenUrl(QQShareLink(settings));
}

void OnShareToYY(const ShareSettings& settings) {
    ShowMessageBox(kYYShareNote);
    SetClipboardText(PromotionText(ProductSiteHost(settings.productSiteAddress)));
}
