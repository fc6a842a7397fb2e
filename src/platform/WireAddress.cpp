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

} // namespace

std::string GbkPercentEncoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c <= 0x20 || c == 0x7F)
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

std::string WireAddress(std::string_view url) {
    const size_t scheme = url.find("://");
    const size_t hostAt = scheme == std::string_view::npos ? 0 : scheme + 3;
    const size_t pathAt = std::min(url.find_first_of("/?#", hostAt), url.size());
    return std::string(url.substr(0, pathAt)) + GbkPercentEncoded(url.substr(pathAt));
}
