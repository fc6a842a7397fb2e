/*
 * Derives the plain parts of the self-update from text: page fields cut between markers, the
 * prompt and notes, the site host and the bar position. Each function keeps no state.
 */
#include "online/UpdatePage.h"

#include "net/TextBetween.h"
#include "net/UrlParts.h"

#include <cmath>
#include <limits>

UpdateInfo ParseUpdatePage(const std::string& page) {
    UpdateInfo info;
    info.DownloadUrl = TextBetween(page, "下载【", "】地址");
    info.Notes = TextBetween(page, "更新【", "】内容");
    info.BackupUrl = TextBetween(page, "备份【", "】下载");
    return info;
}

bool UpdateOffered(const std::string& versionText, const std::string& remoteVersion) {
    // This is plain inequality, so a remote version that is older, or that only differs in
    // spacing, still offers an update.
    return versionText != remoteVersion;
}

std::string UpdatePromptText(const std::string& remoteVersion) {
    return "发现新版本" + remoteVersion + "是否更新？";
}

std::string SiteHostOf(const std::string& productSiteAddress) {
    // An empty address gives an empty host without calling UrlHost.
    return productSiteAddress.empty() ? std::string() : UrlHost(productSiteAddress, false, true);
}

std::string UpdateNotesText(const std::string& siteHost) {
    static const char* const kLines[9] = {
        "", "      澄岚工具箱更新说明",           "", "如果遇到杀毒软件拦截，请点击允许。",
        "", "如更新失败请点击进入备份下载按钮。", "", "或进入澄岚工具箱官网手动下载更新。",
        "",
    };
    std::string text;
    for (const char* line : kLines)
        text += std::string(line) + "\r\n";
    return text + "澄岚工具箱官网：" + siteHost;
}

int ProgressPosition(std::int64_t done, double total) {
    // The negated test also sends a NaN total to 0.
    if (!(total > 0.0))
        return 0;
    // For example, 2 of 3 bytes gives 66.67, which rounds to 67, and 1 of 3 gives 33.
    const double percent = std::round(static_cast<double>(done) / total * 100.0);
    // Taken as an integer without overflow; the bar itself holds the value within 0 to 100.
    if (percent >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (percent <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(percent);
}
