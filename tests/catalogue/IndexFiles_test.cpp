/*
 * Tests the text index readers and the category tables used to find index files. ParseCatalogIndex
 * splits CRLF-separated lines on "----" and keeps lines with at least eight fields.
 * ParseMediaIndex does the same with four fields. ReadCatalogIndex and ReadMediaIndex add file
 * access and GBK decoding, and they accept only a regular file. The table tests pin down the index
 * paths, count captions, cell texts and icon paths that pages build from a category number.
 */
#include "catalogue/CatalogTables.h"
#include "catalogue/IndexFiles.h"

#include "platform/Files.h"
#include "platform/Text.h"
#include "support/FifoWatchdog.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// One parser input and the names expected back; an empty names list means no line is accepted.
struct ParseCase {
    const char* what;
    std::string text;
    std::vector<std::string> names; // field 1 of each accepted record, in order
};

// A full eight-field catalog line. "名" is three bytes in UTF-8, so kLine.substr(3) starts at the
// first separator, and "A" + kLine.substr(3) is the same line with the name "A".
const std::string kLine = "名----日期----大小----资1----图1----详情----用法----http://a/";

} // namespace

TEST(IndexFiles, CatalogLines) {
    const ParseCase cases[] = {
        {"final CRLF adds no record", "A" + kLine.substr(3) + "\r\nB" + kLine.substr(3) + "\r\n", {"A", "B"}},
        {"blank lines give no row", "\r\n\r\nA" + kLine.substr(3) + "\r\n\r\n", {"A"}},
        {"too few fields skipped, later lines still read",
         "a----b----c\r\nnone\r\nA" + kLine.substr(3),
         {"A"}},
        {"empty last field counts one fewer", "A----2----3----4----5----6----7----", {}},
        {"nine fields: first eight taken", "A----2----3----4----5----6----7----8----9", {"A"}},
        {"empty middle field kept", "A----2--------4----5----6----7----8", {"A"}},
        {"empty text", "", {}},
    };
    // Only names are compared here, so each case checks which lines become records and in what
    // order; where each field lands is checked below.
    for (const ParseCase& c : cases) {
        std::vector<std::string> names;
        for (const CatalogRecord& r : ParseCatalogIndex(c.text))
            names.push_back(r.Name);
        EXPECT_EQ(names, c.names) << c.what;
    }
    // With nine fields the eighth, not the last, becomes Url, so "8----9" is not kept together:
    // the extra field is dropped.
    const std::vector<CatalogRecord> nine = ParseCatalogIndex("A----2----3----4----5----6----7----8----9");
    ASSERT_EQ(nine.size(), 1u);
    EXPECT_EQ(nine[0].Url, "8");
    // "--------" is two separators with an empty third field between them, so Size is empty and
    // the fourth field still lands in Type.
    const std::vector<CatalogRecord> gap = ParseCatalogIndex("A----2--------4----5----6----7----8");
    ASSERT_EQ(gap.size(), 1u);
    EXPECT_EQ(gap[0].Size, "");
    EXPECT_EQ(gap[0].Type, "4");
    // Fields are taken as they stand: no trimming.
    const std::vector<CatalogRecord> spaced = ParseCatalogIndex(" A ----2----3----资1 ----5----6----7---- 8");
    ASSERT_EQ(spaced.size(), 1u);
    EXPECT_EQ(spaced[0].Name, " A ");
    EXPECT_EQ(spaced[0].Type, "资1 ");
    EXPECT_EQ(spaced[0].Url, " 8");
}

TEST(IndexFiles, MediaLines) {
    const ParseCase cases[] = {
        {"two records and a short line",
         "甲----1----好----u1\r\n乙----2----好----u2\r\n丙----3",
         {"甲", "乙"}},
        {"five fields: first four taken", "甲----1----好----u1----x", {"甲"}},
        {"empty last field counts one fewer", "甲----1----好----", {}},
        {"final CRLF and blank lines", "\r\n甲----1----好----u1\r\n\r\n", {"甲"}},
    };
    for (const ParseCase& c : cases) {
        std::vector<std::string> names;
        for (const MediaRecord& r : ParseMediaIndex(c.text))
            names.push_back(r.Name);
        EXPECT_EQ(names, c.names) << c.what;
    }
    EXPECT_EQ(ParseMediaIndex("甲----1----好----u1----x")[0].Url, "u1");
}

TEST(IndexFiles, FilesAreGbkCutAtTheFirstZeroAndMissingIsNotEmpty) {
    TempDir dir;
    const std::string path = dir.file("资源.txt");
    // No file gives nullopt, while an empty file gives a value holding no records, so callers can
    // tell a missing index from an empty one.
    EXPECT_FALSE(ReadCatalogIndex(path).has_value());
    ASSERT_TRUE(WriteFileBytes(path, ""));
    ASSERT_TRUE(ReadCatalogIndex(path).has_value());
    EXPECT_TRUE(ReadCatalogIndex(path)->empty());

    const std::string first = "易语言辅助----2024-01-01----1.2MB----资1----图1----详情----用法----http://a/";
    // The file holds one GBK record, CRLF, a zero byte, then a second record. Only one record
    // comes back, which shows that everything after the zero is ignored and that the GBK bytes
    // decode back to the UTF-8 text.
    ASSERT_TRUE(WriteFileBytes(path, ToGbk(first) + "\r\n" + std::string(1, '\0') + ToGbk("\r\n" + first)));
    const auto records = ReadCatalogIndex(path);
    ASSERT_TRUE(records.has_value());
    ASSERT_EQ(records->size(), 1u);
    EXPECT_EQ((*records)[0].Name, "易语言辅助");
    EXPECT_EQ((*records)[0].Details, "详情");
}

TEST(CatalogTables, PathsAndCaptions) {
    const CategoryTable& game = CategoryTableOf(CatalogPageId::GameTools);
    // The base is joined with an added "/" and nothing is collapsed, so "/b/" yields "/b//"; the
    // number picks the category within the page's table.
    EXPECT_EQ(CategoryIndexPath("/b/", game, 2), "/b//澄岚工具箱资源/游戏工具/逆战/资源.txt");
    EXPECT_EQ(CountCaption(game, 2), "逆战工具共获取到        个资源");
    EXPECT_EQ(CategoryIndexPath("/b/", game, 4), "/b//澄岚工具箱资源/游戏工具/QQ飞车/资源.txt");
    EXPECT_EQ(CountCaption(game, 6), "ＣＳＯＬ共获取到        个资源");
    const CategoryTable& programming = CategoryTableOf(CatalogPageId::Programming);
    // Column texts depend on the category: programming category 5 shows other size and action
    // headings than programming category 4 or game category 5.
    EXPECT_EQ(SizeCellText(programming, 5), "教程作者");
    EXPECT_EQ(ActionCellText(programming, 5), "立即播放");
    EXPECT_EQ(SizeCellText(programming, 4), "软件大小");
    EXPECT_EQ(ActionCellText(game, 5), "立即打开");
    EXPECT_FALSE(HasCategory(programming, 7));
    // A number the table lacks yields an empty path.
    EXPECT_EQ(CategoryIndexPath("/b/", programming, 7), "");
    const CategoryTable& general = CategoryTableOf(CatalogPageId::GeneralTools);
    EXPECT_EQ(CategoryIndexPath("/b/", general, 1), "/b//澄岚工具箱资源/电脑技术/QQ技术/资源.txt");
    EXPECT_FALSE(HasCategory(general, 5));
    EXPECT_FALSE(HasCategory(general, 11));
    // Every count caption is 30 bytes in GBK, so the row count sits over its eight spaces.
    for (CatalogPageId id :
         {CatalogPageId::Programming, CatalogPageId::GameTools, CatalogPageId::GeneralTools}) {
        for (int k = 1; k <= 10; ++k) {
            if (HasCategory(CategoryTableOf(id), k)) {
                EXPECT_EQ(ToGbk(CountCaption(CategoryTableOf(id), k)).size(), 30u) << k;
            }
        }
    }
    // Icon keys match by exact text: "图0" maps to a shared icon, while "图10" maps to the game
    // page's own set.
    EXPECT_EQ(ResourceIconPath(game, "图0"), ":/icons/common0.png");
    EXPECT_EQ(ResourceIconPath(game, "图10"), ":/icons/gametools10.png");
    EXPECT_EQ(ResourceIconPath(general, "图1"), ":/icons/generaltools1.png");
    // All of these give an empty path: "图5" has no icon on the general page, and a leading zero, a
    // trailing space, an empty key or a missing prefix never match.
    for (const char* key : {"图5", "图01", "图1 ", "", "1"})
        EXPECT_EQ(ResourceIconPath(general, key), "") << key;
    EXPECT_EQ(MediaIndexPath("/b/", MediaTableOf(MediaPageId::FunnyVideo)),
              "/b//澄岚工具箱资源/搞笑视频/资源.txt");
}

TEST(IndexFiles, OnlyARegularFileIsAnIndex) {
    // A reader must never wait on a FIFO, nor read through a link or a folder: each is no file at all.
    struct Case {
        const char* what;
        std::function<bool(const std::string& path, const std::string& real)> make;
    };
    const Case cases[] = {
        {"FIFO",
         [](const std::string& path, const std::string&) { return ::mkfifo(path.c_str(), 0600) == 0; }},
        {"symbolic link to an index",
         [](const std::string& path, const std::string& real) {
             // The link points at a valid index, so a rejection here comes from the link itself
             // and not from what it points to.
             return ::symlink(real.c_str(), path.c_str()) == 0;
         }},
        {"folder", [](const std::string& path, const std::string&) { return MakeDirectory(path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string real = dir.file("real.txt");
        ASSERT_TRUE(WriteFileBytes(real, ToGbk("名----日----大小----资1----图1----详----用----u\r\n")));
        const std::string path = dir.file("资源.txt");
        ASSERT_TRUE(c.make(path, real));
        // The watchdog covers the path for ten seconds while both reads run; fired() staying false
        // means neither reader blocked on the FIFO.
        FifoWatchdog watchdog(path, std::chrono::seconds(10));
        EXPECT_FALSE(ReadCatalogIndex(path).has_value());
        EXPECT_FALSE(ReadMediaIndex(path).has_value());
        EXPECT_FALSE(watchdog.fired()) << "a reader waited to be let go";
    }
}
