#include "platform/Text.h"

#include <gtest/gtest.h>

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
        {"告", 1, false, 4},        {"告", 5, false, 8}, {"a", 1, false, -1},   {"a", 1, true, 7},
        {"\x85\xAC", 1, false, -1}, {"", 1, false, -1},  {"告", 99, false, -1}, {"公", -3, false, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindText(text, c.needle, c.start, c.ignoreCase), c.expected) << c.needle << " @" << c.start;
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
