#include "kit/ButtonEx.h"
#include "kit/EditBox.h"
#include "kit/FileDownloadDialog.h"
#include "online/ui/GreenDownload.h"
#include "platform/Text.h"

#include "support/Gate.h"
#include "support/LocalServer.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

std::string FileContent(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The two controls of a detail page that the green download uses, under their names.
struct DetailPage {
    QWidget page;
    ButtonEx* button = new ButtonEx(&page);
    EditBox* linkBox = new EditBox(&page);
    DetailPage() {
        button->setCaption("绿色下载");
        button->setObjectName("绿色下载按钮");
        linkBox->setObjectName("下载地址编辑框");
        linkBox->setGeometry(9999, 7, 24, 20);
        button->setGeometry(7, 40, 60, 24);
        page.resize(200, 100);
        page.show();
    }
};

class GreenDownloadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& s = local.server();
        s.Get(R"(/down-(.*)\.html)", [this](const httplib::Request& req, httplib::Response& res) {
            ++pageRequests;
            const std::string id = req.matches[1];
            if (id == "slow")
                gate.wait();
            if (id == "odd") { // an anchor whose address holds quotes, spaces and a bar
                res.set_content("<a href=\"" + local.url("/files/my \"odd\" |1|.zip") +
                                    "\" onclick=\"go()\">",
                                "text/html");
                return;
            }
            if (id == "gbk") { // the host writes its pages in GBK
                res.set_content(
                    ToGbk("<a href=\"" + local.url("/files/工具 1.zip?名=值") + "\" onclick=\"go()\">"),
                    "text/html; charset=gbk");
                return;
            }
            if (id == "trickle") { // one byte at a time, never quiet long enough to count as silent
                res.set_chunked_content_provider("text/html", [this](size_t, httplib::DataSink& sink) {
                    if (gate.isOpen())
                        return false;
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    return sink.write(".", 1);
                });
                return;
            }
            if (id == "hops") {
                answerHop(res, 1);
                return;
            }
            std::string link = local.url("/files/" + id + ".zip").substr(7);
            if (id == "long")
                link += "?" + std::string(3000, 'x');
            res.set_content("<a href=\"http://" + link + "\" onclick=\"go()\">1</a>\n<a href=\"http://" +
                                local.url("/mirror/" + id + ".zip").substr(7) + "\" onclick=\"go()\">2</a>",
                            "text/html");
        });
        s.Get(R"(/hop/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            answerHop(res, std::stoi(req.matches[1]));
        });
        s.Get(R"(/files/(.*)\.zip)", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(targetsMutex);
                fileTargets.push_back(req.target);
            }
            res.set_content("content of " + req.matches[1].str() + std::string(200000, '.'),
                            "application/zip");
        });
        local.start();
        host = "127.0.0.1:" + std::to_string(local.port());
        SetSaveLocationResponder([this](const std::string& suggested) {
            suggestions.push_back(suggested);
            return dir.file(std::filesystem::path(suggested).filename().string());
        });
    }
    void TearDown() override {
        gate.open();
        SetSaveLocationResponder({});
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<FileDownloadDialog*>(w))
                delete w;
    }
    // Hop n of a chain of redirects from the download page of "hops": each takes 0.6 s, a byte every 0.1 s,
    // and the last is the page with the link.
    void answerHop(httplib::Response& res, int n) {
        hopsAnswered = n;
        if (n == kHops) {
            res.set_content("<a href=\"" + local.url("/files/hops.zip") + "\" onclick=\"go()\">",
                            "text/html");
            return;
        }
        res.status = 302;
        res.set_header("Location", local.url("/hop/" + std::to_string(n + 1)));
        TrickleBody(res, "text/html", 6, '.');
    }
    bool waitForButton(DetailPage& p) {
        return QTest::qWaitFor([&] { return p.button->isEnabled(); }, 20000);
    }

    TempDir dir;
    std::vector<std::string> suggestions;
    // What the server's handlers use is declared before the server, which is gone before any of it.
    Gate gate;
    std::atomic<int> pageRequests{0};
    static constexpr int kHops = 5;
    std::atomic<int> hopsAnswered{0};
    std::mutex targetsMutex;
    std::vector<std::string> fileTargets; // request targets of /files/, as they came on the wire
    LocalServer local;
    std::string host;
    std::unique_ptr<Globals> globals = InitGlobals();
};

TEST_F(GreenDownloadTest, EmptyAddressDoesNothing) {
    DetailPage p;
    ASSERT_TRUE(BindGreenDownload(&p.page, *globals, FileHostPage::GameTools, host));
    p.linkBox->setText("kept");
    QTest::mouseClick(p.button, Qt::LeftButton);
    QTest::qWait(100);
    EXPECT_EQ(pageRequests, 0);
    EXPECT_TRUE(p.button->isEnabled());
    EXPECT_EQ(p.linkBox->text(), "kept");
}

// The whole road: the page's own address global, the first of two anchors into the link box, one dialog,
// the file whole under the chosen name.
TEST_F(GreenDownloadTest, ClickResolvesTheFirstLinkAndDownloadsIt) {
    const struct {
        FileHostPage page;
        SharedText Globals::*detailUrl;
        const char* id;
    } cases[] = {{FileHostPage::Programming, &Globals::ProgrammingPageDetailUrl, "10101"},
                 {FileHostPage::GameTools, &Globals::GameToolsPageDetailUrl, "20101"},
                 {FileHostPage::GeneralTools, &Globals::GeneralToolsPageDetailUrl, "30101"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        DetailPage p;
        ASSERT_TRUE(BindGreenDownload(&p.page, *globals, c.page, host));
        ((*globals).*c.detailUrl).set("http://elsewhere.example/file-" + std::string(c.id) + ".html");
        suggestions.clear();
        QTest::mouseClick(p.button, Qt::LeftButton);
        ASSERT_TRUE(waitForButton(p));
        const std::string link = local.url("/files/" + std::string(c.id) + ".zip");
        EXPECT_EQ(p.linkBox->text().toStdString(), link);
        ASSERT_TRUE(QTest::qWaitFor([&] { return suggestions.size() == 1; }));
        const std::string target = dir.file(std::string(c.id) + ".zip");
        ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(target); }, 20000));
        EXPECT_EQ(FileContent(target), "content of " + std::string(c.id) + std::string(200000, '.'));
        ((*globals).*c.detailUrl).clear();
    }
    EXPECT_EQ(pageRequests, 3);
}

TEST_F(GreenDownloadTest, OneClickOneResolutionWhileTheWindowKeepsWorking) {
    DetailPage p;
    ASSERT_TRUE(BindGreenDownload(&p.page, *globals, FileHostPage::GameTools, host));
    globals->GameToolsPageDetailUrl.set("http://x/file-slow.html");
    QTest::mouseClick(p.button, Qt::LeftButton);
    EXPECT_FALSE(p.button->isEnabled());
    // The request is held by the server; the window still handles events, and further clicks do nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageRequests == 1; }));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    QTest::mouseClick(p.button, Qt::LeftButton);
    QTest::mouseClick(p.button, Qt::LeftButton);
    QTest::qWait(100);
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(p.linkBox->text(), "");
    gate.open();
    ASSERT_TRUE(waitForButton(p));
    EXPECT_EQ(p.linkBox->text().toStdString(), local.url("/files/slow.zip"));
    QTest::qWait(100);
    EXPECT_EQ(pageRequests, 1);
    EXPECT_EQ(suggestions.size(), 1u);

    // A second click after the first ended resolves again and hands over its own link only.
    QTest::mouseClick(p.button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return suggestions.size() == 2; }));
    EXPECT_EQ(p.linkBox->text().toStdString(), local.url("/files/slow.zip"));
    EXPECT_EQ(pageRequests, 2);
}

TEST_F(GreenDownloadTest, LeavingTheEntryDuringTheRequestDropsItsResult) {
    DetailPage p;
    ASSERT_TRUE(BindGreenDownload(&p.page, *globals, FileHostPage::Programming, host));
    globals->ProgrammingPageDetailUrl.set("http://x/file-slow.html");
    QTest::mouseClick(p.button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageRequests == 1; }));
    globals->ProgrammingPageDetailUrl.clear(); // the back button
    p.linkBox->clear();
    gate.open();
    ASSERT_TRUE(waitForButton(p));
    QTest::qWait(50);
    EXPECT_EQ(p.linkBox->text(), "");
    EXPECT_TRUE(suggestions.empty());
}

// The link box's content goes to the download as it stands; the file is fetched as a browser fetches a link
// on the host's GBK page: characters an address may not hold percent-encoded, the path as UTF-8, the query
// as GBK.
TEST_F(GreenDownloadTest, ALinkIsFetchedAsABrowserFetchesOneOnTheHostsPage) {
    const struct {
        const char* id;
        std::string path;
        std::string name;
        std::string wire;
    } cases[] = {
        {"odd", "/files/my \"odd\" |1|.zip", "my \"odd\" |1|", "/files/my%20%22odd%22%20%7C1%7C.zip"},
        {"gbk", "/files/工具 1.zip?名=值", "工具 1", "/files/%E5%B7%A5%E5%85%B7%201.zip?%C3%FB=%D6%B5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        DetailPage p;
        ASSERT_TRUE(BindGreenDownload(&p.page, *globals, FileHostPage::Programming, host));
        globals->ProgrammingPageDetailUrl.set("http://x/file-" + std::string(c.id) + ".html");
        suggestions.clear();
        QTest::mouseClick(p.button, Qt::LeftButton);
        ASSERT_TRUE(waitForButton(p));
        const std::string link = local.url(c.path);
        EXPECT_EQ(p.linkBox->text().toStdString(), link);
        ASSERT_TRUE(QTest::qWaitFor([&] { return suggestions.size() == 1; }));
        const std::string target = dir.file(std::filesystem::path(suggestions[0]).filename().string());
        ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(target); }, 20000));
        EXPECT_TRUE(FileContent(target) == "content of " + c.name + std::string(200000, '.'));
        {
            std::lock_guard lock(targetsMutex);
            EXPECT_EQ(fileTargets, std::vector<std::string>{c.wire});
            fileTargets.clear();
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<FileDownloadDialog*>(w)) {
                EXPECT_EQ(dialog->link(), link);
                delete dialog;
            }
    }
}

// A host that keeps sending a byte now and then is cut at the request's bound, and the button comes back.
TEST_F(GreenDownloadTest, ATricklingHostIsCutAndTheButtonComesBack) {
    DetailPage p;
    ASSERT_TRUE(
        BindGreenDownload(&p.page, *globals, FileHostPage::GeneralTools, host, std::chrono::seconds(1)));
    p.linkBox->setText("earlier link");
    globals->GeneralToolsPageDetailUrl.set("http://x/file-trickle.html");
    QTest::mouseClick(p.button, Qt::LeftButton);
    EXPECT_FALSE(p.button->isEnabled());
    ASSERT_TRUE(waitForButton(p));
    QTest::qWait(50);
    EXPECT_EQ(p.linkBox->text(), "earlier link");
    EXPECT_TRUE(suggestions.empty());
}

// The bound holds for the whole resolution, redirects included: a chain of hops, each well under it, is
// cut once they add up past it. Given room, the same chain hands its link over.
TEST_F(GreenDownloadTest, TheBoundCoversTheWholeChainOfRedirects) {
    const struct {
        std::chrono::milliseconds bound;
        bool handedOver;
    } cases[] = {{std::chrono::seconds(1), false}, {std::chrono::seconds(30), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bound.count());
        hopsAnswered = 0;
        suggestions.clear();
        DetailPage p;
        ASSERT_TRUE(BindGreenDownload(&p.page, *globals, FileHostPage::GeneralTools, host, c.bound));
        p.linkBox->setText("earlier link");
        globals->GeneralToolsPageDetailUrl.set("http://x/file-hops.html");
        QTest::mouseClick(p.button, Qt::LeftButton);
        ASSERT_TRUE(waitForButton(p));
        if (c.handedOver) {
            EXPECT_EQ(hopsAnswered, kHops);
            EXPECT_EQ(p.linkBox->text().toStdString(), local.url("/files/hops.zip"));
            EXPECT_TRUE(QTest::qWaitFor([&] { return suggestions.size() == 1; }));
        } else {
            EXPECT_LT(hopsAnswered, kHops);
            QTest::qWait(50);
            EXPECT_EQ(p.linkBox->text(), "earlier link");
            EXPECT_TRUE(suggestions.empty());
        }
    }
}

TEST_F(GreenDownloadTest, FailedRequestOrOverlongLinkHandsNothingOver) {
    DetailPage p;
    ASSERT_TRUE(BindGreenDownload(&p.page, *globals, FileHostPage::GeneralTools,
                                  "127.0.0.1:" + std::to_string(UnusedPort())));
    p.linkBox->setText("earlier link");
    globals->GeneralToolsPageDetailUrl.set("http://x/file-1.html");
    QTest::mouseClick(p.button, Qt::LeftButton);
    ASSERT_TRUE(waitForButton(p));
    EXPECT_EQ(p.linkBox->text(), "earlier link");

    // A link too long for the download buffer: the box holds it, and the dialog says so without asking.
    DetailPage q;
    ASSERT_TRUE(BindGreenDownload(&q.page, *globals, FileHostPage::GameTools, host));
    globals->GameToolsPageDetailUrl.set("http://x/file-long.html");
    QTest::mouseClick(q.button, Qt::LeftButton);
    ASSERT_TRUE(waitForButton(q));
    EXPECT_GT(q.linkBox->text().size(), 3000);
    FileDownloadDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<FileDownloadDialog*>(w); d && d->isVisible())
                dialog = d;
        return dialog != nullptr;
    }));
    EXPECT_EQ(dialog->statusText(), DownloadFailureText(DownloadFailure::AddressTooLong, 0));
    QTest::qWait(50);
    EXPECT_TRUE(suggestions.empty());
}

TEST_F(GreenDownloadTest, APageWithoutTheControlsIsNotBound) {
    QWidget empty;
    EXPECT_FALSE(BindGreenDownload(&empty, *globals, FileHostPage::GameTools, host));
}

} // namespace
