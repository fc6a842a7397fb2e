#include "platform/WireAddress.h"

#include "platform/Text.h"

#include <algorithm>

namespace {

void AppendEscaped(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool StartsEscape(std::string_view text, size_t at) {
    return at + 2 < text.size() && text[at] == '%' && IsHexDigit(text[at + 1]) && IsHexDigit(text[at + 2]);
}

std::string PercentEncoded(std::string_view text, bool strict) {
    static constexpr std::string_view kRefused = "\"<>\\^`{|}";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c <= 0x20 || c == 0x7F ||
                (strict && (kRefused.find(static_cast<char>(c)) != std::string_view::npos ||
                            (c == '%' && !StartsEscape(text, i)))))
                AppendEscaped(out, c);
            else
                out += static_cast<char>(c);
            ++i;
            continue;
        }
        // A run of non-ASCII characters is converted whole; every byte of the result is escaped, so the
        // '?' that stands for a character GBK lacks cannot start a query.
        size_t end = i;
        while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80)
            ++end;
        for (const unsigned char b : ToGbk(text.substr(i, end - i)))
            AppendEscaped(out, b);
        i = end;
    }
    return out;
}

size_t PathStart(std::string_view url) {
    const size_t scheme = url.find("://");
    const size_t hostAt = scheme == std::string_view::npos ? 0 : scheme + 3;
    return std::min(url.find_first_of("/?#", hostAt), url.size());
}

} // namespace

std::string GbkPercentEncoded(std::string_view text) {
    return PercentEncoded(text, false);
}

std::string WireAddress(std::string_view url) {
    const size_t pathAt = PathStart(url);
    return std::string(url.substr(0, pathAt)) + GbkPercentEncoded(url.substr(pathAt));
}

std::string BrowserPercentEncoded(std::string_view text) {
    return PercentEncoded(text, true);
}

std::string BrowserAddress(std::string_view url) {
    const size_t pathAt = PathStart(url);
    return std::string(url.substr(0, pathAt)) + BrowserPercentEncoded(url.substr(pathAt));
}
