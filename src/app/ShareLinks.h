#pragma once
// The share buttons of the detail pages: three share links of outside services and the promotion text for
// YY. They advertise the product as a whole, never the entry on the page, so they depend only on settings.
#include <string>

struct ShareSettings {
    // Hosts (host[:port]) of the three share endpoints.
    std::string sinaWeiboHost;
    std::string tencentWeiboHost;
    std::string qqShareHost;
    // The product's site, e.g. "http://www.example.com/"; only its host name is used.
    std::string productSiteAddress;
    std::string sinaWeiboAppKey;    // ten decimal digits
    std::string tencentWeiboAppKey; // 32 lower-case hexadecimal digits
};

// The host name of the product's site (with its port when one is given): what follows the scheme up to the
// first "/", "?" or "#".
std::string ProductSiteHost(const std::string& productSiteAddress);
// "http://" and the host, with everything but letters, digits, ".", "-", "_" and "~" written as %XX.
std::string EncodedSiteAddress(const std::string& host);
// The share title with the host at its end; every byte of a non-ASCII character as %XX (upper case), the
// ASCII characters, commas included, as they are.
std::string EncodedShareTitle(const std::string& host);

std::string SinaWeiboShareLink(const ShareSettings& settings);
std::string TencentWeiboShareLink(const ShareSettings& settings);
std::string QQShareLink(const ShareSettings& settings);

// One line: a greeting, that the sender uses the program, what it offers, and where to download it.
std::string PromotionText(const std::string& host);

inline constexpr const char* kYYShareNote = "复制成功,右键粘贴发送给YY好友即可！";

// The handlers: the three open their link in the default browser; YY shows the note and, once it is
// closed, puts the promotion text on the clipboard.
void OnShareToSinaWeibo(const ShareSettings& settings);
void OnShareToTencentWeibo(const ShareSettings& settings);
void OnShareToQQ(const ShareSettings& settings);
void OnShareToYY(const ShareSettings& settings);
