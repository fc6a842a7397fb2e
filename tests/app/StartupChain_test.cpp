#include "AppFixture.h"
#include "kit/LabelEx.h"
#include "online/InfoAddressCipher.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "support/LocalServer.h"
#include "support/ZipFixture.h"

#include <QTest>
#include <gtest/gtest.h>

// The whole chain from the main window on, against a local site whose pack is broken at first: the
// fetch repeats after growing pauses until a good pack arrives, then the first fill starts once.
TEST(StartupChain, FetchRepeatsUntilThePackUnpacksThenFillsOnce) {
    TempDir packs;
    BuildZip(packs.file("good.zip"), {ZipEntry{ToGbk("澄岚工具箱资源/编程教学/辅助源码/资源.txt"), "x"}});
    const Bytes goodPack = ReadFileBytes(packs.file("good.zip"));

    std::atomic<bool> packGood{false};
    std::atomic<int> infoReads{0};
    LocalServer server; // gone before what its handlers use
    server.server().Get("/connect.txt", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("ok", "text/plain");
    });
    server.server().Get("/info.txt", [&](const httplib::Request&, httplib::Response& res) {
        ++infoReads;
        res.set_content(ToGbk("公【第" + std::to_string(infoReads.load()) + "次】告 资【" +
                              server.url("/pack.zip") + "】源 版本头【V5.5】版本尾"),
                        "text/plain");
    });
    server.server().Get("/pack.zip", [&](const httplib::Request&, httplib::Response& res) {
        if (packGood)
            res.set_content(goodPack, "application/zip");
        else
            res.status = 404; // an empty pack read
    });
    server.start();

    AppFixture f;
    f.settings.infoAddressCipher = EncodeInfoAddress(server.url("/info.txt"), f.settings.infoAddressKey);
    f.settings.connectivityTestAddress = server.url("/connect.txt");
    f.settings.firstRefetchDelayMs = 20;
    MainWindow& w = f.create();
    std::atomic<int> fills{0};
    StartupChain* chain = w.startupChain();
    // The first fill's own worker is not part of this test.
    chain->startFillAllLists = [&] { ++fills; };
    w.StartStartupChain();

    ASSERT_TRUE(QTest::qWaitFor([&] { return infoReads.load() >= 3; }, 20000));
    EXPECT_EQ(fills.load(), 0);
    EXPECT_GE(chain->nextRefetchDelayMs.load(), 80); // 20, 40, 80, ... the pause grows
    packGood = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return fills.load() == 1; }, 20000));
    const int readsAtFill = infoReads.load();
    EXPECT_EQ(w.announcement()->caption(), "公告：第" + std::to_string(readsAtFill) + "次");
    EXPECT_EQ(FileAttributes(f.base.path() + "/澄岚工具箱资源"), 2);
    EXPECT_FALSE(FileExists(f.base.path() + "/澄岚工具箱资源.zip"));
    QTest::qWait(500);
    EXPECT_EQ(infoReads.load(), readsAtFill); // no fetch after the pack unpacked
    EXPECT_EQ(fills.load(), 1);
}
