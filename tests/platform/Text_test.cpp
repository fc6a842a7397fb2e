#include "platform/Text.h"
#include "support/Repeat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <span>

TEST(Text, GbkIsDecodedAtTheEdgeAndCutAtZero) {
    const std::string gbk = ToGbk("公【澄岚】告");
    EXPECT_NE(gbk, "公【澄岚】告");
    EXPECT_EQ(ToText(gbk), "公【澄岚】告");
    EXPECT_EQ(ToText(gbk + std::string("\0tail", 5)), "公【澄岚】告");
    EXPECT_EQ(ToText("a\x81"), "a\xEF\xBF\xBD"); // a lone lead byte is not lost silently
}

TEST(Text, FindTextOnlyMatchesAtCharacterStarts) {
    // "\xB8\xE6" is the tail of U+544A; the bytes "\xE5\x91" also occur inside other characters.
    const std::string text = "公告A告"; // 公 E5 85 AC, 告 E5 91 8A
    struct Case {
        std::string needle;
        int start;
        bool ignoreCase;
        int expected;
    } cases[] = {
        {"告", 1, false, 4},
        {"告", 5, false, 8},
        {"a", 1, false, -1},
        {"a", 1, true, 7},
        {"\x85\xAC", 1, false, -1},
        {"告", 99, false, -1},
        {"公", -3, false, 1},
        // An empty text is found where the search starts (at the next whole character), within the text.
        {"", 1, false, 1},
        {"", 4, true, 4},
        {"", 5, false, 7},
        {"", -3, false, 1},
        {"", 10, false, -1},
        {"", 11, false, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindText(text, c.needle, c.start, c.ignoreCase), c.expected) << c.needle << " @" << c.start;
    EXPECT_EQ(FindText("", "", 1), -1);
}

namespace {

// FindText for a non-empty needle the slow, obvious way: every character start, byte by byte, ASCII letters
// folded when ignoring case.
int PlainFind(const std::string& text, const std::string& needle, int start, bool ignoreCase) {
    const auto fold = [&](char c) {
        return ignoreCase && c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    };
    for (size_t i = static_cast<size_t>(std::max(start, 1) - 1); i + needle.size() <= text.size(); ++i) {
        if (!IsCharStart(text, i))
            continue;
        size_t k = 0;
        while (k < needle.size() && fold(text[i + k]) == fold(needle[k]))
            ++k;
        if (k == needle.size())
            return static_cast<int>(i + 1);
    }
    return -1;
}

// Random texts and needles strung from pieces: texts of fewer than `textPieces` pieces, needles of one to
// `needlePieces`, searched from a start below `startBound` (anywhere in the text when it is 0). When `plant`
// is set, the needle or a near miss of it (another case, one byte changed, cut short at the end) is put
// somewhere into the text, and now and then the text is strung from the first few pieces only, so that the
// needle shares little with it.
struct ScanRounds {
    unsigned seed;
    int rounds = 3000;
    unsigned textPieces;
    unsigned needlePieces = 3;
    unsigned startBound = 0;
    bool plant = false;
};

std::string OtherCase(std::string text) {
    for (char& c : text)
        if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')
            c ^= 0x20;
    return text;
}

// FindText agrees with PlainFind in every round.
void ExpectAgreesWithPlainScan(std::span<const std::string> pieces, ScanRounds r,
                               std::initializer_list<bool> modes) {
    const auto next = [&] { return (r.seed = r.seed * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < r.rounds; ++round) {
        std::string text, needle;
        const size_t textFrom = r.plant && next() % 4 == 0 ? 1 + next() % pieces.size() : pieces.size();
        for (unsigned n = next() % r.textPieces; n > 0; --n)
            text += pieces[next() % textFrom];
        for (unsigned n = 1 + next() % r.needlePieces; n > 0; --n)
            needle += pieces[next() % pieces.size()];
        if (r.plant) {
            std::string copy = needle;
            switch (next() % 4) {
            case 1:
                copy = OtherCase(copy);
                break;
            case 2:
                copy[next() % copy.size()] ^= static_cast<char>(1 + next() % 3);
                break;
            case 3:
                text += copy.substr(0, copy.size() - 1);
                copy.clear();
                break;
            }
            text.insert(next() % (text.size() + 1), copy);
        }
        const int start = static_cast<int>(next() % (r.startBound ? r.startBound : text.size() + 2));
        for (const bool ignoreCase : modes)
            ASSERT_EQ(FindText(text, needle, start, ignoreCase), PlainFind(text, needle, start, ignoreCase))
                << "text " << (text.size() < 300 ? text : std::to_string(text.size()) + " bytes")
                << " needle " << needle << " start " << start << " ignoring case " << ignoreCase;
    }
}

} // namespace

// Searches ignoring case agree with a plain scan over many small texts where the sought text, its first
// character and near misses come up again and again.
TEST(Text, FindTextIgnoringCaseAgreesWithAPlainScan) {
    const std::string pieces[] = {"a", "A", "b", "B", "[", "{", "公", "告", "\x91", "ab"};
    ExpectAgreesWithPlainScan(pieces, {.seed = 12345, .textPieces = 40, .startBound = 8}, {true});
}

// Long texts, where a search runs many bytes at a time: the first byte of the needle is common in them,
// the needle sits at every distance from the end, begins inside characters, overlaps itself, and differs
// from the text only in a byte that is no ASCII letter.
TEST(Text, FindTextOverLongTextsMatchesOnlyWholeCharacters) {
    struct Case {
        const char* name;
        std::string text;
        std::string needle;
        bool ignoreCase;
        int expected;
    } cases[] = {
        {"continuation bytes only inside characters", Repeat("告", 60) + "x", "\x91\x8A", false, -1},
        {"a needle that begins inside a character, after a stray byte", Repeat("告", 60) + "\x91\x8A",
         "\x91\x8A", true, -1},
        {"a needle that ends inside a character", Repeat("a", 60) + "告", "a\xE5\x91", false, 60},
        {"overlapping prefixes", Repeat("a", 70) + "ab", "aab", false, 70},
        {"overlapping prefixes, ignoring case", Repeat("A", 70) + "ab", "aAB", true, 70},
        {"non-ASCII letters keep their case", Repeat("é", 40) + "É", "É", true, 81},
        {"@ is not ` in another case", Repeat("`x", 40) + "@x", "@x", true, 81},
        {"[ is not { in another case", Repeat("{x", 40) + "[x", "[X", true, 81},
        {"letters fold", Repeat("-b", 40) + "A-B", "a-b", true, 81},
        {"a near miss at every place", Repeat("ab", 50), "abb", true, -1},
        {"an empty text", "", "a", false, -1},
        {"an empty text, ignoring case", "", "a", true, -1},
        {"a needle longer than the text", "abc", "abcd", true, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindText(c.text, c.needle, 1, c.ignoreCase), c.expected) << c.name;

    // The needle after every number of near misses, so it falls on each place of a block the search
    // takes at once, on the last place a match can have, and where one way of searching hands over to
    // another.
    for (const bool ignoreCase : {false, true})
        for (int misses = 0; misses < 80; ++misses)
            for (const std::string needle : {"ac", "a公告c", "公告"}) {
                const std::string text = Repeat("ab公", misses) + needle;
                ASSERT_EQ(FindText(text, needle, 1, ignoreCase),
                          static_cast<int>(text.size() - needle.size() + 1))
                    << needle << " after " << misses << ", ignoring case " << ignoreCase;
                ASSERT_EQ(FindText(text + "x", needle, 1, ignoreCase),
                          static_cast<int>(text.size() - needle.size() + 1));
                ASSERT_EQ(FindText(text.substr(0, text.size() - 1), needle, 1, ignoreCase), -1);
            }
    // A needle overlapping the run before it, found just after that run, however long the run is.
    for (const bool ignoreCase : {false, true})
        for (int run = 2; run < 80; ++run) {
            const std::string text = Repeat("a", run) + "b";
            ASSERT_EQ(FindText(text, "ab", 1, ignoreCase), run) << run << ", ignoring case " << ignoreCase;
            ASSERT_EQ(FindText(text, "aab", 1, ignoreCase), run - 1)
                << run << ", ignoring case " << ignoreCase;
        }
}

// Both kinds of search agree with a plain scan over long texts made of pieces that start, end and near-miss
// the needles, from many start positions.
TEST(Text, FindTextOverLongTextsAgreesWithAPlainScan) {
    const std::string pieces[] = {"a",    "A", "b", "c", "公", "告", "\x91",
                                  "\x8A", "{", "[", "`", "@",  "é",  "É"};
    ExpectAgreesWithPlainScan(pieces, {.seed = 2718, .textPieces = 200}, {false, true});
}

namespace {

// Long needles with no part that is also their start, so that one put into a text is found only there: 24,
// 73 and 300 bytes, each beginning with "a" and ending with "z".
const std::string kLongNeedles[] = {
    "a澄岚工具箱资源Tz",
    "a澄岚工具箱资源条目 Tools and Tutorials, 公告 V5.6 z",
    "a" + Repeat("澄岚工具箱资源条目", 11) + "Tz",
};

// Texts a long needle is searched in: one with the needle's first byte all through it but none of its other
// pairs of bytes, so that the search skips far, and one made of near misses of the needle, so that skipping
// does not pay and the search scans instead.
std::string SkipFriendly(size_t size) {
    return Repeat("a公", static_cast<int>(size / 4 + 1)).substr(0, size);
}
std::string FullOfNearMisses(const std::string& needle, size_t size) {
    const std::string nearMiss = needle.substr(0, needle.size() - 1) + "y";
    return Repeat(nearMiss, static_cast<int>(size / nearMiss.size() + 1)).substr(0, size);
}

} // namespace

// Long needles in long texts, where the search skips ahead or scans stretch by stretch: the first match
// counts, right at the end too, and never one that begins inside a character, runs past the end of the text
// (here a view that stops `cut` bytes short of a longer one) or differs in anything but the case of a letter.
TEST(Text, FindTextWithLongNeedlesInLongTexts) {
    const std::string& needle = kLongNeedles[1];
    const std::string& longest = kLongNeedles[2];
    const std::string sparse = SkipFriendly(8000), dense = FullOfNearMisses(needle, 8000);
    const int afterSparse = static_cast<int>(sparse.size()) + 1,
              afterDense = static_cast<int>(dense.size()) + 1;
    const std::string overlapping = Repeat("ab", 15) + "公" + Repeat("ab", 5) + "z";
    struct Case {
        const char* name;
        std::string text;
        std::string needle;
        int start;
        bool ignoreCase;
        int expected;
        size_t cut = 0;
    } cases[] = {
        {"at the very end", sparse + needle, needle, 1, false, afterSparse},
        {"at the very end, among near misses", dense + needle, needle, 1, false, afterDense},
        {"one byte short at the end", sparse + needle, needle, 1, false, -1, 1},
        {"one byte short at the end, ignoring case", dense + needle, needle, 1, true, -1, 1},
        {"longer than the skip table, one byte short at the end", sparse + longest, longest, 1, false, -1, 1},
        {"the first of two", sparse + needle + sparse + needle, needle, 1, false, afterSparse},
        {"a start on the first match", sparse + needle + sparse + needle, needle, afterSparse, false,
         afterSparse},
        {"a start just past the first match", sparse + needle + sparse + needle, needle, afterSparse + 1,
         false, afterSparse * 2 + static_cast<int>(needle.size()) - 1},
        {"a start inside a character", dense + "公" + needle, needle, afterDense + 1, true, afterDense + 3},
        {"in another case", sparse + OtherCase(needle), needle, 1, true, afterSparse},
        {"in another case, not ignored", sparse + OtherCase(needle), needle, 1, false, -1},
        {"[ is not { in another case", sparse + "a{" + needle.substr(1) + "a[" + needle.substr(1),
         "a[" + needle.substr(1), 1, true, afterSparse + static_cast<int>(needle.size()) + 1},
        {"a needle that begins inside a character", sparse + needle, "\xBE\x84" + needle.substr(4), 1, false,
         -1},
        {"after near misses that overlap it", sparse + Repeat("ab", 30) + "公" + Repeat("ab", 5) + "z",
         overlapping, 1, false, afterSparse + 30},
        {"longer than the skip table, at the end", sparse + longest, longest, 1, false, afterSparse},
        {"longer than the skip table, ignoring case", dense + OtherCase(longest), longest, 1, true,
         afterDense},
        {"longer than the skip table, its first bytes differ", sparse + "b" + longest.substr(1), longest, 1,
         false, -1},
        {"longer than the skip table, a byte before its last 256 differs",
         sparse + longest.substr(0, 40) + "\xE5" + longest.substr(41), longest, 1, true, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindText(std::string_view(c.text).substr(0, c.text.size() - c.cut), c.needle, c.start,
                           c.ignoreCase),
                  c.expected)
            << c.name;
}

// Each long needle at every place of texts longer than the first stretches the search takes, so that it falls
// on each place where one probe or stretch ends and the next begins, and on the text's last place.
TEST(Text, FindTextFindsALongNeedleAtEveryPlace) {
    for (const std::string& needle : kLongNeedles)
        for (std::string text : {SkipFriendly(24000), FullOfNearMisses(needle, 24000)}) {
            for (const bool ignoreCase : {false, true})
                ASSERT_EQ(FindText(text, needle, 1, ignoreCase), -1);
            for (size_t at = 0; at + needle.size() <= text.size(); ++at) {
                const std::string replaced = text.substr(at, needle.size());
                text.replace(at, needle.size(), needle);
                for (const bool ignoreCase : {false, true})
                    ASSERT_EQ(FindText(text, needle, 1, ignoreCase), static_cast<int>(at + 1))
                        << needle.size() << "-byte needle, ignoring case " << ignoreCase;
                text.replace(at, needle.size(), replaced);
            }
        }
}

// Long needles over long texts agree with a plain scan: texts of many thousand bytes, needles of up to some
// hundred, put whole into the text or as near misses, searched from anywhere.
TEST(Text, FindTextWithLongNeedlesAgreesWithAPlainScan) {
    const std::string pieces[] = {"a",      "A",          "b",        "c",          "公",  "告",
                                  "\x91",   "\x8A",       "{",        "[",          "é",   "É",
                                  "Tools ", "澄岚工具箱", "资源条目", "<a href=\"", "\r\n"};
    ExpectAgreesWithPlainScan(
        pieces, {.seed = 31337, .rounds = 300, .textPieces = 8000, .needlePieces = 100, .plant = true},
        {false, true});
}

// Needles whose first and last bytes are the text's commonest (a space, an "e") but whose middle is rare,
// at every place of a long text: the search looks for the rare middle, and must still find the needle whole
// at the text's last place and miss it where only its middle stands.
TEST(Text, FindTextFindsANeedleWithCommonEndsAtEveryPlace) {
    std::string text = Repeat("the one ", 3000);
    for (const std::string& needle : {std::string("e 澄岚工具箱 e"), std::string(" q\x7F ")}) {
        ASSERT_EQ(FindText(text, needle), -1);
        for (size_t at = 0; at + needle.size() <= text.size(); ++at) {
            const std::string replaced = text.substr(at, needle.size());
            text.replace(at, needle.size(), needle);
            ASSERT_EQ(FindText(text, needle), static_cast<int>(at + 1)) << needle << " at " << at;
            text[at + needle.size() - 1] = 'x'; // only its middle left
            ASSERT_EQ(FindText(text, needle), -1) << needle << " at " << at;
            text.replace(at, needle.size(), replaced);
        }
    }
}

// A text so full of the needle's bytes that scanning for two of them stops at most places, so the search
// hands the rest of the text over to one that skips: the needle is found wherever it stands, on both sides
// of that hand-over and at the text's last place, and nowhere it does not.
TEST(Text, FindTextInATextFullOfTheNeedlesBytes) {
    uint32_t state = 4242;
    std::string text(200000, 'a');
    for (char& c : text) {
        state = state * 1664525 + 1013904223;
        c = "abcd"[state >> 30];
    }
    for (const std::string& needle : {std::string("dcbad"), std::string("abcddcbaabcddcba")}) {
        std::vector<size_t> places;
        for (size_t at = 0; at < 40; ++at)
            for (size_t around : {size_t{0}, size_t{65536}, size_t{131072}, text.size() - needle.size() - 39})
                places.push_back(around + at);
        for (size_t at : places) {
            std::string planted = text;
            planted.replace(at, needle.size(), needle);
            for (const int start : {1, 2, 70000})
                ASSERT_EQ(FindText(planted, needle, start), PlainFind(planted, needle, start, false))
                    << needle << " at " << at << " from " << start;
            ASSERT_EQ(FindText(std::string_view(planted).substr(0, at + needle.size() - 1), needle),
                      PlainFind(planted.substr(0, at + needle.size() - 1), needle, 1, false))
                << needle << " cut short at " << at;
        }
    }
}

// Input far longer than any piece the decoder works in, with bytes GBK cannot decode spread through it.
TEST(Text, LongGbkWithBadBytesDecodesWhole) {
    Bytes gbk;
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        gbk += ToGbk("澄岚工具箱 tools ") + "\xFF";
        expected += "澄岚工具箱 tools \xEF\xBF\xBD";
    }
    EXPECT_TRUE(ToText(gbk) == expected);
    EXPECT_EQ(ToText(gbk + "\x81"), expected + "\xEF\xBF\xBD"); // a lead byte cut off at the end
}

TEST(Text, MidSplitTrim) {
    EXPECT_EQ(TextMid("abcdef", 2, 3), "bcd");
    EXPECT_EQ(TextMid("abcdef", 5, 99), "ef");
    EXPECT_EQ(TextMid("abcdef", 0, 2), "");
    EXPECT_EQ(TextMid("abcdef", 7, 1), "");
    EXPECT_EQ(SplitText("a----b--------c", "----"), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(SplitText("a\r\nb\r\n", "\r\n"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(SplitText("a\r\n\r\nb\r\n\r\n", "\r\n"), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(SplitText("----", "----"), (std::vector<std::string>{""}));
    EXPECT_TRUE(SplitText("", ",").empty());
    EXPECT_EQ(SplitText("a,b,c", ",", 2), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Trim(" \t x y \r\n"), "x y");
    EXPECT_EQ(CutToBytes("澄岚", 5), "澄");
    EXPECT_EQ(ReplaceAll("a#引号b#引号", "#引号", "\""), "a\"b\"");
}
