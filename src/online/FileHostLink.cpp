/*
 * Builds the host's page addresses from a file id cut out of a detail address, fetches the
 * download page with a Referer naming the file page, and takes the first link from it with a
 * regular expression; ResolveFileHostLinks runs these steps in that order.
 */
#include "online/FileHostLink.h"

#include "net/HttpRequest.h"
#include "net/RegexObject.h"
#include "net/TextBetween.h"
#include "platform/Text.h"

std::string FileHostFileId(std::string_view detailUrl) {
    return TextBetweenFrom(detailUrl, "-", ".");
}

std::string FileHostIdForAddress(std::string_view fileId) {
    static constexpr std::string_view kUnsafe = "\"<>\\^`{|}#?";
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : fileId) {
        const auto c = static_cast<unsigned char>(ch);
        // Such a byte becomes "%" and the two upper-case hex digits of its value: a space gives
        // %20, byte 0xE4 gives %E4.
        if (c <= 0x20 || c >= 0x7F || kUnsafe.find(ch) != std::string_view::npos) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        } else {
            out += ch;
        }
    }
    return out;
}

std::string FileHostDownloadPage(std::string_view fileHostName, std::string_view fileId) {
    return "http://" + std::string(fileHostName) + "/down-" + FileHostIdForAddress(fileId) + ".html";
}

std::string FileHostFilePage(std::string_view fileHostName, std::string_view fileId) {
    return "http://" + std::string(fileHostName) + "/file-" + FileHostIdForAddress(fileId) + ".html";
}

std::string FileHostRefererLine(std::string_view fileHostName, std::string_view fileId) {
    return "Referer: " + FileHostFilePage(fileHostName, fileId) + "\r\n";
}

std::vector<std::string> FileHostLinksInPage(const std::string& page) {
    RegexObject regex;
    RegexInitialise(regex);
    // The result is not checked: a refused pattern or a failed run leaves a group count of 0, so
    // the loop below adds nothing.
    RegexCreate(regex, kFileHostLinkPattern, page);
    std::vector<std::string> links;
    // The group count of the first match: 1 with a match, 0 without, so at most the first link goes.
    const int n = RegexSubmatchCount(regex);
    for (int i = 1; i <= n; ++i)
        links.push_back("http://" + RegexSubmatchText(regex, i, 1));
    RegexDestroy(regex);
    return links;
}

std::vector<std::string> ResolveFileHostLinks(std::string_view detailUrl, std::string_view fileHostName,
                                              std::chrono::milliseconds timeLimit) {
    const std::string fileId = FileHostFileId(detailUrl);
    HttpRequestArgs args;
    args.timeLimit = timeLimit;
    args.extraHeaders = FileHostRefererLine(fileHostName, fileId);
    const Bytes body = HttpRequest(FileHostDownloadPage(fileHostName, fileId), args);
    return FileHostLinksInPage(ToText(body));
}

std::string FileHostNameOf(std::string_view fileHostAddress) {
    std::string_view rest = fileHostAddress;
    if (const size_t scheme = rest.find("://"); scheme != std::string_view::npos)
        rest.remove_prefix(scheme + 3);
    // Without "://" the whole address is the rest; with no "/", "?" or "#" in it, the rest is
    // returned whole.
    return std::string(rest.substr(0, rest.find_first_of("/?#")));
}
