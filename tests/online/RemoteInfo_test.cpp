/*
 * Tests the startup chain that reads the remote info page and the resource pack. FetchRemoteInfo
 * parses the GBK page for the version, the pack address and the announcement, saves the pack under
 * the base folder, and then hands on to the announcement, carousel, link bar and unpack hooks in
 * that order. CheckNetworkAndFetch first tests connectivity, falling back to the dial-up check. It
 * then either shows the offline notice and ends the program, or runs the fetch on a worker.
 * RefetchRemoteInfoThread repeats the fetch with growing, capped pauses, and ChainFixture records
 * each hand-on instead of starting real workers.
 */
#include "online/RemoteInfo.h"

#include "Settings.h"
#include "net/TextBetween.h"
#include "online/InfoAddressCipher.h"

#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProgramEnd.h"
#include "support/LocalServer.h"
#include "support/ProgramEnds.h"
#include "support/TempDir.h"

#include <QTest>
#include <gtest/gtest.h>

#include <mutex>

using namespace std::string_literals;

namespace {

// A chain on a temporary base folder that records what it hands on instead of starting later workers.
struct ChainFixture {
    // Each fixture gets its own base folder, so the pack file one case writes can't be read by the
    // next.
    TempDir base;
    std::unique_ptr<Globals> globals = InitGlobals();
    // Built on globals, which is declared just above it, so the chain never sees unconstructed
    // globals.
    StartupChain chain{*globals};
    // Hooks may fire on the fetch worker while the test thread reads, so events is only touched
    // under this lock.
    std::mutex mutex;
    std::vector<std::string> events;

    ChainFixture() {
        globals->BaseFolder.set(base.path());
        // Each hook becomes a recorder; the announcement hook keeps its caption so tests can
        // compare the parsed text.
        chain.setAnnouncement = [this](const std::string& caption) { record("announce:" + caption); };
        chain.startCarousel = [this] { record("carousel"); };
        chain.startLinkBarAndNews = [this] { record("linkbar"); };
        chain.startUnpack = [this] { record("unpack"); };
    }
    void record(const std::string& e) {
        std::lock_guard lock(mutex);
        events.push_back(e);
    }
    // Returns a copy taken under the lock, so callers can poll it while a worker keeps appending.
    std::vector<std::string> seen() {
        std::lock_guard lock(mutex);
        return events;
    }
    std::string packPath() const { return base.path() + "/澄岚工具箱资源.zip"; }
    // Stores the address as the program does: enciphered.
    void setInfoAddress(const std::string& url) {
        // The key is fixed for the fixture, and the chain must decode the cipher with it to reach
        // the server.
        chain.infoAddressKey = "qq0123456789";
        chain.infoAddressCipher = EncodeInfoAddress(url, chain.infoAddressKey);
    }
};

} // namespace

// Markers may come in any order and only the first version counts; a missing announcement still
// gives the caption prefix alone. A zero byte cuts the page, so the pack marker after it is never
// seen, and a 404 leaves every field empty. In every case the four hooks run in the same order and
// the pack file exists.
TEST(FetchRemoteInfo, ReadsTheInfoPageAndDownloadsThePack) {
    struct Case {
        const char* name;
        std::string page; // UTF-8; served as GBK
        std::string version;
        std::string caption;
        bool packRead;
    } cases[] = {
        {"usual order", "版本头【V5.6】版本尾\r\n资【@/pack.zip】源\r\n公【新版上线，欢迎体验！】告", "V5.6",
         "公告：新版上线，欢迎体验！", true},
        {"any order", "公【欢迎】告 资【@/pack.zip】源 版本头【V5.5】版本尾", "V5.5", "公告：欢迎", true},
        {"no announcement", "版本头【V5.5】版本尾资【@/pack.zip】源", "V5.5", "公告：", true},
        {"first version counts", "版本头【V1】版本尾版本头【V2】版本尾资【@/pack.zip】源公【a】告", "V1",
         "公告：a", true},
        {"zero byte ends the page", "版本头【V5.5】版本尾\0资【@/pack.zip】源公【x】告"s, "V5.5", "公告：",
         false},
        {"page not found", "", "", "公告：", false},
    };
    // Shared with the handler. Each case sets it before calling FetchRemoteInfo on this thread, so
    // the handler always serves the current page; an empty value means a 404 answer.
    std::string currentPage;
    std::atomic<int> packHits{0};
    LocalServer server; // gone before what its handlers use
    server.server().Get("/info.txt", [&](const httplib::Request&, httplib::Response& res) {
        if (currentPage.empty()) {
            res.status = 404;
            return;
        }
        res.set_content(ToGbk(currentPage), "text/plain"); // a zero byte passes through as it is
    });
    server.server().Get("/pack.zip", [&](const httplib::Request&, httplib::Response& res) {
        ++packHits;
        res.set_content("PK\x03\x04 pack bytes"s, "application/zip");
    });
    server.start();
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChainFixture f;
        f.setInfoAddress(server.url("/info.txt"));
        // "@" stands for the server's base address, so the pack links on the page point at this
        // server.
        currentPage = ReplaceAll(c.page, "@", server.url(""));
        packHits = 0;
        // Runs on the test thread, so its hooks have fired by the time it returns, which is why
        // seen() is checked without waiting.
        FetchRemoteInfo(f.chain);
        EXPECT_EQ(f.globals->RemoteVersion.get(), c.version);
        EXPECT_EQ(f.seen(),
                  (std::vector<std::string>{"announce:" + c.caption, "carousel", "linkbar", "unpack"}));
        EXPECT_EQ(packHits.load(), c.packRead ? 1 : 0);
        ASSERT_TRUE(FileExists(f.packPath())); // written even when empty
        EXPECT_EQ(ReadFileBytes(f.packPath()), c.packRead ? "PK\x03\x04 pack bytes"s : "");
        // The pack bytes kept in memory must match the file on disk, the empty case included.
        EXPECT_EQ(f.globals->ResourcePackBytes.get(), ReadFileBytes(f.packPath()));
        // The stored page text holds no zero byte, even when the served page had one.
        EXPECT_EQ(f.globals->InfoPageText.get().find('\0'), std::string::npos);
    }
}

TEST(CheckNetworkAndFetch, OfflineShowsTheMessageAndEndsWithZero) {
    ChainFixture f;
    std::atomic<int> infoHits{0};
    LocalServer server; // gone before what its handlers use
    server.server().Get("/info.txt", [&](const httplib::Request&, httplib::Response& res) {
        ++infoHits;
        res.set_content("x", "text/plain");
    });
    server.start();
    f.setInfoAddress(server.url("/info.txt"));
    // An unused port makes the connectivity test fail, so the chain takes the offline path.
    f.chain.connectivityTestUrl = "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/connect.txt";
    std::vector<MessageBoxRequest> boxes;
    // The responder stands in for the modal box and returns at once, so the test thread is never
    // blocked.
    SetMessageBoxResponder([&](const MessageBoxRequest& r) {
        boxes.push_back(r);
        return 0;
    });
    // ExitCodeOf runs the call and reports the code given to the program end; going offline ends
    // with 0.
    const int code = ExitCodeOf([&] { CheckNetworkAndFetch(f.chain); });
    SetMessageBoxResponder({});
    EXPECT_EQ(code, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "当前无网络连接，请检查您的网络后重试！");
    EXPECT_EQ(boxes[0].title, "温馨提示：");
    EXPECT_EQ(boxes[0].icon, kIconNone);
    EXPECT_EQ(boxes[0].buttons, 0);
    // Waits a while, so a fetch that was started when it should not have been would have had time
    // to reach the server.
    QTest::qWait(200);
    EXPECT_EQ(infoHits.load(), 0);
}

// A test page that answers with an error still shows a working network: no offline notice, the fetch runs.
TEST(CheckNetworkAndFetch, TestPageAnsweringWithAnErrorIsOnline) {
    for (const int status : {404, 500}) {
        SCOPED_TRACE(status);
        ChainFixture f;
        LocalServer server;
        server.server().Get("/connect.txt", [status](const httplib::Request&, httplib::Response& res) {
            res.status = status;
        });
        server.start();
        f.setInfoAddress("");
        f.chain.connectivityTestUrl = server.url("/connect.txt");
        // Dial-up reports offline, so only the test page's answer can make the chain go online.
        f.chain.isDialUpOnline = [] { return false; };
        std::vector<MessageBoxRequest> boxes;
        SetMessageBoxResponder([&](const MessageBoxRequest& r) {
            boxes.push_back(r);
            return 0;
        });
        const int code = ExitCodeOf([&] { CheckNetworkAndFetch(f.chain); });
        SetMessageBoxResponder({});
        // The -1 here, against 0 in the offline test, shows that no offline end took place.
        EXPECT_EQ(code, -1);
        EXPECT_TRUE(boxes.empty());
        // The fetch runs on a worker, so the test polls for the four hand-ons. With no info
        // address the chain still reaches all of them.
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.seen().size() == 4; }, 20000));
    }
}

// A pack address cut from the GBK info page may hold Chinese; the server knows the file by its GBK name.
TEST(FetchRemoteInfo, PackWithAChineseNameIsFetched) {
    LocalServer server;
    // The handler builds the pack address from the server's own URL, so it captures server by
    // reference.
    server.server().Get("/info.txt", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(ToGbk("资【" + server.url("/资源包 1.zip") + "】源"), "text/plain");
    });
    // req.path arrives percent-decoded, so it holds the raw GBK bytes of the name only if the
    // client encoded the name's GBK bytes rather than its UTF-8.
    server.server().Get(".*", [](const httplib::Request& req, httplib::Response& res) {
        if (req.path == ToGbk("/资源包 1.zip")) // the server decodes the percent-encoding
            res.set_content("PK pack", "application/zip");
        else
            res.status = 404;
    });
    server.start();
    ChainFixture f;
    f.setInfoAddress(server.url("/info.txt"));
    FetchRemoteInfo(f.chain);
    EXPECT_EQ(ReadFileBytes(f.packPath()), "PK pack");
}

TEST(CheckNetworkAndFetch, OnlineStartsTheFetchOnAWorker) {
    ChainFixture f;
    LocalServer server;
    server.server().Get("/connect.txt", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("ok", "text/plain");
    });
    server.server().Get("/info.txt", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(ToGbk("公【在线】告"), "text/plain");
    });
    server.start();
    f.setInfoAddress(server.url("/info.txt"));
    f.chain.connectivityTestUrl = server.url("/connect.txt");
    // Returns before the fetch is done. The first recorded event must be the announcement parsed
    // from the page.
    CheckNetworkAndFetch(f.chain);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.seen().size() == 4; }, 20000));
    EXPECT_EQ(f.seen().front(), "announce:公告：在线");
}

TEST(RefetchRemoteInfo, PausesGrowAndAreCapped) {
    ChainFixture f;
    f.setInfoAddress("");
    f.chain.firstRefetchDelayMs = 5;
    f.chain.maxRefetchDelayMs = 30;
    std::vector<int> delays;
    for (int i = 0; i < 5; ++i) {
        // Before the first run nextRefetchDelayMs is not positive, so the pause is
        // firstRefetchDelayMs; after that it is the value left by the previous run.
        delays.push_back(f.chain.nextRefetchDelayMs.load() <= 0 ? f.chain.firstRefetchDelayMs
                                                                : f.chain.nextRefetchDelayMs.load());
        RefetchRemoteInfoThread(f.chain);
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.chain.fetchRuns.load() == i + 1; }, 10000));
    }
    // The pause doubles and is capped: 5, 10, 20, then 40 capped to 30, and 30 again.
    EXPECT_EQ(delays, (std::vector<int>{5, 10, 20, 30, 30}));
    // Five runs times four hand-ons each.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.seen().size() == 20; }, 10000)); // every run starts all three
}

TEST(CheckNetworkAndFetch, DialUpIsAskedOnlyWhenTheFirstTestFails) {
    struct Case {
        bool internet;
        bool dialUp;
        bool dialUpAsked;
    } cases[] = {{true, false, false}, {false, true, true}};
    for (const auto& c : cases) {
        ChainFixture f;
        f.setInfoAddress("");
        std::atomic<bool> asked{false};
        // Both checks are replaced, so the test can see whether the chain consulted dial-up at
        // all.
        f.chain.isInternetConnected = [&](const std::string&) { return c.internet; };
        f.chain.isDialUpOnline = [&] {
            asked = true;
            return c.dialUp;
        };
        CheckNetworkAndFetch(f.chain); // online either way: the fetch goes ahead on a worker
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.seen().size() == 4; }, 20000));
        EXPECT_EQ(asked.load(), c.dialUpAsked);
    }
}

// The built demo site, served as the program would find it: its info page gives the announcement of its
// source text and the version the program has, and its pack is read.
TEST(FetchRemoteInfo, DemoSiteGivesItsAnnouncement) {
    // The announcement is taken from the site's source text, so the test follows any edit to the
    // demo.
    const std::string source = ReadFileBytes(CLT_SOURCE_DIR "/demo/site-src/pages/info.txt");
    ASSERT_FALSE(source.empty());
    const std::string site = CLT_BINARY_DIR "/demo/site";
    LocalServer server;
    // The site's pages name it by the configured demo port; the info page is served naming this server
    // instead, so the pack comes from here and never from whatever holds that port. The pack's name
    // comes in GBK, as the demo server takes it.
    server.server().Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
        // ToText turns the decoded path into text, so the GBK pack name compares against the
        // literal name.
        const std::string path = ToText(req.path);
        const std::string demoSite = "http://127.0.0.1:" + std::to_string(CLT_DEMO_PORT);
        // Only the info page is rewritten: each link naming the demo port is pointed at this
        // server.
        if (path == "/info.txt")
            res.set_content(ToGbk(ReplaceAll(ToText(ReadFileBytes(site + path)), demoSite, server.url(""))),
                            "text/plain; charset=gbk");
        else if (path == "/澄岚工具箱资源.zip")
            res.set_content(ReadFileBytes(site + path), "application/zip");
        else
            res.status = 404;
    });
    server.start();
    ChainFixture f;
    f.setInfoAddress(server.url("/info.txt"));
    FetchRemoteInfo(f.chain);
    const std::string announcement = TextBetween(source, "公【", "】告");
    ASSERT_FALSE(announcement.empty());
    ASSERT_FALSE(f.seen().empty());
    EXPECT_EQ(f.seen().front(), "announce:公告：" + announcement);
    // V5.5 is the version the demo site's info page must carry.
    EXPECT_EQ(f.globals->RemoteVersion.get(), "V5.5");
    EXPECT_TRUE(ReadFileBytes(f.packPath()) == ReadFileBytes(site + "/澄岚工具箱资源.zip"))
        << "the site's pack was not read from this server";
}
