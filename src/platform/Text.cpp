#include "platform/Text.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>

namespace {

// An open converter for one direction, one per thread (a converter keeps state while it works): opening
// one costs more than converting a short text.
class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

  private:
    iconv_t cd_;
};

// Converts straight into the result, which is sized once for the usual case and grows only when the text
// needs more. Undecodable input becomes `replacement`: one byte at a time from code page 936, one whole
// (malformed) character at a time from UTF-8.
std::string Convert(std::string_view in, const Converter& converter, std::string_view replacement,
                    bool fromUtf8) {
    if (!converter.ok())
        return {};
    iconv_t cd = converter.get();
    iconv(cd, nullptr, nullptr, nullptr, nullptr); // a fresh start, whatever an earlier call left
    std::string out;
    out.resize(in.size() + in.size() / 2 + 16); // GBK to UTF-8: two bytes become three at most, mostly
    size_t produced = 0;
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    while (inLeft > 0) {
        char* outPtr = out.data() + produced;
        size_t outLeft = out.size() - produced;
        const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        produced = static_cast<size_t>(outPtr - out.data());
        if (rc != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ, or a sequence cut off at the end (EINVAL): replace and step over it.
        if (out.size() - produced < replacement.size())
            out.resize(out.size() * 2);
        out.replace(produced, replacement.size(), replacement);
        produced += replacement.size();
        size_t skip = errno == EINVAL ? inLeft : 1;
        if (fromUtf8 && errno != EINVAL)
            while (skip < inLeft && (static_cast<unsigned char>(inPtr[skip]) & 0xC0) == 0x80)
                ++skip;
        inPtr += skip;
        inLeft -= skip;
    }
    out.resize(produced);
    return out;
}

inline char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// ASCII letters compared without regard to case; every other byte as it is.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    for (size_t k = 0; k < a.size(); ++k)
        if (Lower(a[k]) != Lower(b[k]))
            return false;
    return true;
}

} // namespace

std::string ToText(std::string_view gbkBytes) {
    auto zero = gbkBytes.find('\0');
    if (zero != std::string_view::npos)
        gbkBytes = gbkBytes.substr(0, zero);
    thread_local const Converter fromGbk("UTF-8", "CP936");
    return Convert(gbkBytes, fromGbk, "\xEF\xBF\xBD", false);
}

Bytes ToGbk(std::string_view text) {
    thread_local const Converter toGbk("CP936", "UTF-8");
    return Convert(text, toGbk, "?", true);
}

bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        // Runs of ASCII, the bulk of any page, eight bytes at a time.
        while (i + 8 <= text.size()) {
            uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            if (word & 0x8080808080808080ull)
                break;
            i += 8;
        }
        if (i == text.size())
            break;
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length;
        uint32_t code;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

bool IsCharStart(std::string_view text, size_t pos) {
    return pos >= text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80;
}

int FindText(std::string_view text, std::string_view needle, int start, bool ignoreCase) {
    size_t from = start < 1 ? 0 : static_cast<size_t>(start - 1);
    if (needle.empty()) {
        // Found where the search starts (at a whole character), as long as any text is left there.
        while (from < text.size() && !IsCharStart(text, from))
            ++from;
        return from < text.size() ? static_cast<int>(from + 1) : -1;
    }
    if (text.size() < needle.size())
        return -1;
    if (!ignoreCase) {
        // The library search is far faster than a byte loop; a hit inside a character is skipped.
        for (size_t i = text.find(needle, from); i != std::string_view::npos; i = text.find(needle, i + 1))
            if (IsCharStart(text, i))
                return static_cast<int>(i + 1);
        return -1;
    }
    // Candidates are the places of the first byte in either case, found by the library's byte search;
    // only there is the rest compared.
    const size_t last = text.size() - needle.size();
    if (from > last)
        return -1;
    const char lower = Lower(needle[0]);
    const char upper = Upper(needle[0]);
    const auto next = [&](char c, size_t at) {
        const void* hit = at > last ? nullptr : std::memchr(text.data() + at, c, last + 1 - at);
        return hit ? static_cast<size_t>(static_cast<const char*>(hit) - text.data())
                   : std::string_view::npos;
    };
    size_t nextLower = next(lower, from);
    size_t nextUpper = upper == lower ? std::string_view::npos : next(upper, from);
    for (;;) {
        const size_t i = std::min(nextLower, nextUpper);
        if (i == std::string_view::npos)
            return -1;
        if (IsCharStart(text, i) &&
            EqualIgnoringCase(text.substr(i + 1, needle.size() - 1), needle.substr(1)))
            return static_cast<int>(i + 1);
        if (i == nextLower)
            nextLower = next(lower, i + 1);
        else
            nextUpper = next(upper, i + 1);
    }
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
