/*
 * Checks that TextBetween returns the text between the first start marker and the first end marker
 * found after it, comparing case-sensitively. A marker that is not found, or an empty end marker,
 * gives an empty result, while an empty start marker matches at the beginning. On a GBK page
 * decoded to UTF-8, markers match only where a character begins, and a zero byte ends the page.
 * TextBetweenFrom adds a 1-based start position, a case option and a placeholder that stands for a
 * double quote. Each table runs its rows in a loop and names a failing row by its label.
 */
#include "net/TextBetween.h"
#include "platform/Text.h"
#include "support/Repeat.h"

#include <gtest/gtest.h>

namespace {

// One row of the first table. An empty expected value covers both "no match" and "an empty field",
// as the adjacent-markers row shows.
struct BetweenCase {
    const char* name;
    std::string text;
    std::string startMarker;
    std::string endMarker;
    std::string expected;
};

TEST(TextBetween, CutsTheFirstFieldAfterTheStartMarker) {
    // The end marker is sought only after the whole start marker. In "<<>" the ">" left after "<<"
    // cannot complete "<>". In "[" plus 60 "]" plus ">", the first "]]>" takes the last two
    // brackets, leaving 58. The long rows push each match past the page's opening stretch.
    const BetweenCase cases[] = {
        {"plain field", "版本头【V5.6】版本尾", "版本头【", "】版本尾", "V5.6"},
        {"start marker missing", "V5.6】版本尾", "版本头【", "】版本尾", ""},
        {"end marker missing", "版本头【V5.6", "版本头【", "】版本尾", ""},
        {"end marker only before the start", "】版本尾 版本头【V5.6", "版本头【", "】版本尾", ""},
        {"first of two fields", "x【一】y【二】z", "【", "】", "一"},
        {"first end marker wins", "【a】b】", "【", "】", "a"},
        {"adjacent markers", "资【】源", "资【", "】源", ""},
        {"start marker ends the text", "abc资【", "资【", "】", ""},
        {"markers never share bytes", "<<>", "<<", "<>", ""},
        {"empty end marker", "a【b】c", "【", "", ""},
        {"empty start marker matches at the beginning", "abc】d", "", "】", "abc"},
        {"empty start marker on an empty text", "", "", "】", ""},
        {"placeholder means nothing here", "a\"b\"c", "#引号", "#引号", ""},
        {"placeholder taken literally", "#引号b#引号", "#引号", "#引号", "b"},
        {"case matters", "<TITLE>x</title>", "<title>", "</title>", ""},
        // Long pages whose bytes the search takes many at a time.
        {"markers near the end of a long page", Repeat("公告【", 60) + "公【欢迎】告", "公【", "】告",
         "欢迎"},
        {"end marker ends the page", Repeat("-b", 60) + "[x-]", "[", "-]", "x"},
        {"end marker overlapping its own prefix", "[" + Repeat("]", 60) + ">", "[", "]]>", Repeat("]", 58)},
        {"start marker only inside characters", Repeat("告", 60) + "】", "\x91\x8A", "】", ""},
        {"end marker only inside characters", "【" + Repeat("告", 60), "【", "\x91\x8A", ""},
        {"end marker cut off by the page's end", "【" + Repeat("x", 60) + "】", "【", "】告", ""},
    };
    // Streaming the label makes a failure name its row; the remaining rows still run.
    for (const auto& c : cases)
        EXPECT_EQ(TextBetween(c.text, c.startMarker, c.endMarker), c.expected) << c.name;
}

TEST(TextBetween, GbkPageDecodedAtTheEdge) {
    // The page arrives in code page 936 and is decoded once; markers are UTF-8 like every other text.
    const std::string page = ToText(ToGbk("版本头【V5.6】版本尾公告【今天更新】公告尾"));
    // Each call searches from the page's start, so the second field is found past the first one.
    EXPECT_EQ(TextBetween(page, "版本头【", "】版本尾"), "V5.6");
    EXPECT_EQ(TextBetween(page, "公告【", "】公告尾"), "今天更新");
    // In GBK the trail byte of 中 (D6 D0) and the lead byte of 文 (CE C4) spell 形 (D0 CE); a marker is
    // only ever found where a character begins.
    ASSERT_EQ(ToGbk("形"), "\xD0\xCE");
    const std::string straddling = ToText(ToGbk("中文】"));
    // Once decoded, 中 and 文 are separate characters, so 形 is absent even though its GBK bytes
    // stood across their boundary.
    EXPECT_EQ(TextBetween(straddling, "形", "】"), "");
    // A start marker that is a whole character is found, and the field after it comes out intact.
    EXPECT_EQ(TextBetween(straddling, "中", "】"), "文");
}

TEST(TextBetween, ZeroByteEndsADecodedPage) {
    // The zero byte sits between the two GBK fields of the raw page.
    const std::string raw = ToGbk("【甲】") + std::string(1, '\0') + ToGbk("【乙】");
    // Decoding stops at the zero byte, so only 甲 survives.
    EXPECT_EQ(TextBetween(ToText(raw), "【", "】"), "甲");
    // "】【" would need the bytes on both sides of the zero byte, so nothing is found.
    EXPECT_EQ(TextBetween(ToText(raw), "】【", "】"), "");
}

// Adds, to the first table's fields, the 1-based position where the start marker search begins and
// whether letters are compared without regard to case.
struct FromCase {
    const char* name;
    std::string text;
    std::string startMarker;
    std::string endMarker;
    int startPosition;
    bool ignoreCase;
    std::string expected;
};

TEST(TextBetweenFrom, OptionsAndPlaceholder) {
    // The two cookie lines differ only in the case of the header name. The captured value keeps
    // its leading space.
    const std::string headers = "HTTP/1.1 200 OK\r\nset-cookie: a=1; path=/\r\nSet-Cookie: b=2; path=/\r\n";
    // In "-1.-2.", position 2 starts at "1", past the first dash, so the field "2" is returned.
    // Position 4 lands on the second dash and still matches it. A position below 1 searches from
    // the start, and one beyond the text finds nothing. #引号 stands for a quote, even inside a
    // longer marker.
    const FromCase cases[] = {
        {"quote placeholder", "href=\"/down/1.zip\" x", "#引号", "#引号", 1, false, "/down/1.zip"},
        {"placeholder inside a marker", "href=\"/a\"", "href=#引号", "#引号", 1, false, "/a"},
        {"placeholder without quotes in the text", "href=/a", "#引号", "#引号", 1, false, ""},
        {"case-sensitive by default", headers, "set-cookie:", ";", 1, false, " a=1"},
        {"ignoring case finds the first", headers, "Set-Cookie:", ";", 1, true, " a=1"},
        {"case-sensitive skips lower case", headers, "Set-Cookie:", ";", 1, false, " b=2"},
        {"start position past the first", "-1.-2.", "-", ".", 2, false, "2"},
        {"start position on the marker", "-1.-2.", "-", ".", 4, false, "2"},
        {"start position below 1", "-1.-2.", "-", ".", -7, false, "1"},
        {"start position beyond the text", "-1.-2.", "-", ".", 99, false, ""},
        {"adjacent markers", "a[]b", "[", "]", 1, false, ""},
        {"end marker only before", "]a[b", "[", "]", 1, false, ""},
        {"start marker at the end", "ab[", "[", "]", 1, false, ""},
        {"empty end marker", "a[b]", "[", "", 1, false, ""},
        {"file id between dash and dot", "file-8a3f9.html", "-", ".", 1, false, "8a3f9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextBetweenFrom(c.text, c.startMarker, c.endMarker, c.startPosition, c.ignoreCase),
                  c.expected)
            << c.name;
}

} // namespace
