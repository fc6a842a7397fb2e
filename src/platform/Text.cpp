#include "platform/Text.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace {

std::string Convert(std::string_view in, const char* to, const char* from, const char* replacement,
                    size_t skipOnError) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string out;
    out.reserve(in.size() * 3 / 2 + 4);
    char buffer[4096];
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, outPtr - buffer);
        if (rc == static_cast<size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // EILSEQ or a truncated sequence at the end: replace and step over it.
            out += replacement;
            size_t skip = std::min(inLeft, errno == EINVAL ? inLeft : skipOnError);
            if (from == std::string_view("UTF-8") && errno != EINVAL) {
                skip = 1;
                while (skip < inLeft && (static_cast<unsigned char>(inPtr[skip]) & 0xC0) == 0x80)
                    ++skip;
            }
            inPtr += skip;
            inLeft -= skip;
        }
    }
    iconv_close(cd);
    return out;
}

inline char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::string ToText(std::string_view gbkBytes) {
    auto zero = gbkBytes.find('\0');
    if (zero != std::string_view::npos)
        gbkBytes = gbkBytes.substr(0, zero);
    return Convert(gbkBytes, "UTF-8", "CP936", "\xEF\xBF\xBD", 1);
}

Bytes ToGbk(std::string_view text) {
    return Convert(text, "CP936", "UTF-8", "?", 1);
}

bool IsCharStart(std::string_view text, size_t pos) {
    return pos >= text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80;
}

int FindText(std::string_view text, std::string_view needle, int start, bool ignoreCase) {
    if (needle.empty() || text.size() < needle.size())
        return -1;
    size_t from = start < 1 ? 0 : static_cast<size_t>(start - 1);
    if (!ignoreCase) {
        // The library search is far faster than a byte loop; a hit inside a character is skipped.
        for (size_t i = text.find(needle, from); i != std::string_view::npos; i = text.find(needle, i + 1))
            if (IsCharStart(text, i))
                return static_cast<int>(i + 1);
        return -1;
    }
    const size_t last = text.size() - needle.size();
    for (size_t i = from; i <= last; ++i) {
        if (!IsCharStart(text, i))
            continue;
        bool match = true;
        for (size_t k = 0; k < needle.size(); ++k)
            if (Lower(text[i + k]) != Lower(needle[k])) {
                match = false;
                break;
            }
        if (match)
            return static_cast<int>(i + 1);
    }
    return -1;
}

std::string TextMid(std::string_view text, int start, int length) {
    if (start < 1 || length <= 0 || static_cast<size_t>(start) > text.size())
        return {};
    return std::string(text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length)));
}

std::string TextLeft(std::string_view text, int length) {
    return length <= 0 ? std::string() : std::string(text.substr(0, static_cast<size_t>(length)));
}

std::string TextRight(std::string_view text, int length) {
    if (length <= 0)
        return {};
    size_t n = std::min(text.size(), static_cast<size_t>(length));
    return std::string(text.substr(text.size() - n));
}

std::vector<std::string_view> SplitTextView(std::string_view text, std::string_view separator, int maxCount) {
    std::vector<std::string_view> pieces;
    if (text.empty())
        return pieces;
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    size_t pos = 0;
    while (maxCount <= 0 || static_cast<int>(pieces.size()) < maxCount) {
        int found = FindText(text, separator, static_cast<int>(pos) + 1);
        if (found < 0) {
            // A separator at the very end leaves no empty piece behind it.
            if (pos < text.size())
                pieces.push_back(text.substr(pos));
            break;
        }
        pieces.push_back(text.substr(pos, static_cast<size_t>(found - 1) - pos));
        pos = static_cast<size_t>(found - 1) + separator.size();
    }
    return pieces;
}

std::vector<std::string> SplitText(std::string_view text, std::string_view separator, int maxCount) {
    const std::vector<std::string_view> views = SplitTextView(text, separator, maxCount);
    return {views.begin(), views.end()};
}

namespace {
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
} // namespace

std::string TrimLeft(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    return std::string(text.substr(i));
}

std::string TrimRight(std::string_view text) {
    size_t n = text.size();
    while (n > 0 && IsSpace(text[n - 1]))
        --n;
    return std::string(text.substr(0, n));
}

std::string Trim(std::string_view text) {
    return TrimLeft(TrimRight(text));
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    if (from.empty())
        return std::string(text);
    std::string out;
    size_t pos = 0;
    for (;;) {
        int found = FindText(text, from, static_cast<int>(pos) + 1);
        if (found < 0)
            break;
        out.append(text.substr(pos, static_cast<size_t>(found - 1) - pos));
        out.append(to);
        pos = static_cast<size_t>(found - 1) + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

std::string CutToBytes(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes)
        return std::string(text);
    size_t n = maxBytes;
    while (n > 0 && !IsCharStart(text, n))
        --n;
    return std::string(text.substr(0, n));
}
