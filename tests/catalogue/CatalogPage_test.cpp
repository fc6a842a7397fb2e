/*
 * Tests the three catalogue pages that PageFixture builds. It covers their fixed category lists
 * and column layout, how FillCategoryRows turns index lines into rows, and how category and row
 * clicks load, switch and open details. It also covers how addresses from index lines are filtered
 * and percent-encoded before they are opened. Loads started by clicks finish later, so tests wait
 * with WaitFor, processEvents or WaitForWorkers before reading controls. Controls are found by
 * their object names, and OpenedUrls collects what the page would open in a browser.
 */
#include "PageFixture.h"

#include "Artwork.h"
#include "kit/ButtonEx.h"
#include "kit/EditBox.h"
#include "kit/PictureEx.h"
#include "kit/ShapeframeEx.h"
#include "support/FifoWatchdog.h"

#include <QTextLayout>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Cache keys match only for copies of the same pixmap. An icon that looks the same but was loaded
// separately does not count as the selected one.
qint64 IconKey(const QPixmap& pixmap) {
    return pixmap.cacheKey();
}

// Which item shows the selected icon, 0 when none or more than one.
int SelectedIconItem(CatalogPage& page, Globals& g, std::unique_ptr<GroupphotoEx> Globals::*icons,
                     int Globals::*selected) {
    ListboxEx* list = Control<ListboxEx>(&page, "列表框EX1");
    int found = 0;
    for (int k = 1; k <= list->itemCount(); ++k)
        if (IconKey(list->itemIcon(k)) == IconKey((g.*icons)->bitmap(g.*selected)))
            found = found ? -1 : k;
    return found;
}

void Fill(CatalogPage& page, int item) {
    // The fill is called directly with the page's current generation, so it is not treated as
    // belonging to an older load. Processing events afterwards applies anything the fill queued
    // before the test reads the controls.
    CatalogPage::FillCategoryRows(page.handle(), item, page.handle().generation->load());
    QCoreApplication::processEvents();
}

} // namespace

TEST(CatalogPage, SetUpShowsTenItemsNineColumnsAndNoRows) {
    PageFixture f;
    struct Case {
        CatalogPageId id;
        std::vector<std::string> items;
        const char* countLine;
    } cases[] = {
        {CatalogPageId::Programming,
         {"辅助源码", "必备模块", "皮肤模块", "工具源码", "新手教程", "常用工具", "等待添加", "等待添加",
          "等待添加", "等待添加"},
         "辅助源码共获取到        个资源"},
        {CatalogPageId::GameTools,
         {"穿越火线", "逆战", "英雄联盟", "ＱＱ飞车", "问道", "ＣＳＯＬ", "我的世界", "侠盗系列", "极品飞车",
          "红色警戒"},
         "游戏工具共获取到        个资源"},
        {CatalogPageId::GeneralTools,
         {"ＱＱ技术", "ＹＹ语音", "电脑工具", "手机工具", "等待添加", "等待添加", "等待添加", "等待添加",
          "等待添加", "等待添加"},
         "ＱＱ技术共获取到        个资源"},
    };
    for (const Case& c : cases) {
        auto page = f.catalog(c.id);
        ListboxEx* items = Control<ListboxEx>(page.get(), "列表框EX1");
        ASSERT_EQ(items->itemCount(), 10);
        for (int k = 1; k <= 10; ++k)
            EXPECT_EQ(items->itemCaption(k), c.items[k - 1]);
        EXPECT_EQ(items->selectedItem(), 1);
        // The count line keeps eight spaces where the separate 资源统计 label draws the number. The
        // last layout test checks that the two line up.
        EXPECT_EQ(Caption(page.get(), "统计"), c.countLine);
        EXPECT_EQ(Caption(page.get(), "资源统计"), "0");
        EXPECT_FALSE(Control<ShapeframeEx>(page.get(), "详细页")->isVisible());
        SuperlistboxEx* list = List(page.get());
        ASSERT_EQ(list->columnCount(), 9);
        // Only columns 1, 3 and 4 have width. The zero-width columns still hold row data, read
        // back in the fill test as type, icon key, details, usage and address in columns 5 to 9.
        const int widths[9] = {370, 0, 80, 80, 0, 0, 0, 0, 0};
        const int kinds[9] = {7, 0, 7, 2, 0, 0, 0, 0, 0};
        for (int k = 1; k <= 9; ++k) {
            EXPECT_EQ(list->columnWidthPixels(k), widths[k - 1]) << k;
            EXPECT_EQ(list->columnKind(k), kinds[k - 1]) << k;
        }
        EXPECT_EQ(list->columnTitle(4), "立即打开");
        EXPECT_EQ(list->rowCount(), 0);
        EXPECT_EQ(Control<PictureEx>(page.get(), "分享到qq")->picture(), ArtworkBytes(":/detail/share1.png"));
        EXPECT_EQ(Control<PictureEx>(page.get(), "认证图标4")->picture(),
                  ArtworkBytes(":/detail/badge5.jpg"));
    }
    // After setup the game page's current category is stored as the text "1", matching its
    // selected first item.
    EXPECT_EQ(f.globals->GameToolsPageCurrentCategory.get(), "1");
    auto game = f.catalog(CatalogPageId::GameTools);
    EXPECT_EQ(SelectedIconItem(*game, *f.globals, &Globals::GameToolsPageCategoryIcons,
                               &Globals::GameToolsPageSelectedIconIndex),
              1);
    // The selected icon was loaded first, the normal one second.
    EXPECT_EQ(f.globals->GameToolsPageSelectedIconIndex + 1, f.globals->GameToolsPageNormalIconIndex);
}

TEST(CatalogPage, FillTurnsEveryCompleteLineIntoARow) {
    PageFixture f;
    // Of these six lines, three become rows. They are 甲; 乙, whose ninth field is ignored; and 丙,
    // whose size is empty. The empty line, the three-field line and 丁 give no row.
    f.writeIndex("编程教学/辅助源码",
                 {CatalogLine("甲"), "", "只有----三----段", CatalogLine("乙") + "----第九段",
                  "丙----日--------资2----图0----详----用----u", "丁----2----3----4----5----6----7----"});
    auto page = f.catalog(CatalogPageId::Programming);
    Fill(*page, 1);
    SuperlistboxEx* list = List(page.get());
    ASSERT_EQ(list->rowCount(), 3);
    EXPECT_EQ(Column(page.get(), 1), (std::vector<std::string>{"甲", "乙", "丙"}));
    // The line's date field does not fill column 2. It shows as column 1's extra text, with the
    // 更新日期 prefix.
    EXPECT_EQ(list->cellExtraText(1, 1), "更新日期：2024-05-01");
    EXPECT_EQ(list->cellTitle(1, 3), "软件大小");
    EXPECT_EQ(list->cellExtraText(1, 3), "1.5MB");
    // Row 3's empty size field gives empty extra text instead of dropping the row.
    EXPECT_EQ(list->cellExtraText(3, 3), "");
    EXPECT_EQ(list->cellTitle(1, 4), "立即打开");
    EXPECT_EQ(list->cellTitle(2, 5), "资1");
    EXPECT_EQ(list->cellTitle(2, 6), "图1");
    EXPECT_EQ(list->cellTitle(2, 7), "乙的详情");
    EXPECT_EQ(list->cellTitle(2, 8), "乙的用法");
    EXPECT_EQ(list->cellTitle(2, 9), "http://127.0.0.1/x");
    EXPECT_EQ(list->cellTitle(1, 2), "");
    // The count line keeps its template with the category name. The number appears only in 资源统计.
    EXPECT_EQ(Caption(page.get(), "统计"), "辅助源码共获取到        个资源");
    EXPECT_EQ(Caption(page.get(), "资源统计"), "3");

    // Tutorial rows carry the author and a play action.
    f.writeIndex("编程教学/新手教程", {CatalogLine("第一课", "资4")});
    Fill(*page, 5);
    // Filling category 5 adds to the rows already there: three earlier rows plus one gives 4. 资源统计
    // shows that list total, not the category's single line.
    EXPECT_EQ(list->rowCount(), 4); // the first fill does not empty the list
    // Tutorial rows label column 3 as the author and column 4 as play, where other categories have
    // size and open.
    EXPECT_EQ(list->cellTitle(4, 3), "教程作者");
    EXPECT_EQ(list->cellTitle(4, 4), "立即播放");
    EXPECT_EQ(Caption(page.get(), "统计"), "新手教程共获取到        个资源");
    EXPECT_EQ(Caption(page.get(), "资源统计"), "4");
}

TEST(CatalogPage, MissingIndexChangesNothingAndAnEmptyOneCountsZero) {
    PageFixture f;
    auto page = f.catalog(CatalogPageId::GameTools);
    // With no index file for 穿越火线, the count line and the 0 keep their set-up values.
    Fill(*page, 1);
    EXPECT_EQ(Caption(page.get(), "统计"), "游戏工具共获取到        个资源");
    EXPECT_EQ(Caption(page.get(), "资源统计"), "0");
    f.writeIndex("游戏工具/逆战", {});
    Fill(*page, 2);
    // An index that exists but is empty still rewrites the count line, here with 工具 after the
    // category name, and counts 0 rows.
    EXPECT_EQ(Caption(page.get(), "统计"), "逆战工具共获取到        个资源");
    EXPECT_EQ(Caption(page.get(), "资源统计"), "0");
    EXPECT_EQ(List(page.get())->rowCount(), 0);
}

TEST(CatalogPage, AFifoUnderAnIndexNameIsNoIndex) {
    PageFixture f;
    f.writeIndex("游戏工具/穿越火线", {CatalogLine("甲"), CatalogLine("乙")});
    auto page = f.catalog(CatalogPageId::GameTools);
    Fill(*page, 1);
    const std::string fifo = f.base.path() + "澄岚工具箱资源/游戏工具/逆战/资源.txt";
    ASSERT_TRUE(MakeDirectory(fifo.substr(0, fifo.rfind('/'))));
    // A FIFO takes the place of 逆战's index file. The watchdog bounds the test at ten seconds
    // should reading it block, and fired() reports whether it had to act.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    FifoWatchdog watchdog(fifo, std::chrono::seconds(10));
    Fill(*page, 2);
    EXPECT_FALSE(watchdog.fired()) << "the reader waited to be let go";
    // Filling item 2 changed nothing: the count line, the count and the rows still show 穿越火线's two
    // entries.
    EXPECT_EQ(Caption(page.get(), "统计"), "穿越火线共获取到        个资源");
    EXPECT_EQ(Caption(page.get(), "资源统计"), "2");
    EXPECT_EQ(Column(page.get(), 1), (std::vector<std::string>{"甲", "乙"}));
}

TEST(CatalogPage, CategoryClicksLoadMoveTheIconAndKeepRowsOnPlaceholders) {
    PageFixture f;
    f.writeIndex("编程教学/辅助源码", {CatalogLine("甲")});
    f.writeIndex("编程教学/必备模块", {CatalogLine("乙"), CatalogLine("丙")});
    auto page = f.catalog(CatalogPageId::Programming);
    Fill(*page, 1);
    ListboxEx* items = Control<ListboxEx>(page.get(), "列表框EX1");
    auto selectedIcon = [&] {
        return SelectedIconItem(*page, *f.globals, &Globals::ProgrammingPageCategoryIcons,
                                &Globals::ProgrammingPageSelectedIconIndex);
    };

    page->OnCategoryClick(1); // the current category: nothing reloads
    EXPECT_EQ(Column(page.get(), 1), (std::vector<std::string>{"甲"}));

    // A real click on item 2 goes through the list itself. The category and the icon move at once,
    // while the rows only arrive later, hence the WaitFor.
    QTest::mouseClick(items, Qt::LeftButton, {}, items->itemRect(2).center());
    EXPECT_EQ(f.globals->ProgrammingPageCurrentCategory.get(), "2");
    EXPECT_EQ(selectedIcon(), 2);
    ASSERT_TRUE(WaitFor([&] { return Caption(page.get(), "资源统计") == "2"; }));
    EXPECT_EQ(Column(page.get(), 1), (std::vector<std::string>{"乙", "丙"}));
    EXPECT_EQ(Caption(page.get(), "统计"), "必备模块共获取到        个资源");

    page->OnCategoryClick(7); // a placeholder: icon and CurrentCategory move, rows stay
    EXPECT_EQ(f.globals->ProgrammingPageCurrentCategory.get(), "7");
    EXPECT_EQ(selectedIcon(), 7);
    // The pause gives any unexpected load time to land before checking that 必备模块's rows survived.
    QTest::qWait(100);
    EXPECT_EQ(Column(page.get(), 1), (std::vector<std::string>{"乙", "丙"}));

    page->OnCategoryClick(3); // no index file: the list empties, the count line stays
    EXPECT_TRUE(WaitFor([&] { return List(page.get())->rowCount() == 0; }));
    QTest::qWait(100);
    EXPECT_EQ(List(page.get())->rowCount(), 0);
    // Only the rows go. The count line and its 2 stay from the last load that found an index.
    EXPECT_EQ(Caption(page.get(), "统计"), "必备模块共获取到        个资源");
    EXPECT_EQ(Caption(page.get(), "资源统计"), "2");

    page->OnCategoryClick(1); // no longer current: loads again
    ASSERT_TRUE(WaitFor([&] { return Caption(page.get(), "资源统计") == "1"; }));
    EXPECT_EQ(Column(page.get(), 1), (std::vector<std::string>{"甲"}));
    // Items 0, 11 and -1 fall outside 1 to 10. They are ignored and leave the current category at
    // 1.
    for (int bad : {0, 11, -1}) {
        page->OnCategoryClick(bad);
        EXPECT_EQ(f.globals->ProgrammingPageCurrentCategory.get(), "1");
    }
}

TEST(CatalogPage, OverlappingLoadsNeverMixAndTheLastClickWins) {
    PageFixture f;
    std::vector<std::string> big;
    for (int i = 0; i < 20000; ++i)
        big.push_back(CatalogLine("大" + std::to_string(i)));
    f.writeIndex("游戏工具/逆战", big);
    f.writeIndex("游戏工具/英雄联盟", {CatalogLine("小")});
    auto page = f.catalog(CatalogPageId::GameTools);
    for (int round = 0; round < 5; ++round) {
        // Clicking 2 and then 3 at once starts a 20000-line load and a one-line load together.
        // After both waits only the single 小 row may show, whichever load ends first.
        page->OnCategoryClick(2);
        page->OnCategoryClick(3);
        QTest::qWait(300);
        ASSERT_TRUE(WaitFor([&] { return Caption(page.get(), "资源统计") == "1"; })) << round;
        QTest::qWait(300);
        EXPECT_EQ(Column(page.get(), 1), (std::vector<std::string>{"小"})) << round;
        EXPECT_EQ(Caption(page.get(), "统计"), "英雄联盟共获取到        个资源");
        // Returning to category 1 matters because a click on the current category loads nothing,
        // which would make the next round's click on 2 do nothing.
        page->OnCategoryClick(1);
    }
}

TEST(CatalogPage, RowActionsByType) {
    PageFixture f;
    OpenedUrls opened;
    // Each row pairs a type with an icon key. 资1 opens the detail page with both buttons, 资2 the
    // detail page with the normal button alone, 资3 the browser and 资4 the web view. 资1 with a
    // trailing space does nothing.
    f.writeIndex("游戏工具/穿越火线", {CatalogLine("绿", "资1", "图7", "http://127.0.0.1/file-1a2b.html"),
                                       CatalogLine("普", "资2", "图0", "http://127.0.0.1/p2"),
                                       CatalogLine("网", "资3", "图99", "http://127.0.0.1/p3"),
                                       CatalogLine("播", "资4", "图2", "http://127.0.0.1/p4"),
                                       CatalogLine("空", "资1 ", "图1", "http://127.0.0.1/p5")});
    auto page = f.catalog(CatalogPageId::GameTools);
    std::mutex playedMutex;
    std::vector<std::string> played;
    page->setPlayInWebView([&](const std::string& url) {
        std::lock_guard lock(playedMutex);
        played.push_back(url);
    });
    Fill(*page, 1);
    SuperlistboxEx* list = List(page.get());
    auto* detail = Control<ShapeframeEx>(page.get(), "详细页");
    auto* green = Control<ButtonEx>(page.get(), "绿色下载按钮");
    auto* normal = Control<ButtonEx>(page.get(), "普通下载按钮");
    auto* icon = Control<PictureEx>(page.get(), "资源图标");
    auto* back = Control<ButtonEx>(page.get(), "按钮EX2");

    // Only column 4 acts. Clicks on any other column, including the out-of-range 0 and 9, leave
    // the detail page shut and the stored address empty.
    for (int column : {0, 1, 2, 3, 5, 9})
        page->OnRowClick(1, column);
    QTest::qWait(100);
    EXPECT_FALSE(detail->isVisible());
    EXPECT_EQ(f.globals->GameToolsPageDetailUrl.get(), "");

    // A click in cell (1,4) on the list's viewport reaches the same handler as OnRowClick(1, 4).
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->cellRect(1, 4).center());
    ASSERT_TRUE(WaitFor([&] { return detail->isVisible() && !icon->picture().empty(); }));
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(green->isVisible());
    // With the green button shown, green sits at 7 and normal at 80. When normal is shown alone it
    // moves to 43.
    EXPECT_EQ(green->left(), 7);
    EXPECT_EQ(normal->left(), 80);
    EXPECT_EQ(Caption(page.get(), "资源名称"), "绿");
    EXPECT_EQ(Caption(page.get(), "更新时间"), "更新日期：2024-05-01");
    EXPECT_EQ(Caption(page.get(), "软件大小"), "软件大小：1.5MB");
    EXPECT_EQ(Caption(page.get(), "软件详情"), "绿的详情");
    EXPECT_EQ(Caption(page.get(), "使用说明"), "绿的用法");
    EXPECT_EQ(f.globals->GameToolsPageDetailType.get(), "资1");
    EXPECT_EQ(f.globals->GameToolsPageDetailIconKey.get(), "图7");
    EXPECT_EQ(f.globals->GameToolsPageDetailUrl.get(), "http://127.0.0.1/file-1a2b.html");
    // On the game page, icon key 图7 selects the gametools7 picture.
    EXPECT_EQ(icon->picture(), ArtworkBytes(":/icons/gametools7.png"));

    // The download address box is filled so the back press can be seen clearing it.
    Control<EditBox>(page.get(), "下载地址编辑框")->setContent("http://link");
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_FALSE(detail->isVisible());
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(Caption(page.get(), "资源名称"), "");
    EXPECT_EQ(Caption(page.get(), "软件大小"), "");
    EXPECT_EQ(f.globals->GameToolsPageDetailUrl.get(), "");
    EXPECT_EQ(f.globals->GameToolsPageDetailType.get(), "");
    EXPECT_EQ(Control<EditBox>(page.get(), "下载地址编辑框")->content(), "");
    EXPECT_EQ(icon->picture(), ArtworkBytes(":/icons/gametools7.png")); // the picture is not touched

    page->OnRowClick(2, 4); // 资2: the normal button alone, in the middle; 图0 the shared picture
    ASSERT_TRUE(WaitFor(
        [&] { return detail->isVisible() && icon->picture() == ArtworkBytes(":/icons/common0.png"); }));
    EXPECT_FALSE(green->isVisible());
    EXPECT_EQ(green->left(), 7);
    EXPECT_EQ(normal->left(), 43);
    QTest::mouseClick(normal, Qt::LeftButton);
    // The normal download opens the row's stored address through the opener, once.
    EXPECT_EQ(opened.get(), (std::vector<std::string>{"http://127.0.0.1/p2"}));
    page->CloseDetailPage();

    page->OnRowClick(3, 4); // 资3: the browser; the list stays; an unknown key keeps the last picture
    ASSERT_TRUE(WaitFor([&] { return opened.get().size() == 2; }));
    EXPECT_EQ(opened.get()[1], "http://127.0.0.1/p3");
    QTest::qWait(100);
    EXPECT_FALSE(detail->isVisible());
    EXPECT_EQ(icon->picture(), ArtworkBytes(":/icons/common0.png"));
    EXPECT_EQ(Caption(page.get(), "资源名称"), "网"); // the hidden labels hold the row all the same

    page->OnRowClick(4, 4); // 资4: played in the web view with this row's address
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard lock(playedMutex);
        return played.size() == 1;
    }));
    // The web-view callback runs on a worker, so it is read under the same mutex it writes with.
    EXPECT_EQ(played[0], "http://127.0.0.1/p4");
    EXPECT_FALSE(detail->isVisible());

    page->OnRowClick(5, 4); // a type that differs in one byte does nothing
    QTest::qWait(200);
    EXPECT_FALSE(detail->isVisible());
    // The count is still two addresses, so row 5 opened nothing.
    EXPECT_EQ(opened.get().size(), 2u);

    page->OnRowClick(1, 4); // back to 资1: the green button shows again at 7, normal at 80
    ASSERT_TRUE(WaitFor([&] { return detail->isVisible(); }));
    EXPECT_TRUE(green->isVisible());
    EXPECT_EQ(normal->left(), 80);
    page->OnCategoryClick(1); // a category click closes the detail page too
    EXPECT_FALSE(detail->isVisible());
    EXPECT_EQ(f.globals->GameToolsPageDetailUrl.get(), "");
}

TEST(CatalogPage, ABackPressBeforeTheWorkersEndKeepsTheDetailPageClosed) {
    PageFixture f;
    f.writeIndex("电脑技术/QQ技术", {CatalogLine("甲", "资1", "图1")});
    auto page = f.catalog(CatalogPageId::GeneralTools);
    Fill(*page, 1);
    auto* detail = Control<ShapeframeEx>(page.get(), "详细页");
    auto* icon = Control<PictureEx>(page.get(), "资源图标");
    // Twenty rounds of opening a row and closing at once. A load that ends after the close must
    // neither reopen the page nor set the icon.
    for (int i = 0; i < 20; ++i) {
        page->OnRowClick(1, 4);
        page->CloseDetailPage(); // before any worker's hand-off is run
        QTest::qWait(50);
        EXPECT_FALSE(detail->isVisible()) << i;
    }
    // No icon was ever applied during those rounds.
    EXPECT_TRUE(icon->picture().empty());
    // A press left alone still opens the page and loads the generaltools1 picture.
    page->OnRowClick(1, 4);
    ASSERT_TRUE(WaitFor([&] { return detail->isVisible(); }));
    EXPECT_TRUE(WaitFor([&] { return icon->picture() == ArtworkBytes(":/icons/generaltools1.png"); }));
}

TEST(CatalogPage, IconsDifferPerPageButNotForTheSharedKey) {
    PageFixture f;
    const std::vector<std::pair<CatalogPageId, const char*>> pages = {
        {CatalogPageId::Programming, "编程教学/辅助源码"},
        {CatalogPageId::GameTools, "游戏工具/穿越火线"},
        {CatalogPageId::GeneralTools, "电脑技术/QQ技术"}};
    std::vector<Bytes> first, shared;
    for (const auto& [id, folder] : pages) {
        // Row 1 uses key 图1 and row 2 the shared key 图0. The checks below expect 图1 to map to a
        // different picture on each page and 图0 to the same picture on all three.
        f.writeIndex(folder, {CatalogLine("一", "资1", "图1"), CatalogLine("零", "资1", "图0")});
        auto page = f.catalog(id);
        Fill(*page, 1);
        auto* icon = Control<PictureEx>(page.get(), "资源图标");
        page->OnRowClick(1, 4);
        ASSERT_TRUE(WaitFor([&] { return !icon->picture().empty(); }));
        first.push_back(icon->picture());
        page->OnRowClick(2, 4);
        // The test waits for the picture to change, because the 图0 picture differs from each
        // page's 图1 picture.
        ASSERT_TRUE(WaitFor([&] { return icon->picture() != first.back(); }));
        shared.push_back(icon->picture());
    }
    EXPECT_NE(first[0], first[1]);
    EXPECT_NE(first[1], first[2]);
    EXPECT_EQ(shared[0], shared[1]);
    EXPECT_EQ(shared[1], shared[2]);
}

TEST(CatalogPage, AddressesFromThePackOpenOnlyWebPages) {
    PageFixture f;
    OpenedUrls opened;
    // Of these four addresses only the http one is opened, whether through its 资3 type or through
    // the normal download. The file, javascript and bare path addresses open nothing.
    f.writeIndex("编程教学/辅助源码", {CatalogLine("本地", "资3", "图1", "file:///etc/passwd"),
                                       CatalogLine("脚本", "资3", "图1", "javascript:alert(1)"),
                                       CatalogLine("程序", "资2", "图1", "/usr/bin/xterm"),
                                       CatalogLine("网页", "资3", "图1", "http://127.0.0.1/ok")});
    auto page = f.catalog(CatalogPageId::Programming);
    Fill(*page, 1);
    for (int row = 1; row <= 4; ++row) {
        page->OnRowClick(row, 4);
        // The normal download is called for every row, including rows that never showed the detail
        // page.
        page->OnNormalDownload();
        page->CloseDetailPage();
    }
    WaitForWorkers();
    // The web page twice: by its type, then by the normal download that a hidden page would not offer.
    EXPECT_EQ(opened.get(), (std::vector<std::string>{"http://127.0.0.1/ok", "http://127.0.0.1/ok"}));
}

// Every http or https address with a host opens, as a browser writes an address handed over from outside a
// page: non-ASCII as UTF-8, a backslash as it stands.
TEST(CatalogPage, AddressesABrowserWouldOpenOpenPercentEncoded) {
    PageFixture f;
    OpenedUrls opened;
    const std::pair<std::string, std::string> cases[] = {
        {"http://127.0.0.1/a b.html", "http://127.0.0.1/a%20b.html"},
        {"http://127.0.0.1/s?q=a|b&r={c}^`", "http://127.0.0.1/s?q=a%7Cb&r=%7Bc%7D%5E%60"},
        {"https://127.0.0.1/\"x\"<y>\\z", "https://127.0.0.1/%22x%22%3Cy%3E\\z"},
        {"http://127.0.0.1/100%?p=%zz&q=%41", "http://127.0.0.1/100%25?p=%25zz&q=%41"},
        {"http://127.0.0.1/工具 下载.html", "http://127.0.0.1/%E5%B7%A5%E5%85%B7%20%E4%B8%8B%E8%BD%BD.html"},
        {"http://127.0.0.1/s?名=工具&t='x'\\y",
         "http://127.0.0.1/s?%E5%90%8D=%E5%B7%A5%E5%85%B7&t=%27x%27\\y"},
        {"http://127.0.0.1/p?x=1#片 段", "http://127.0.0.1/p?x=1#%E7%89%87%20%E6%AE%B5"},
        {"http://127.0.0.1\\a\\b.html", "http://127.0.0.1\\a\\b.html"},
        {"127.0.0.1:8080/资料/文件.zip", "http://127.0.0.1:8080/%E8%B5%84%E6%96%99/%E6%96%87%E4%BB%B6.zip"},
        {"www.example.com:8080/p", "http://www.example.com:8080/p"},
        {"localhost:8080", "http://localhost:8080"},
        // Still refused: another scheme, no host, a colon that starts no port.
        {"ftp://127.0.0.1/a b", ""},
        {"http:///a b", ""},
        {"mailto:a b@c.d", ""},
    };
    std::vector<std::string> lines, expected;
    for (const auto& [address, opens] : cases) {
        // Each case becomes a 资3 row named 网0, 网1 and so on, so it is opened on its click. Refused
        // cases add nothing to the expected list.
        lines.push_back(CatalogLine("网" + std::to_string(lines.size()), "资3", "图1", address));
        if (!opens.empty())
            expected.push_back(opens);
    }
    f.writeIndex("编程教学/辅助源码", lines);
    auto page = f.catalog(CatalogPageId::Programming);
    Fill(*page, 1);
    // Every line becomes a row, refused addresses included. Refusal happens only when a row is
    // opened.
    ASSERT_EQ(List(page.get())->rowCount(), static_cast<int>(std::size(cases)));
    for (int row = 1; row <= List(page.get())->rowCount(); ++row) {
        page->OnRowClick(row, 4);
        WaitForWorkers(); // one row at a time, so the addresses come in row order
    }
    EXPECT_EQ(opened.get(), expected);
}

TEST(CatalogPage, TheCountSitsOverTheEightSpacesOfTheCountLine) {
    PageFixture f;
    auto games = f.catalog(CatalogPageId::GameTools);
    // A media page's count line is checked the same way as the game page's.
    auto movies = f.media(MediaPageId::Movie);
    const std::pair<QWidget*, QString> lines[] = {{games.get(), "游戏工具共获取到"},
                                                  {movies.get(), "电影速递共获取到"}};
    for (const auto& [p, prefix] : lines) {
        LabelEx* line = Control<LabelEx>(p, "统计");
        LabelEx* count = Control<LabelEx>(p, "资源统计");
        // Where the eight spaces begin and end as the line draws them (text laid out in the label's font).
        auto advance = [&](const QString& text) {
            QTextLayout layout(text, line->font());
            layout.beginLayout();
            QTextLine l = layout.createLine();
            layout.endLayout();
            return l.naturalTextWidth();
        };
        // The spaces begin at the label's x plus the laid-out width of the prefix.
        const qreal spacesStart = line->x() + advance(prefix);
        // A line's natural width leaves out trailing spaces: measured up to the character after them.
        const qreal spacesEnd = line->x() + advance(prefix + "        个") - advance("个");
        const qreal fourDigits = QFontMetricsF(count->font()).horizontalAdvance("5206");
        // The number label must start at or before the first space, with 1 pixel of slack. Four
        // digits such as 5206 in its own font must end before the spaces do.
        EXPECT_LE(spacesStart, count->x() + 1);
        EXPECT_GE(spacesEnd, count->x() + fourDigits);
    }
}

// The label's pixels are those of its whole caption laid out with room to spare, and that caption ends
// inside the label.
TEST(CatalogPage, TheShareLabelShowsItsWholeCaption) {
    PageFixture f;
    auto page = f.catalog(CatalogPageId::Programming);
    LabelEx* label = Control<LabelEx>(page.get(), "分享下标签");
    ASSERT_EQ(label->caption(), "觉得好，分享下！");
    // The label is fixed at 95 by 20 pixels.
    EXPECT_EQ(label->size(), QSize(95, 20));
    // A twin label 400 pixels wide, with the same font and caption, draws the caption unclipped as
    // the reference.
    LabelEx roomy;
    roomy.setFont(label->font());
    roomy.resize(400, label->height());
    roomy.setCaption(label->caption());
    auto drawn = [](QWidget& w) {
        QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    const QImage whole = drawn(roomy);
    // Any non-transparent pixel right of the real label's width would mean the caption is wider
    // than the label.
    for (int x = label->width(); x < whole.width(); ++x)
        for (int y = 0; y < whole.height(); ++y)
            ASSERT_EQ(whole.pixelColor(x, y).alpha(), 0) << "the caption runs past the label at x " << x;
    // The real label's pixels must equal the left 95 by 20 of the reference drawing, so it is
    // neither clipped nor laid out differently.
    EXPECT_EQ(drawn(*label), whole.copy(0, 0, label->width(), label->height()));
}
