#include "HomePageFixture.h"
#include "app/HomePageMarkers.h"
#include "kit/ListboxEx.h"
#include "kit/ToolbarEx.h"
#include "support/Gate.h"

#include <QSignalSpy>

#include <algorithm>
#include <optional>

namespace {

struct Page {
    std::array<std::string, 6> captions;
    std::array<std::string, 6> links;
    std::array<std::string, 10> news;
    std::array<std::string, 10> newsLinks;
};

// The link and news page as the site writes it (GBK), its fields from the last to the first, so that
// nothing depends on their order.
Bytes NewsPage(const Page& p) {
    std::string text = "首页链接与新闻\r\n";
    for (int i = 9; i >= 0; --i) {
        const auto n = static_cast<size_t>(i);
        text +=
            std::string(kNewsLinkMarkers[n].start) + p.newsLinks[n] + std::string(kNewsLinkMarkers[n].end);
        text += std::string(kNewsTextMarkers[n].start) + p.news[n] + std::string(kNewsTextMarkers[n].end) +
                "\r\n";
    }
    for (int i = 5; i >= 0; --i) {
        const auto n = static_cast<size_t>(i);
        text +=
            std::string(kLinkBarLinkMarkers[n].start) + p.links[n] + std::string(kLinkBarLinkMarkers[n].end);
        text += std::string(kLinkBarCaptionMarkers[n].start) + p.captions[n] +
                std::string(kLinkBarCaptionMarkers[n].end) + "\r\n";
    }
    return ToGbk(text);
}

class LinkBarTest : public HomePageTest {
  protected:
    ToolbarEx* bar() const { return page_->linkBar(); }
    ListboxEx* list() const { return page_->newsList(); }
    HomeLinkBar& links() { return page_->linkBarAndNews(); }

    Page fullPage() const {
        Page p;
        for (size_t i = 0; i < 6; ++i) {
            p.captions[i] = "链接" + std::to_string(i + 1);
            p.links[i] = url("/link" + std::to_string(i + 1));
        }
        for (size_t i = 0; i < 10; ++i) {
            p.news[i] = "第" + std::to_string(i + 1) + "条新闻";
            p.newsLinks[i] = url("/news" + std::to_string(i + 1));
        }
        return p;
    }
    // Runs the worker and waits until the news list has been refilled (the placeholder is gone).
    void load() {
        list()->deleteAll();
        list()->addItem("载入前");
        links().LoadLinkBarAndNewsThread();
        ASSERT_TRUE(QTest::qWaitFor([&] { return list()->itemCaption(1) != "载入前"; }, 20000));
        QTest::qWait(20);
    }
    std::vector<std::string> items() const {
        std::vector<std::string> all;
        for (int n = 1; n <= list()->itemCount(); ++n)
            all.push_back(list()->itemCaption(n));
        return all;
    }
    std::vector<std::string> captions() const {
        std::vector<std::string> all;
        for (int n = 1; n <= bar()->buttonCount(); ++n)
            all.push_back(bar()->buttonTitle(n));
        return all;
    }
    void clickButton(int n) { QTest::mouseClick(bar(), Qt::LeftButton, {}, bar()->buttonRect(n).center()); }
    void doubleClickItem(int n) {
        const QPoint at = list()->itemRect(n).center();
        QTest::mouseClick(list(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list(), Qt::LeftButton, {}, at);
        // The double click's second press gets its release too, so no button stays down for later tests.
        QTest::mouseRelease(list(), Qt::LeftButton, {}, at);
    }
};

} // namespace

TEST_F(LinkBarTest, CreationPlacesTheControlsAndThePlaceholders) {
    EXPECT_EQ(bar()->geometry(), QRect(2, 206, 676, 35));
    EXPECT_EQ(list()->parentWidget()->geometry(), QRect(2, 243, 677, 156));
    EXPECT_EQ(list()->geometry(), QRect(2, 2, 674, 153));
    ASSERT_EQ(bar()->buttonCount(), 6);
    EXPECT_EQ(bar()->buttonTitle(4), "顶级广告位招租④");
    EXPECT_EQ(bar()->buttonTitle(5), "顶级广告位招租⑤");
    EXPECT_EQ(bar()->buttonTitle(6), "顶级广告位招租⑥");
    for (int n = 1; n <= 6; ++n) {
        EXPECT_FALSE(bar()->buttonTitle(n).empty());
        EXPECT_EQ(bar()->buttonRect(n), QRect(110 * (n - 1), 0, 110, 35));
    }
    EXPECT_EQ(list()->itemCount(), 1);
    EXPECT_FALSE(list()->itemCaption(1).empty());
}

TEST_F(LinkBarTest, LoadSetsTheCaptionsAndFillsTheNewsList) {
    Page p = fullPage();
    p.captions[1] = ""; // an empty caption on the page: an empty caption on the button, its link still opens
    serve("/news.txt", NewsPage(p));
    load();
    EXPECT_EQ(captions(), (std::vector<std::string>{"链接1", "", "链接3", "链接4", "链接5", "链接6"}));
    ASSERT_EQ(list()->itemCount(), 10);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(list()->itemCaption(static_cast<int>(i) + 1), p.news[i]);
        EXPECT_EQ(globals_->NewsEntries[i].Text.get(), p.news[i]);
        EXPECT_EQ(globals_->NewsEntries[i].Url.get(), p.newsLinks[i]);
    }
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(globals_->LinkBarEntries[i].Text.get(), p.captions[i]);
        EXPECT_EQ(globals_->LinkBarEntries[i].Url.get(), p.links[i]);
    }
    unlock();
    clickButton(2);
    doubleClickItem(5);
    EXPECT_EQ(opened(), (std::vector<std::string>{url("/link2"), url("/news5")}));
}

// "等待添加" ends the list wherever it stands; the entries after it are still cut and kept.
TEST_F(LinkBarTest, WaitingMarkEndsTheNewsList) {
    const struct {
        std::optional<size_t> markAt; // 0-based news entry that reads "等待添加"
        int items;
    } cases[] = {{0, 0}, {3, 3}, {9, 9}, {std::nullopt, 10}};
    for (const auto& c : cases) {
        Page p = fullPage();
        if (c.markAt)
            p.news[*c.markAt] = "等待添加";
        if (c.markAt && *c.markAt + 1 < 10)
            p.news[*c.markAt + 1] = "等待添加"; // a second mark changes nothing
        serve("/news.txt", NewsPage(p));
        links().LoadLinkBarAndNewsThread();
        ASSERT_TRUE(QTest::qWaitFor([&] { return globals_->NewsEntries[9].Text.get() == p.news[9]; }, 20000));
        QTest::qWait(20);
        SCOPED_TRACE(c.items);
        EXPECT_EQ(list()->itemCount(), c.items);
        for (int n = 1; n <= c.items; ++n)
            EXPECT_EQ(list()->itemCaption(n), p.news[static_cast<size_t>(n - 1)]);
        EXPECT_EQ(globals_->NewsEntries[9].Url.get(), url("/news10"));
        for (size_t i = 0; i < 10; ++i)
            globals_->NewsEntries[i].Text.clear();
    }
    // "等待添加" only as a whole text ends the list.
    Page p = fullPage();
    p.news[0] = "等待添加中";
    p.news[1] = " 等待添加";
    serve("/news.txt", NewsPage(p));
    load();
    EXPECT_EQ(list()->itemCount(), 10);
}

TEST_F(LinkBarTest, MissingMarkersGiveEmptyFieldsUsedAsTheyCome) {
    Page p = fullPage();
    std::string text = ToText(NewsPage(p));
    // Button 1's caption loses its end marker "】告1"; news 2's text loses its start marker.
    text.replace(text.find("】告1"), std::string("】告1").size(), "");
    text.replace(text.find(std::string(kNewsTextMarkers[1].start)), kNewsTextMarkers[1].start.size(), "");
    serve("/news.txt", ToGbk(text));
    load();
    EXPECT_EQ(bar()->buttonTitle(1), "");
    EXPECT_EQ(globals_->LinkBarEntries[0].Url.get(), url("/link1"));
    ASSERT_EQ(list()->itemCount(), 10);
    EXPECT_EQ(list()->itemCaption(2), "");
    EXPECT_EQ(list()->itemCaption(3), p.news[2]);
}

TEST_F(LinkBarTest, UnreadablePageGivesSixEmptyCaptionsAndTenEmptyItems) {
    // Nothing is served at the page's address.
    load();
    EXPECT_EQ(captions(), std::vector<std::string>(6, ""));
    EXPECT_EQ(items(), std::vector<std::string>(10, ""));
    unlock();
    clickButton(1);
    doubleClickItem(10);
    EXPECT_TRUE(opened().empty());
}

TEST_F(LinkBarTest, ClicksShowThePleaseWaitBalloonUntilTheUnlock) {
    serve("/news.txt", NewsPage(fullPage()));
    load();
    QSignalSpy singleClicks(list(), &ListboxEx::ItemClicked);
    clickButton(3);
    doubleClickItem(2);
    EXPECT_EQ(tips_.load(), 2);
    EXPECT_TRUE(opened().empty());

    unlock();
    QTest::mouseClick(list(), Qt::LeftButton, {}, list()->itemRect(4).center());
    EXPECT_GE(singleClicks.size(), 2);
    EXPECT_TRUE(opened().empty()); // a single click never opens anything
    clickButton(6);
    doubleClickItem(1);
    links().OnLinkBarClick(7);
    links().OnNewsItemDoubleClick(11);
    links().OnNewsItemDoubleClick(0);
    EXPECT_EQ(opened(), (std::vector<std::string>{url("/link6"), url("/news1")}));
    EXPECT_EQ(tips_.load(), 2);
}

// After the unlock but before the worker has cut the news, the placeholder item leads to an empty address.
TEST_F(LinkBarTest, PlaceholderItemOpensNothing) {
    unlock();
    ASSERT_EQ(list()->itemCount(), 1);
    doubleClickItem(1);
    clickButton(4);
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(tips_.load(), 0);
}

// A second run replaces the first even when the first is still reading the page: the list never holds
// items of both, and the captions are the second page's.
TEST_F(LinkBarTest, ASecondRunReplacesTheFirstWithoutMixing) {
    Gate held;
    std::atomic<int> reads{0};
    before_ = [&](const std::string& path) {
        if (path == "/news.txt" && ++reads == 1)
            held.wait();
    };
    Page first = fullPage();
    first.news[5] = "等待添加";
    serve("/news.txt", NewsPage(first));
    links().LoadLinkBarAndNewsThread();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reads.load() == 1; }, 20000));

    Page second = fullPage();
    for (size_t i = 0; i < 10; ++i)
        second.news[i] = "第二版" + std::to_string(i + 1);
    second.news[3] = "等待添加";
    second.captions[0] = "第二版链接";
    serve("/news.txt", NewsPage(second));
    links().LoadLinkBarAndNewsThread();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar()->buttonTitle(1) == "第二版链接"; }, 20000));
    QTest::qWait(50);
    held.open(); // the first run now reads its (older) answer and cuts it
    QTest::qWait(300);
    EXPECT_EQ(items(), (std::vector<std::string>{"第二版1", "第二版2", "第二版3"}));
    EXPECT_EQ(bar()->buttonTitle(1), "第二版链接");
    EXPECT_EQ(globals_->NewsEntries[0].Text.get(), "第二版1");
}
