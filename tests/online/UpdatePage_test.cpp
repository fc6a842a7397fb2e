/*
 * Checks the pure helpers behind the update page: cutting the three fields out of the downloaded
 * page text, the fixed notes text with the site host, the version comparison and question text,
 * and the progress bar position. Each field is found by its own opening and closing markers, so
 * field order does not matter and a field whose closing marker is missing comes out empty. The
 * version question appears for any textual difference from the running version, not only a newer
 * one. Progress is a rounded percentage that stays zero while the total is unknown and is not
 * capped at 100.
 */
#include "online/UpdatePage.h"

#include <gtest/gtest.h>

TEST(UpdatePage, FieldsAreCutBetweenTheirMarkers) {
    struct Case {
        const char* name;
        std::string page;
        UpdateInfo expected;
    };
    // Notes keep their inner CRLF line break, and a repeated field yields only its first
    // occurrence.
    const Case cases[] = {
        {"all three",
         "澄岚工具箱 更新信息\r\n下载【http://h/new.bin】地址\r\n更新【修复若干问题。\r\n新增皮肤。】内容\r\n"
         "备份【http://h/download.html】下载\r\n",
         {"http://h/new.bin", "修复若干问题。\r\n新增皮肤。", "http://h/download.html"}},
        {"empty page", "", {"", "", ""}},
        {"fields in another order", "备份【b】下载更新【n】内容下载【d】地址", {"d", "n", "b"}},
        {"end marker missing", "下载【http://h/new.bin 更新【n】内容", {"", "n", ""}},
        {"first field wins", "下载【one】地址 下载【two】地址", {"one", "", ""}},
    };
    for (const Case& c : cases) {
        const UpdateInfo info = ParseUpdatePage(c.page);
        EXPECT_EQ(info.DownloadUrl, c.expected.DownloadUrl) << c.name;
        EXPECT_EQ(info.Notes, c.expected.Notes) << c.name;
        EXPECT_EQ(info.BackupUrl, c.expected.BackupUrl) << c.name;
    }
}

TEST(UpdatePage, NotesTextIsTenLinesWithTheSiteHost) {
    // Ten lines joined by CRLF with no line end after the last one, which ends with the host
    // passed in.
    const std::string expected = "\r\n"
                                 "      澄岚工具箱更新说明\r\n"
                                 "\r\n"
                                 "如果遇到杀毒软件拦截，请点击允许。\r\n"
                                 "\r\n"
                                 "如更新失败请点击进入备份下载按钮。\r\n"
                                 "\r\n"
                                 "或进入澄岚工具箱官网手动下载更新。\r\n"
                                 "\r\n"
                                 "澄岚工具箱官网：www.example.org";
    EXPECT_EQ(UpdateNotesText("www.example.org"), expected);
    struct Case {
        const char* address;
        const char* host;
    };
    // The scheme and path are dropped and the host lowercased, a port stays, a bare host passes as
    // it is, and an empty address gives an empty host.
    const Case hosts[] = {
        {"http://www.example.org/", "www.example.org"},
        {"https://WWW.Example.org/path/page.html", "www.example.org"},
        {"http://127.0.0.1:18650/", "127.0.0.1:18650"},
        {"www.example.org", "www.example.org"},
        {"", ""},
    };
    for (const Case& c : hosts)
        EXPECT_EQ(SiteHostOf(c.address), c.host) << c.address;
}

TEST(UpdatePage, AnyDifferenceInTheVersionBringsTheQuestion) {
    struct Case {
        const char* remote;
        bool offered;
    };
    // The comparison is exact: only "V5.5" itself gives no question, so a different case, a
    // trailing space or an empty remote version all bring it.
    const Case cases[] = {
        {"V5.5", false}, {"V5.6", true}, {"V5.4", true}, {"v5.5", true}, {"V5.5 ", true}, {"", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateOffered("V5.5", c.remote), c.offered) << "\"" << c.remote << "\"";
    EXPECT_EQ(UpdatePromptText("V5.6"), "发现新版本V5.6是否更新？");
    // With no version the prompt simply has nothing between its two halves.
    EXPECT_EQ(UpdatePromptText(""), "发现新版本是否更新？");
}

TEST(UpdatePage, ProgressIsThePercentageRoundedHalfAwayFromZero) {
    struct Case {
        std::int64_t done;
        double total;
        int position;
    };
    // Position is done * 100 / total rounded half away from zero, e.g. 125 of 1000 is 12.5 and
    // gives 13, and a total of zero gives 0 whatever has arrived.
    const Case cases[] = {
        {0, 0.0, 0},    // before the total is known
        {5000, 0.0, 0}, // bytes already in, total still unknown
        {0, 1000.0, 0},
        {500, 1000.0, 50},
        {125, 1000.0, 13},  // 12.5 %
        {5, 1000.0, 1},     // 0.5 %
        {4, 1000.0, 0},     // 0.4 %
        {995, 1000.0, 100}, // 99.5 %
        {1000, 1000.0, 100},
        {2000, 1000.0, 200}, // more than announced: the bar clips it
        {1LL << 40, 3.0 * (1LL << 38), 133},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressPosition(c.done, c.total), c.position) << c.done << " of " << c.total;
}
