#include "platform/WireAddress.h"

#include "platform/Text.h"

#include <algorithm>

namespace {

enum class Part { Path, Query, Fragment };

void AppendEscaped(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

void AppendEscapedRun(std::string& out, std::string_view run) {
    for (const unsigned char b : run)
        AppendEscaped(out, b);
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool StartsEscape(std::string_view text, size_t at) {
    return at + 2 < text.size() && text[at] == '%' && IsHexDigit(text[at + 1]) && IsHexDigit(text[at + 2]);
}

// Bytes of one UTF-8 character starting at `at`, 0 when none starts there well-formed.
size_t CharLength(std::string_view text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return at + length <= text.size() && IsValidUtf8(text.substr(at, length)) ? length : 0;
}

unsigned CodePoint(std::string_view ch) {
    static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    unsigned code = static_cast<unsigned char>(ch[0]) & kLeadBits[ch.size()];
    for (size_t k = 1; k < ch.size(); ++k)
        code = code << 6 | (static_cast<unsigned char>(ch[k]) & 0x3F);
    return code;
}

// A run of non-ASCII as a browser writes it in a GBK query: each character as its GBK bytes, one GBK lacks
// as "&#N;" (a stray byte counts as U+FFFD), all escaped.
void AppendGbkEscaped(std::string& out, std::string_view run) {
    for (size_t i = 0; i < run.size();) {
        const size_t length = CharLength(run, i);
        const std::string_view ch = run.substr(i, std::max<size_t>(length, 1));
        const Bytes gbk = length ? ToGbk(ch) : Bytes("?");
        if (gbk == "?")
            out += "%26%23" + std::to_string(length ? CodePoint(ch) : 0xFFFD) + "%3B";
        else
            AppendEscapedRun(out, gbk);
        i += ch.size();
    }
}

// `text` with controls, the space, DEL and the ASCII `alsoEscaped(text, i)` picks percent-encoded, and each
// run of non-ASCII written by `appendRun`.
template <class AlsoEscaped, class AppendRun>
void AppendEncoded(std::string& out, std::string_view text, AlsoEscaped alsoEscaped, AppendRun appendRun) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            size_t end = i;
            while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80)
                ++end;
            appendRun(out, text.substr(i, end - i));
            i = end;
            continue;
        }
        if (c <= 0x20 || c == 0x7F || alsoEscaped(text, i))
            AppendEscaped(out, c);
        else
            out += static_cast<char>(c);
        ++i;
    }
}

// One part of an address as a browser writes it (BrowserAddress).
void AppendBrowserEncoded(std::string& out, std::string_view text, Part part, QueryEncoding encoding) {
    const auto alsoEscaped = [part](std::string_view t, size_t i) {
        static constexpr std::string_view kEscaped = "\"<>^`{|}";
        const char c = t[i];
        return kEscaped.find(c) != std::string_view::npos || (c == '\'' && part == Part::Query) ||
               (c == '%' && !StartsEscape(t, i));
    };
    if (part == Part::Query && encoding == QueryEncoding::Gbk)
        AppendEncoded(out, text, alsoEscaped, AppendGbkEscaped);
    else
        AppendEncoded(out, text, alsoEscaped, AppendEscapedRun);
}

size_t HostEnd(std::string_view url, std::string_view ends) {
    const size_t scheme = url.find("://");
    const size_t hostAt = scheme == std::string_view::npos ? 0 : scheme + 3;
    return std::min(url.find_first_of(ends, hostAt), url.size());
}

} // namespace

std::string GbkPercentEncoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // A run of non-ASCII characters is converted whole; every byte of the result is escaped, so the '?'
    // that stands for a character GBK lacks cannot start a query.
    AppendEncoded(
        out, text, [](std::string_view, size_t) { return false; },
        [](std::string& o, std::string_view run) { AppendEscapedRun(o, ToGbk(run)); });
    return out;
}

std::string WireAddress(std::string_view url) {
    const size_t pathAt = HostEnd(url, "/?#");
    return std::string(url.substr(0, pathAt)) + GbkPercentEncoded(url.substr(pathAt));
}

std::string BrowserAddress(std::string_view url, QueryEncoding query) {
    const size_t pathAt = HostEnd(url, "/?#\\");
    const size_t fragmentAt = std::min(url.find('#', pathAt), url.size());
    const size_t queryAt = std::min(url.find('?', pathAt), fragmentAt);
    std::string out(url.substr(0, pathAt));
    out.reserve(url.size() * 2);
    AppendBrowserEncoded(out, url.substr(pathAt, queryAt - pathAt), Part::Path, query);
    AppendBrowserEncoded(out, url.substr(queryAt, fragmentAt - queryAt), Part::Query, query);
    AppendBrowserEncoded(out, url.substr(fragmentAt), Part::Fragment, query);
    return out;
}

std::string BrowserRequestAddress(std::string_view browserAddress) {
    std::string out(browserAddress);
    const size_t pathAt = HostEnd(out, "/?#\\");
    const size_t pathEnd = std::min(out.find_first_of("?#", pathAt), out.size());
    std::replace(out.begin() + static_cast<std::ptrdiff_t>(pathAt),
                 out.begin() + static_cast<std::ptrdiff_t>(pathEnd), '\\', '/');
    return out;
}
