#include "KitTestSupport.h"
#include "kit/HtmlViewer.h"
#include "support/LocalServer.h"

#include <QSignalSpy>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <mutex>

namespace {
class HtmlViewerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server_.server().Get("/page.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><body>page</body></html>", "text/html");
        });
        server_.server().Get(
            "/old", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/page.html"); });
        server_.server().Get("/addr/.*", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(targetsMutex_);
            targets_.push_back(req.target);
            res.set_content("<html><body>addr</body></html>", "text/html");
        });
        // The web view keeps its connections open; a short keep-alive lets the server stop promptly.
        server_.server().set_keep_alive_timeout(1);
        server_.start();
        viewer_.resize(300, 200);
        viewer_.show();
    }

    // Navigates and waits for the load to end; false when it never ended.
    bool Load(const std::string& address) {
        if (!viewer_.setAddress(address) || !viewer_.view())
            return false;
        QSignalSpy finished(viewer_.view(), &QWebEngineView::loadFinished);
        return WaitUntil([&] { return !finished.isEmpty(); }, 30000) && finished.first().first().toBool();
    }

    std::mutex targetsMutex_;
    std::vector<std::string> targets_; // request targets of /addr/, as they came on the wire
    LocalServer server_;
    HtmlViewer viewer_;
};
} // namespace

TEST_F(HtmlViewerTest, AddressIsTheRequestAtOnceAndTheFollowedPageAfterLoading) {
    EXPECT_EQ(viewer_.address(), "");
    ASSERT_TRUE(viewer_.setAddress(server_.url("/old")));
    EXPECT_EQ(viewer_.address(), server_.url("/old"));
    QSignalSpy finished(viewer_.view(), &QWebEngineView::loadFinished);
    ASSERT_TRUE(WaitUntil([&] { return !finished.isEmpty(); }, 30000)) << "web view never finished loading";
    EXPECT_TRUE(finished.first().first().toBool());
    EXPECT_EQ(viewer_.address(), server_.url("/page.html"));
}

// The view asks for an address as a browser asks for one handed over from outside a page: non-ASCII as
// UTF-8 in the path and the query, a backslash of the path as "/"; the address shows characters, not escapes.
TEST_F(HtmlViewerTest, AddressesGoAsABrowserSendsThem) {
    const struct {
        const char* path;
        const char* wire;
        const char* shown;
    } cases[] = {
        {"/addr/工具.html?名=值#片", "/addr/%E5%B7%A5%E5%85%B7.html?%E5%90%8D=%E5%80%BC",
         "/addr/工具.html?名=值#片"},
        {"/addr/a\\b.html", "/addr/a/b.html", "/addr/a/b.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(Load(server_.url(c.path)));
        EXPECT_EQ(viewer_.address(), server_.url(c.shown));
        std::lock_guard lock(targetsMutex_);
        EXPECT_EQ(targets_, std::vector<std::string>{c.wire});
        targets_.clear();
    }
}

TEST_F(HtmlViewerTest, EmptyAddressShowsBlankPage) {
    ASSERT_TRUE(Load(server_.url("/page.html")));
    EXPECT_TRUE(viewer_.setAddress(""));
    EXPECT_EQ(viewer_.address(), "about:blank");
}

TEST_F(HtmlViewerTest, RefusedSchemesLeaveTheViewOnItsPage) {
    ASSERT_TRUE(Load(server_.url("/page.html")));
    const std::string refused[] = {
        "file:///etc/passwd", "javascript:alert(1)", "data:text/html,<b>x</b>",
        "ftp://127.0.0.1/x",  "about:config",        "http://",
        "not an address",     "chrome://version",
    };
    for (const std::string& address : refused) {
        EXPECT_FALSE(viewer_.setAddress(address)) << address;
        EXPECT_EQ(viewer_.address(), server_.url("/page.html")) << address;
    }
    QTest::qWait(200);
    EXPECT_EQ(viewer_.address(), server_.url("/page.html"));
}

TEST(HtmlViewer, LeftMovesOnlyTheHorizontalPlace) {
    HtmlViewer viewer;
    viewer.setGeometry(999, 108, 681, 401);
    viewer.setLeft(2);
    EXPECT_EQ(viewer.left(), 2);
    EXPECT_EQ(viewer.geometry(), QRect(2, 108, 681, 401));
}
