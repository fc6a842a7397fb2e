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

// FindText agrees with PlainFind for 3000 texts of fewer than `maxPieces` pieces and needles of one to three,
// strung from `pieces`, searched from a start below `startBound` (anywhere in the text when it is 0).
void ExpectAgreesWithPlainScan(std::span<const std::string> pieces, unsigned seed, unsigned maxPieces,
                               unsigned startBound, std::initializer_list<bool> modes) {
    const auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 3000; ++round) {
        std::string text, needle;
        for (unsigned n = next() % maxPieces; n > 0; --n)
            text += pieces[next() % pieces.size()];
        for (unsigned n = 1 + next() % 3; n > 0; --n)
            needle += pieces[next() % pieces.size()];
        const int start = static_cast<int>(next() % (startBound ? startBound : text.size() + 2));
        for (const bool ignoreCase : modes)
            ASSERT_EQ(FindText(text, needle, start, ignoreCase), PlainFind(text, needle, start, ignoreCase))
                << "text " << text << " needle " << needle << " start " << start << " ignoring case "
                << ignoreCase;
    }
}

} // namespace

// Searches ignoring case agree with a plain scan over many small texts where the sought text, its first
// character and near misses come up again and again.
TEST(Text, FindTextIgnoringCaseAgreesWithAPlainScan) {
    const std::string pieces[] = {"a", "A", "b", "B", "[", "{", "公", "告", "\x91", "ab"};
    ExpectAgreesWithPlainScan(pieces, 12345, 40, 8, {true});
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
    ExpectAgreesWithPlainScan(pieces, 2718, 200, 0, {false, true});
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
