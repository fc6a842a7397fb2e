#pragma once
// Turning a catalogue entry's file-host address into the file's direct download link: the file id, the
// host's download page for it (read with a Referer naming the file page) and the first link on that page.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kFileHostLinkPattern = R"re(<a href="http://(.*?)" onclick)re";

// The text between the first "-" of the address and the first "." after it; empty when either is missing.
std::string FileHostFileId(std::string_view detailUrl);
// The id as it goes into an address: bytes that could end a header line or break the address (controls,
// space, non-ASCII, "\"<>\\^`{|}#?") are written as %XX, so an id never adds a header line or a query.
std::string FileHostIdForAddress(std::string_view fileId);
// "http://HOST/down-ID.html" and "http://HOST/file-ID.html".
std::string FileHostDownloadPage(std::string_view fileHostName, std::string_view fileId);
std::string FileHostFilePage(std::string_view fileHostName, std::string_view fileId);
// "Referer: " and the file page, ending in CRLF.
std::string FileHostRefererLine(std::string_view fileHostName, std::string_view fileId);
// The links on a download page, in the order they are handed over: "http://" and group 1 of the first
// match of kFileHostLinkPattern (letters in any case, never across a line feed), or none.
std::vector<std::string> FileHostLinksInPage(const std::string& page);

// The longest a resolution may take, far above a normal page's fetch: a host that trickles bytes is cut.
inline constexpr std::chrono::milliseconds kFileHostRequestLimit{60000};

// One resolution: the download page of the address's file id is read with a GET that carries the Referer
// line and nothing of the caller's, the body is taken as GBK text, and its links are returned (at most
// one). The status is not looked at: a 404 page that holds a matching anchor gives its link like any
// other. A request that fails gives no body and so no link; one cut at `timeLimit` is searched as far as
// it came. A page without a match gives none.
std::vector<std::string> ResolveFileHostLinks(std::string_view detailUrl, std::string_view fileHostName,
                                              std::chrono::milliseconds timeLimit = kFileHostRequestLimit);

// The host part of a file-host setting: "http://127.0.0.1:18650/" gives "127.0.0.1:18650".
std::string FileHostNameOf(std::string_view fileHostAddress);
