#include "platform/Text.h"

#include <gtest/gtest.h>

#include <algorithm>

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

// Searches ignoring case agree with a plain scan over many small texts where the sought text, its first
// character and near misses come up again and again.
TEST(Text, FindTextIgnoringCaseAgreesWithAPlainScan) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    const auto plain = [&](const std::string& text, const std::string& needle, int start) {
        for (size_t i = static_cast<size_t>(std::max(start, 1) - 1); i + needle.size() <= text.size(); ++i) {
            if (!IsCharStart(text, i))
                continue;
            size_t k = 0;
            while (k < needle.size() && lower(text[i + k]) == lower(needle[k]))
                ++k;
            if (k == needle.size())
                return static_cast<int>(i + 1);
        }
        return -1;
    };
    const std::string pieces[] = {"a", "A", "b", "B", "[", "{", "公", "告", "\x91", "ab"};
    unsigned seed = 12345;
    const auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 3000; ++round) {
        std::string text, needle;
        for (unsigned n = next() % 40; n > 0; --n)
            text += pieces[next() % std::size(pieces)];
        for (unsigned n = 1 + next() % 3; n > 0; --n)
            needle += pieces[next() % std::size(pieces)];
        const int start = static_cast<int>(next() % 8);
        ASSERT_EQ(FindText(text, needle, start, true), plain(text, needle, start))
            << "text " << text << " needle " << needle << " start " << start;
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
