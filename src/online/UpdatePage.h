#pragma once
// The plain parts of the self-update: the update page's fields, the texts it shows and writes, and the
// progress arithmetic. No widgets, no threads.
#include <cstdint>
#include <string>

struct UpdateInfo {
    std::string DownloadUrl;
    std::string Notes;
    std::string BackupUrl;
};

// The three fields of the update page (already decoded text); empty fields where a marker is missing.
UpdateInfo ParseUpdatePage(const std::string& page);

// Whether the remote version brings the question: any difference, byte for byte, counts.
bool UpdateOffered(const std::string& versionText, const std::string& remoteVersion);
std::string UpdatePromptText(const std::string& remoteVersion);

// The product site as the notes name it and as the cleanup opens it: host (and a port other than the
// scheme's), without scheme or path.
std::string SiteHostOf(const std::string& productSiteAddress);
// The notes file's text: ten lines joined by "\r\n", none after the last.
std::string UpdateNotesText(const std::string& siteHost);

// The bar position for `done` bytes of `total`: the percentage rounded half away from zero; 0 while the
// total is unknown (0 or less).
int ProgressPosition(std::int64_t done, double total);
