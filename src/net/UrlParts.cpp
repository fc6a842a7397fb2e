#include "net/UrlParts.h"

#include "net/NetText.h"
#include "net/TextBetween.h"
#include "platform/Text.h"

#include <algorithm>
#include <vector>

namespace {

// Text after the k-th dot counted from the end (a dot in the last position does not count);
// nullopt when there are fewer than k dots.
std::optional<std::string> AfterDotFromEnd(const std::string& text, int k) {
    std::vector<size_t> dots;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '.' && i + 1 < text.size())
            dots.push_back(i);
    if (k < 1 || static_cast<int>(dots.size()) < k)
        return std::nullopt;
    return text.substr(dots[dots.size() - static_cast<size_t>(k)] + 1);
}

} // namespace

std::string UrlHost(std::string_view url, bool reduceToDomain, bool keepPort, std::optional<int> labelCount) {
    std::string text = LowerAscii(url);
    if (!labelCount) {
        if (!text.ends_with('/'))
            text += '/';
        std::string scheme = "https://";
        if (!text.starts_with(scheme)) {
            scheme = "http://";
            if (FindText(text, scheme) == -1)
                text = scheme + text;
        }
        text = TextBetweenFrom(text, scheme, "/");
        if (reduceToDomain) {
            const std::vector<std::string> labels = SplitText(text, ".");
            if (labels.size() >= 2)
                text = labels[labels.size() - 2] + "." + labels.back();
        }
    } else {
        text = ReplaceAll(ReplaceAll(text, "http://", ""), "https://", "");
        if (const int slash = FindText(text, "/"); slash != -1)
            text = TextLeft(text, slash - 1);
        const int n = *labelCount < 0 ? 0 : *labelCount;
        if (auto tail = AfterDotFromEnd(text, reduceToDomain ? n + 1 : n + 2))
            text = *tail;
    }
    if (!keepPort)
        if (const int colon = FindText(text, ":"); colon != -1)
            text = TextLeft(text, colon - 1);
    return text;
}

int UrlPort(std::string_view url) {
    const std::string host = UrlHost(url, false, true);
    const auto colon = host.rfind(':');
    if (colon != std::string::npos) {
        // The integer value of the leading digits; a value too large to be a port stays too large instead
        // of wrapping round to one.
        constexpr int kCeiling = 1'000'000;
        int value = 0;
        for (size_t i = colon + 1; i < host.size() && host[i] >= '0' && host[i] <= '9'; ++i)
            value = std::min(value * 10 + (host[i] - '0'), kCeiling);
        return value;
    }
    return LowerAscii(TextLeft(url, 5)) == "https" ? 443 : 80;
}

std::string UrlPath(std::string_view url) {
    // The host is sought behind the scheme, so a host such as "h" or "tp" is not found inside "http://".
    const std::string lower = LowerAscii(url);
    const int from = lower.starts_with("https://") ? 9 : lower.starts_with("http://") ? 8 : 1;
    const int hostAt = FindMarker(url, UrlHost(url), from, true);
    const int slash = FindText(url, "/", hostAt);
    if (slash == -1)
        return "/";
    return std::string(url.substr(static_cast<size_t>(slash - 1)));
}
