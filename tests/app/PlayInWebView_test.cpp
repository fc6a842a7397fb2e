#include "AppFixture.h"
#include "kit/HtmlViewer.h"
#include "kit/ToolbarEx.h"
#include "support/LocalServer.h"

#include <QTest>
#include <gtest/gtest.h>

#include <atomic>

// Each member of the family plays the address its own page keeps, whatever the others hold, and leaves
// the page toolbar as it was.
TEST(PlayInWebView, EachMemberPlaysItsOwnAddress) {
    LocalServer server;
    server.server().Get(R"(/play/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("<html><body>" + req.matches[1].str() + "</body></html>", "text/html");
    });
    server.start();
    AppFixture f;
    MainWindow& w = f.create();
    f.globals->InitialisedFlag = 1;
    Globals& g = *f.globals;

    struct Case {
        PlayerSource source;
        SharedText* address;
        int button; // the page button pressed before the play
    } cases[] = {
        {PlayerSource::ProgrammingPage, &g.ProgrammingPageDetailUrl, 2},
        {PlayerSource::GameToolsPage, &g.GameToolsPageDetailUrl, 3},
        {PlayerSource::GeneralToolsPage, &g.GeneralToolsPageDetailUrl, 4},
        {PlayerSource::FunnyVideoPage, &g.FunnyVideoPageRowUrl, 7},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        for (int j = 0; j < 4; ++j)
            cases[j].address->set(server.url("/play/" + std::to_string(10 * i + j)));
        QTest::mouseClick(w.pageToolbar(), Qt::LeftButton, {},
                          w.pageToolbar()->buttonRect(cases[i].button).center());
        ASSERT_FALSE(w.player()->isVisible());
        std::atomic<bool> done{false};
        StartThread([&, i] {
            w.PlayInWebView(cases[i].source);
            done = true;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done && w.player()->isVisible(); }, 10000));
        EXPECT_EQ(w.player()->address(), server.url("/play/" + std::to_string(10 * i + i)));
        EXPECT_EQ(w.player()->x(), 2);
        for (int n = 1; n <= 6; ++n)
            EXPECT_FALSE(w.page(n)->isVisible()) << n;
        EXPECT_EQ(w.pageToolbar()->selectedIndex(), cases[i].button);
        EXPECT_EQ(g.CurrentPage, cases[i].button);
    }

    // An empty address is written all the same: the view goes blank instead of keeping the last video.
    g.FunnyVideoPageRowUrl.set("");
    std::atomic<bool> done{false};
    StartThread([&] {
        w.PlayInWebView(PlayerSource::FunnyVideoPage);
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done && w.player()->address() == "about:blank"; }, 10000));
}
