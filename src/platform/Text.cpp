#include "platform/Text.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Two texts of the same length.
bool Equal(std::string_view a, std::string_view b, bool ignoreCase) {
    return ignoreCase ? EqualIgnoringCase(a, b) : std::memcmp(a.data(), b.data(), a.size()) == 0;
}

// A byte that compares with `want` after `x | orMask`: a letter in either case when the mask is 0x20.
struct ByteTest {
    char orMask;
    char want;
    ByteTest(char c, bool ignoreCase)
        : orMask(ignoreCase && Lower(c) != Upper(c) ? 0x20 : 0), want(ignoreCase ? Lower(c) : c) {}
    bool operator()(char x) const { return static_cast<char>(x | orMask) == want; }
};

// Whether the needle stands at `at`, where its first byte is known to.
[[gnu::always_inline]] inline bool MatchesAfterFirstByte(std::string_view text, std::string_view needle,
                                                         size_t at, bool ignoreCase) {
    const size_t m = needle.size();
    if (m == 1)
        return true;
    const char end = text[at + m - 1];
    return (ignoreCase ? Lower(end) == Lower(needle[m - 1]) : end == needle[m - 1]) &&
           (m == 2 || Equal(text.substr(at + 1, m - 2), needle.substr(1, m - 2), ignoreCase));
}

// Horspool's search on pairs of bytes, ignoring case: the pair that ends a window, looked up in a table of
// where pairs stand in the needle, tells how far the window may move; a pair the needle lacks moves it by the
// needle's length less one. For needles of 2 to 256 bytes.
class FoldedPairSkip {
  public:
    explicit FoldedPairSkip(std::string_view needle) : needle_(needle), m1_(needle.size() - 1) {
        std::memset(shift_, 0, sizeof shift_);
        for (size_t k = 1; k < m1_; ++k)
            shift_[Hash(needle.data() + k)] = static_cast<uint8_t>(k);
        const unsigned end = Hash(needle.data() + m1_);
        again_ = m1_ - shift_[end]; // to the next place where the needle's last pair may stand
        shift_[end] = static_cast<uint8_t>(m1_);
    }

    // Looks at windows from `at` on, starting no later than `last`, until `budget` is spent: the place of a
    // match, else npos with `at` moved past every window ruled out. A look-up that moves on costs 1; one that
    // finds a pair of the needle stops the run of look-ups, which costs as a mispredicted branch does; a
    // comparison of the whole needle costs more again.
    size_t run(const char* text, size_t& at, size_t last, int budget) const {
        size_t p = at;
        while (p <= last && budget > 0) {
            size_t s;
            // While the pairs are not the needle's, the next look-up does not wait for this one.
            do {
                p += m1_; // the end of the window
                s = shift_[Hash(text + p)];
            } while (s == 0 && p <= last && --budget > 0);
            p -= s; // the start of the window that puts the pair where the needle has it
            if (s < m1_) {
                budget -= kStopCost;
                continue;
            }
            budget -= kCheckCost;
            if (EqualIgnoringCase(std::string_view(text + p, needle_.size()), needle_)) {
                at = p;
                return p;
            }
            p += again_;
        }
        at = p;
        return std::string_view::npos;
    }

  private:
    static constexpr int kStopCost = 6;
    static constexpr int kCheckCost = 8;

    static unsigned Byte(char c) { return static_cast<unsigned char>(Lower(c)); }
    // The pair that ends at `p`.
    static unsigned Hash(const char* p) { return (Byte(p[-1]) << 4 ^ Byte(p[0])) & 0xFFF; }

    std::string_view needle_;
    size_t m1_;
    size_t again_;
    uint8_t shift_[4096];
};

// The first occurrence of a needle (not empty) at or after a place. A needle that begins a character can only
// match where one begins, so no place needs a check of its own.
class Search {
  public:
    Search(std::string_view text, std::string_view needle, bool ignoreCase)
        : text_(text), needle_(needle), ignoreCase_(ignoreCase), last_(text.size() - needle.size()),
          first_(needle.front(), ignoreCase), lastByte_(needle.back(), ignoreCase),
          lastAt_(needle.size() - 1) {}

    size_t from(size_t i) {
        if (last_ - std::min(i, last_) < kSkipSpan)
            return pairScan(i, last_);
        if (ignoreCase_)
            return needle_.size() < kSkipFrom ? pairScan(i, last_) : foldedSkipSearch(i);
        // memmem's skips by pairs of bytes reach as far as a needle this long allows.
        if (needle_.size() >= kSkipFrom)
            return Memmem(i, last_);
        pickRarePair(i);
        return denseAwareScan(i, last_);
    }

  private:
    // A skip moves the needle's length less one at most: a shorter needle cannot skip as fast as the scan by
    // pairs goes.
    static constexpr size_t kSkipFrom = 24;
    // Building the skip table costs about what a scan by pairs over this many bytes does.
    static constexpr size_t kSkipSpan = 4096;
    // A probe of skips is worth going on with when it moves this many bytes for each unit of its budget,
    // about what the scan by pairs does in the same time. A text larger than a core's cache is another
    // matter: every skip waits for memory, while the scan's reads stream.
    static constexpr int kProbeBudget = 128;
    static constexpr size_t kSkipWorth = 20, kUncachedSkipWorth = 32, kCachedText = 2 << 20;
    static constexpr size_t kFirstStretch = 16384, kLongestStretch = 1 << 20;
    // Bytes of the text sampled to find the needle's rarest bytes.
    static constexpr size_t kSample = 4096;
    // A stretch with more than one false candidate in this many bytes is dense; memmem skips by pairs of
    // bytes, which pays from needles of this length on.
    static constexpr size_t kDenseStretch = 65536, kDenseMisses = 64, kMemmemFrom = 5;

    bool matchesAt(size_t i) const {
        const std::string_view here = text_.substr(i, needle_.size());
        return ignoreCase_ ? EqualIgnoringCase(here, needle_) : here == needle_;
    }

    // Candidates in [i, stop] are the places where two bytes of the needle (its first and last unless rarer
    // ones were picked) both stand, sixteen places at a time; the whole needle is compared only there. Counts
    // the candidates that were not a match.
    size_t pairScan(size_t i, size_t stop, size_t* misses = nullptr) const {
        size_t missed = 0;
        const size_t at = pairScanCounting(i, stop, missed);
        if (misses)
            *misses += missed;
        return at;
    }

    size_t pairScanCounting(size_t i, size_t stop, size_t& missed) const {
        const size_t firstAt = firstAt_, lastAt = lastAt_;
#if defined(__SSE2__)
        const __m128i firstOr = _mm_set1_epi8(first_.orMask), firstWant = _mm_set1_epi8(first_.want);
        const __m128i lastOr = _mm_set1_epi8(lastByte_.orMask), lastWant = _mm_set1_epi8(lastByte_.want);
        const char* data = text_.data();
        for (; i + 16 <= stop + 1; i += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + firstAt));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + lastAt));
            const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, firstOr), firstWant),
                                               _mm_cmpeq_epi8(_mm_or_si128(b, lastOr), lastWant));
            for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(both)); mask != 0;
                 mask &= mask - 1) {
                if (const size_t at = i + static_cast<size_t>(__builtin_ctz(mask)); matchesAt(at))
                    return at;
                ++missed;
            }
        }
#endif
        for (; i <= stop; ++i)
            if (first_(text_[i + firstAt]) && lastByte_(text_[i + lastAt]) && matchesAt(i))
                return i;
        return std::string_view::npos;
    }

    // The two bytes of the needle that are rarest in a sample of the text ahead, at two places, take the
    // place of its first and last in the scan: a needle whose ends are common bytes (a space, an "e", a
    // character's lead byte) would otherwise stop the scan at every other place.
    void pickRarePair(size_t i) {
        uint16_t seen[256] = {};
        const size_t sample = std::min<size_t>(kSample, text_.size() - i);
        for (const char c : text_.substr(i, sample))
            ++seen[static_cast<unsigned char>(c)];
        const auto rarity = [&](size_t k) { return seen[static_cast<unsigned char>(needle_[k])]; };
        const size_t m = needle_.size();
        size_t a = 0;
        for (size_t k = 1; k < m; ++k)
            if (rarity(k) < rarity(a))
                a = k;
        size_t b = a == m - 1 ? 0 : m - 1;
        for (size_t k = 0; k < m; ++k)
            if (k != a && (rarity(k) < rarity(b) || (rarity(k) == rarity(b) && needle_[b] == needle_[a])))
                b = k;
        const size_t lo = std::min(a, b), hi = std::max(a, b);
        if (seen[static_cast<unsigned char>(needle_[lo])] + seen[static_cast<unsigned char>(needle_[hi])] >=
            rarity(0) + rarity(m - 1))
            return; // the ends are as rare as any
        firstAt_ = lo;
        lastAt_ = hi;
        first_ = ByteTest(needle_[lo], false);
        lastByte_ = ByteTest(needle_[hi], false);
    }

    // The scan, in stretches; where the needle's bytes are so common in the text that most places are
    // candidates, memmem's skips do better, and take the rest of the text.
    size_t denseAwareScan(size_t i, size_t stop) const {
        while (i <= stop) {
            const size_t end = std::min(stop, i + kDenseStretch - 1);
            size_t misses = 0;
            if (const size_t found = pairScan(i, end, &misses); found != std::string_view::npos)
                return found;
            i = end + 1;
            if (needle_.size() >= kMemmemFrom && misses > kDenseStretch / kDenseMisses && i <= stop)
                return Memmem(i, stop);
        }
        return std::string_view::npos;
    }

    // The first match that begins in [i, stop].
    size_t Memmem(size_t i, size_t stop) const {
        const void* hit = memmem(text_.data() + i, stop - i + needle_.size(), needle_.data(), needle_.size());
        return hit ? static_cast<size_t>(static_cast<const char*>(hit) - text_.data())
                   : std::string_view::npos;
    }

    // Ignoring case, where memmem cannot serve: skips while they reach far; where the text is full of the
    // needle's pairs, a stretch by pairs instead, longer each time the skips fall short again. A needle too
    // long for the skip table is skipped by its last 256 bytes.
    size_t foldedSkipSearch(size_t i) const {
        const size_t offset = needle_.size() - std::min<size_t>(needle_.size(), 256);
        const FoldedPairSkip skip(needle_.substr(offset));
        const size_t worth = text_.size() > kCachedText ? kUncachedSkipWorth : kSkipWorth;
        size_t stretch = kFirstStretch;
        while (i <= last_) {
            size_t at = i + offset;
            if (const size_t found = skip.run(text_.data(), at, last_ + offset, kProbeBudget);
                found != std::string_view::npos) {
                if (EqualIgnoringCase(text_.substr(found - offset, offset), needle_.substr(0, offset)))
                    return found - offset;
                i = found - offset + 1;
                continue;
            }
            const size_t reach = at - offset - i;
            i = at - offset;
            if (reach >= kProbeBudget * worth) {
                stretch = kFirstStretch;
                continue;
            }
            const size_t stop = std::min(last_, i + stretch);
            if (const size_t found = pairScan(i, stop); found != std::string_view::npos)
                return found;
            i = stop + 1;
            stretch = std::min(stretch * 2, kLongestStretch);
        }
        return std::string_view::npos;
    }

    std::string_view text_;
    std::string_view needle_;
    bool ignoreCase_;
    size_t last_; // the last place a match can begin
    ByteTest first_;
    ByteTest lastByte_;
    size_t firstAt_ = 0; // where in the needle the scan's two bytes stand
    size_t lastAt_;
};

// A first byte without another case is looked for by memchr alone while it stays rare; the search proper
// takes over once it proves common.
[[gnu::noinline]] int FindFurther(std::string_view text, std::string_view needle, size_t from,
                                  bool ignoreCase) {
    const size_t last = text.size() - needle.size(); // the last place a match can begin
    if (!ignoreCase || Lower(needle[0]) == Upper(needle[0])) {
        for (int misses = 0; misses < 8; ++misses, ++from) {
            if (from > last)
                return -1;
            const void* hit = std::memchr(text.data() + from, needle[0], last + 1 - from);
            if (!hit)
                return -1;
            from = static_cast<size_t>(static_cast<const char*>(hit) - text.data());
            if (MatchesAfterFirstByte(text, needle, from, ignoreCase))
                return static_cast<int>(from + 1);
        }
        if (from > last)
            return -1;
    }
    const size_t at = Search(text, needle, ignoreCase).from(from);
    return at == std::string_view::npos ? -1 : static_cast<int>(at + 1);
}

// Found where the search starts (at a whole character), as long as any text is left there.
[[gnu::noinline]] int FindEmpty(std::string_view text, size_t from) {
    while (from < text.size() && !IsCharStart(text, from))
        ++from;
    return from < text.size() ? static_cast<int>(from + 1) : -1;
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
    const size_t from = start < 1 ? 0 : static_cast<size_t>(start - 1);
    if (needle.empty())
        return FindEmpty(text, from);
    // A match begins a character, and a needle that does not cannot.
    if ((needle[0] & 0xC0) == 0x80 || text.size() < needle.size() || from > text.size() - needle.size())
        return -1;
    // A needle where the search starts (a caller that steps from one to the next) is found without a scan.
    if ((ignoreCase ? Lower(text[from]) == Lower(needle[0]) : text[from] == needle[0]) &&
        MatchesAfterFirstByte(text, needle, from, ignoreCase))
        return static_cast<int>(from + 1);
    return FindFurther(text, needle, from, ignoreCase);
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
