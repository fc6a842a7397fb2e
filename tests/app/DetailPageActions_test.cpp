// The main window binds the share pictures and the green download of its three detail pages.
#include "AppFixture.h"
#include "app/ShareButtons.h"
#include "catalogue/ui/CatalogPage.h"
#include "kit/ButtonEx.h"
#include "kit/EditBox.h"
#include "kit/FileDownloadDialog.h"
#include "kit/PictureEx.h"
#include "platform/ui/Shell.h"
#include "support/LocalServer.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Returns the first CatalogPage child of the window whose id matches, or nullptr when none does;
// each caller asserts that a page was found before using it.
CatalogPage* PageOf(MainWindow& w, CatalogPageId id) {
    for (CatalogPage* page : w.findChildren<CatalogPage*>())
        if (page->id() == id)
            return page;
    return nullptr;
}

TEST(DetailPageActions, SharePicturesAndGreenDownloadOfEveryCatalogPage) {
    LocalServer server;
    // The fake page at /down-N.html holds a single link to /files/N.zip on this same server,
    // reusing the captured digits N, so the address the download ends at can be checked against
    // the file id.
    server.server().Get(R"(/down-(\d+)\.html)", [&](const httplib::Request& req, httplib::Response& res) {
        res.set_content("<a href=\"" + server.url("/files/" + req.matches[1].str() + ".zip") +
                            "\" onclick=\"x\">",
                        "text/html");
    });
    // Each zip body is "file N", so the saved file's content shows which id was actually fetched.
    server.server().Get(R"(/files/(\d+)\.zip)", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("file " + req.matches[1].str(), "application/zip");
    });
    server.start();
    std::vector<std::string> opened;
    // Urls are recorded instead of opened; returning true reports the open as successful.
    SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    TempDir downloads;
    // The save question is answered without a dialog: only the filename part of the suggested path
    // is kept, inside the temporary folder, so the path built for the check below matches it.
    SetSaveLocationResponder([&](const std::string& suggested) {
        return downloads.file(std::filesystem::path(suggested).filename().string());
    });

    AppFixture f;
    // The file host is pointed at the local server's root, so the download reaches the handlers
    // above.
    f.settings.fileHostAddress = server.url("/");
    MainWindow& w = f.create();
    Globals& g = *f.globals;
    // Each case pairs a page with the shared detail address that page's download reads and the
    // file id it should bring back.
    const struct {
        CatalogPageId id;
        SharedText* detailUrl;
        const char* fileId;
    } cases[] = {{CatalogPageId::Programming, &g.ProgrammingPageDetailUrl, "10101"},
                 {CatalogPageId::GameTools, &g.GameToolsPageDetailUrl, "20101"},
                 {CatalogPageId::GeneralTools, &g.GeneralToolsPageDetailUrl, "30101"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileId);
        CatalogPage* page = PageOf(w, c.id);
        ASSERT_NE(page, nullptr);

        // Cleared so each page's press is judged alone; the press at (2, 2) lands inside the share
        // picture.
        opened.clear();
        QTest::mousePress(page->findChild<PictureEx*>("分享到新浪微博"), Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_EQ(opened, std::vector<std::string>{SinaWeiboShareLink(ShareSettingsOf(f.settings))});

        c.detailUrl->set("http://127.0.0.1/file-" + std::string(c.fileId) + ".html");
        page->findChild<ButtonEx*>("绿色下载按钮")->click();
        const std::string target = downloads.file(std::string(c.fileId) + ".zip");
        // The download finishes asynchronously, so the test polls for up to 20 s; the assert ends
        // this case on timeout.
        ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(target); }, 20000));
        std::ifstream in(target);
        std::stringstream content;
        content << in.rdbuf();
        EXPECT_EQ(content.str(), "file " + std::string(c.fileId));
        EXPECT_EQ(page->findChild<EditBox*>("下载地址编辑框")->content(),
                  server.url("/files/" + std::string(c.fileId) + ".zip"));
    }
    // Leftover download dialogs are deleted and both hooks are reset, so nothing from this test
    // reaches later ones.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<FileDownloadDialog*>(widget))
            delete widget;
    SetUrlOpener({});
    SetSaveLocationResponder({});
}

} // namespace
