/*
 * Runs the main window's start-up chain against a local site whose info page, slide pictures, pack
 * and news page change with each read. The first read's pack is missing, so the chain fetches the
 * info page again. The test waits until the home page shows the second read's values, then checks
 * the read counts, the slide pictures and addresses, the current slide and the news list. Finally
 * it checks that a press on the carousel before the unlock shows the please-wait balloon.
 */
#include "AppFixture.h"
#include "HomePageFixture.h"
#include "kit/BalloonTip.h"
#include "kit/ListboxEx.h"
#include "kit/ToolbarEx.h"
#include "online/InfoAddressCipher.h"
#include "platform/Files.h"
#include "support/ZipFixture.h"

#include <QTest>
#include <gtest/gtest.h>

// The start-up chain fills the home page: every fetch of the info page runs both loads again, and the
// page ends with the values of the last fetch only. Until the unlock a press shows the main window's
// please-wait balloon.
TEST(HomePageInMainWindow, EveryFetchRefillsTheCarouselLinkBarAndNews) {
    TempDir packs;
    // The single entry's path is written in GBK, as the site's pages are; these bytes are served
    // as every pack after the first.
    BuildZip(packs.file("good.zip"), {ZipEntry{ToGbk("澄岚工具箱资源/编程教学/辅助源码/资源.txt"), "x"}});
    const Bytes goodPack = ReadFileBytes(packs.file("good.zip"));

    std::atomic<int> infoReads{0}, newsReads{0};
    LocalServer server; // gone before what its handlers use
    server.server().Get("/connect.txt", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("ok", "text/plain");
    });
    // The first fetch's pack does not unpack, so the chain fetches again; each fetch's pages differ.
    server.server().Get("/info.txt", [&](const httplib::Request&, httplib::Response& res) {
        // run counts reads from 1, so read 2 names /pack2.zip, /p2-k.png and /go2-k.
        const std::string run = std::to_string(++infoReads);
        std::string page = "资【" + server.url("/pack" + run + ".zip") + "】源\r\n";
        for (int k = 1; k <= 5; ++k) {
            const std::string n = std::to_string(k);
            page += "轮播图" + n + "【" + server.url("/p" + run + "-" + n + ".png") + "】图片" + n + "结尾";
            page += "轮播地址" + n + "【" + server.url("/go" + run + "-" + n) + "】地址" + n + "结尾\r\n";
        }
        res.set_content(ToGbk(page), "text/plain");
    });
    // Example: /p2-3.png answers with a 42×13 picture, so each read's pictures differ in width and
    // each slide's in height.
    server.server().Get(R"(/p(\d)-(\d)\.png)", [](const httplib::Request& req, httplib::Response& res) {
        const int run = std::stoi(req.matches[1]), k = std::stoi(req.matches[2]);
        res.set_content(Png(40 + run, 10 + k, Qt::darkCyan), "image/png");
    });
    server.server().Get(R"(/pack(\d)\.zip)", [&](const httplib::Request& req, httplib::Response& res) {
        // matches[1] is the read digit; only read 1's pack is refused.
        if (req.matches[1] == "1")
            res.status = 404;
        else
            res.set_content(goodPack, "application/zip");
    });
    server.server().Get("/news.txt", [&](const httplib::Request&, httplib::Response& res) {
        const std::string run = std::to_string(++newsReads);
        res.set_content(
            ToGbk("广告位1【第" + run + "次】告1 新闻01【新闻" + run + "】新闻01 新闻02【等待添加】新闻02"),
            "text/plain");
    });
    server.start();

    AppFixture f;
    f.settings.infoAddressCipher = EncodeInfoAddress(server.url("/info.txt"), f.settings.infoAddressKey);
    f.settings.connectivityTestAddress = server.url("/connect.txt");
    f.settings.linkNewsPageAddress = server.url("/news.txt");
    f.settings.firstRefetchDelayMs = 20;
    MainWindow& w = f.create();
    std::atomic<int> fills{0};
    w.startupChain()->startFillAllLists = [&] { ++fills; };
    HomePage& home = *w.homePage();
    ASSERT_TRUE(home.isVisible());
    w.StartStartupChain();

    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Read 2 gives holder 5 a 42×15 picture, and the shown picture is slide 1's 42×11.
            return fills.load() == 1 && home.linkBar()->buttonTitle(1) == "第2次" &&
                   home.carouselHolder(5)->picture() == Png(42, 15, Qt::darkCyan) &&
                   home.carouselPicture()->picture() == Png(42, 11, Qt::darkCyan);
        },
        20000));
    // The extra wait lets a late third fetch show in the counters.
    QTest::qWait(100);
    EXPECT_EQ(infoReads.load(), 2);
    EXPECT_EQ(newsReads.load(), 2);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(home.carouselHolder(k)->picture(), Png(42, 10 + k, Qt::darkCyan));
        EXPECT_EQ(f.globals->CarouselSlides[static_cast<size_t>(k - 1)].Url.get(),
                  server.url("/go2-" + std::to_string(k)));
    }
    EXPECT_EQ(f.globals->CurrentSlide, 1);
    ASSERT_EQ(home.newsList()->itemCount(), 1);
    EXPECT_EQ(home.newsList()->itemCaption(1), "新闻2");

    // InitialisedFlag is still 0 here, so the press opens no address.
    QTest::mouseClick(home.carouselPicture(), Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(w.balloon()->lastText(), "正在初始化中，请稍后！");
    EXPECT_TRUE(w.balloon()->isBalloonShown());
}
