/*
 * Tests the media page list: the column layout and titles for each page, rows filled from the
 * page's index file, the count captions, which clicks open or play a row's URL, and whether the
 * rating column draws every star. Each test writes index files through PageFixture, builds pages
 * with f.media, fills them with FillMediaRows and processes events before checking.
 */
#include "PageFixture.h"

#include <gtest/gtest.h>

TEST(MediaPage, ColumnsRowsAndCount) {
    PageFixture f;
    // The second line's fifth field is ignored and the third line has only two fields, so two rows
    // are expected.
    f.writeIndex("电影速递",
                 {"片一----2024-01-01----强烈推荐----http://127.0.0.1/m1",
                  "片二----2024-01-02----值得一看----http://127.0.0.1/m2----多余", "片三----两段"});
    auto movies = f.media(MediaPageId::Movie);
    auto funny = f.media(MediaPageId::FunnyVideo);
    SuperlistboxEx* list = List(movies.get());
    ASSERT_EQ(list->columnCount(), 5);
    // Columns 2 and 4 have zero width: the date shows as extra text in column 1, and the URL sits
    // in column 4.
    const int widths[5] = {500, 0, 80, 0, 80};
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(list->columnWidthPixels(k), widths[k - 1]) << k;
    EXPECT_EQ(list->columnTitle(3), "推荐观看");
    EXPECT_EQ(list->columnTitle(5), "立即打开");
    EXPECT_EQ(List(funny.get())->columnTitle(3), "搞笑评分");
    EXPECT_EQ(List(funny.get())->columnTitle(5), "播放视频");

    MediaPage::FillMediaRows(movies->handle());
    MediaPage::FillMediaRows(funny->handle()); // no index file: nothing changes
    // Events are processed before any check, so the list is read only after the fills' updates
    // have been handled.
    QCoreApplication::processEvents();
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->cellTitle(1, 1), "片一");
    EXPECT_EQ(list->cellExtraText(1, 1), "更新日期：2024-01-01");
    EXPECT_EQ(list->cellTitle(2, 3), "推荐观看");
    EXPECT_EQ(list->cellExtraText(2, 3), "值得一看");
    EXPECT_EQ(list->cellTitle(2, 4), "http://127.0.0.1/m2");
    EXPECT_EQ(list->cellTitle(2, 5), "立即打开");
    // "资源统计" holds the bare row count, while "统计" keeps its eight-space gap for the count to sit
    // over.
    EXPECT_EQ(Caption(movies.get(), "资源统计"), "2");
    EXPECT_EQ(Caption(movies.get(), "统计"), "电影速递共获取到        个资源");
    EXPECT_EQ(List(funny.get())->rowCount(), 0);
    EXPECT_EQ(Caption(funny.get(), "资源统计"), "0");
    EXPECT_EQ(Caption(funny.get(), "统计"), "搞笑视频共获取到        个资源");
}

TEST(MediaPage, RowClicksOpenOrPlayOnlyFromTheActionColumn) {
    PageFixture f;
    OpenedUrls opened;
    f.writeIndex("电影速递",
                 {"片一----1----好----http://127.0.0.1/m1", "片二----2----好----http://127.0.0.1/m2"});
    f.writeIndex("搞笑视频", {"趣一----1----9分----http://127.0.0.1/v1"});
    auto movies = f.media(MediaPageId::Movie);
    auto funny = f.media(MediaPageId::FunnyVideo);
    std::atomic<int> plays{0};
    std::string playedUrl;
    funny->setPlayInWebView([&] {
        playedUrl = f.globals->FunnyVideoPageRowUrl.get();
        ++plays;
    });
    MediaPage::FillMediaRows(movies->handle());
    MediaPage::FillMediaRows(funny->handle());
    QCoreApplication::processEvents();

    // Clicks on columns 0 to 4 of a real row open nothing; only column 5, the action column, acts.
    for (int column : {0, 1, 2, 3, 4})
        movies->OnRowClick(2, column);
    EXPECT_TRUE(opened.get().empty());
    SuperlistboxEx* list = List(movies.get());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->cellRect(2, 5).center());
    EXPECT_EQ(opened.get(), (std::vector<std::string>{"http://127.0.0.1/m2"}));
    // Opening also stores the row's URL in MoviePageRowUrl, just as the funny page's play callback
    // reads its URL from FunnyVideoPageRowUrl.
    EXPECT_EQ(f.globals->MoviePageRowUrl.get(), "http://127.0.0.1/m2");

    funny->OnRowClick(1, 4);
    // The short wait lets a delayed play show up before the test asserts that none happened.
    QTest::qWait(100);
    EXPECT_EQ(plays.load(), 0);
    // The play is awaited with WaitFor, so it need not happen inside OnRowClick itself.
    funny->OnRowClick(1, 5);
    ASSERT_TRUE(WaitFor([&] { return plays.load() == 1; }));
    EXPECT_EQ(playedUrl, "http://127.0.0.1/v1");
    // Playing goes through the callback, not the URL opener, so the movie page's one URL is still
    // the only one opened.
    EXPECT_TRUE(opened.get().size() == 1);
}

// The rating's stars are its information: five full stars and four and a half look different in the
// 80-pixel column (rows 1 and 3, which share a background).
TEST(MediaPage, TheRatingShowsEveryStar) {
    PageFixture f;
    f.writeIndex("电影速递", {"片一----1----推荐指数★★★★★----http://127.0.0.1/m1",
                              "片二----2----推荐指数★★★★☆----http://127.0.0.1/m2",
                              "片三----3----推荐指数★★★★☆----http://127.0.0.1/m3"});
    auto movies = f.media(MediaPageId::Movie);
    MediaPage::FillMediaRows(movies->handle());
    QCoreApplication::processEvents();
    SuperlistboxEx* list = List(movies.get());
    ASSERT_EQ(list->rowCount(), 3);
    ASSERT_EQ(list->columnWidthPixels(3), 80);
    // Grabs the rendered pixels of the rating cell in the given row.
    auto cell = [&](int row) { return list->viewport()->grab(list->cellRect(row, 3)).toImage(); };
    EXPECT_TRUE(cell(1) != cell(3)) << "the two ratings look alike: their last star is not shown";
    // The same rating twice looks the same, so the difference above is the last star's.
    list->setCellExtraText(3, 3, "推荐指数★★★★★");
    EXPECT_TRUE(cell(1) == cell(3));
}
