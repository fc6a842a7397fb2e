/*
 * Checks the share feature against fixed settings. The three link builders must give exact byte
 * strings for two site addresses, and the promotion text must be one line that survives GBK and
 * ends in the host. BindShareButtons must hook the four named pictures on a page: a press either
 * opens a link through the URL opener or, for the 分享到yy picture, shows a note and then copies the
 * promotion text to the clipboard. The fixture records opened addresses in a vector instead of
 * opening them. After each test it resets both the opener and the message-box responder, so no
 * replacement outlives its test.
 */
#include "app/AppSettings.h"
#include "app/ShareButtons.h"
#include "kit/PictureEx.h"
#include "platform/Text.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Shell.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The title's UTF-8 bytes up to the host, as upper-case %XX; the commas stay.
const std::string kTitlePrefix = "%E7%81%AB%E7%BA%BF%E5%B7%A5%E5%85%B7,%E8%BE%85%E5%8A%A9%E6%BA%90%E7%A0%81,"
                                 "%E7%94%B5%E8%84%91%E5%B7%A5%E5%85%B7,%E7%BC%96%E7%A8%8B%E6%95%99%E5%AD%A6"
                                 "%E3%80%82%E6%BE%84%E5%B2%9A%E5%B7%A5%E5%85%B7%E7%AE%B1%E5%AE%98%E7%BD%91"
                                 "%EF%BC%9A";

// Fields go in the order the ShareSettings initialiser takes them: three share hosts, the site
// address under test, then two app keys. The second host carries a port, which the expected links
// show copied into the address as it stands.
ShareSettings Settings(const std::string& site) {
    return {"share.sina.test", "share.tencent.test:8080",         "share.qq.test", site,
            "2992571369",      "5d8925676647adfcc9ab893add63e5de"};
}

// One site address and the three whole links expected from it. Comparing whole strings catches any
// change in parameter order, escaping or letter case.
struct LinkCase {
    const char* site;
    std::string sina, tencent, qq;
};

TEST(ShareLinks, AreBuiltByteForByte) {
    const LinkCase cases[] = {
        {"http://www.example.com/",
         "http://share.sina.test/share/share.php?url=http%3A%2F%2Fwww.example.com&title=" + kTitlePrefix +
             "www.example.com&appkey=2992571369&searchPic=false",
         "http://share.tencent.test:8080/index.php?c=share&a=index&url=http%3A%2F%2Fwww.example.com&title=" +
             kTitlePrefix + "www.example.com&appkey=5d8925676647adfcc9ab893add63e5de",
         "http://share.qq.test/widget/shareqq/index.html?url=http%3A%2F%2Fwww.example.com&title=" +
             kTitlePrefix + "www.example.com&desc=&summary=&site=baidu"},
        // A port: its ":" is encoded in the site address and stands as it is in the title.
        {"http://127.0.0.1:18650",
         "http://share.sina.test/share/share.php?url=http%3A%2F%2F127.0.0.1%3A18650&title=" + kTitlePrefix +
             "127.0.0.1:18650&appkey=2992571369&searchPic=false",
         "http://share.tencent.test:8080/"
         "index.php?c=share&a=index&url=http%3A%2F%2F127.0.0.1%3A18650&title=" +
             kTitlePrefix + "127.0.0.1:18650&appkey=5d8925676647adfcc9ab893add63e5de",
         "http://share.qq.test/widget/shareqq/index.html?url=http%3A%2F%2F127.0.0.1%3A18650&title=" +
             kTitlePrefix + "127.0.0.1:18650&desc=&summary=&site=baidu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        // The same settings feed all three builders, so only the host, the path and the fixed
        // trailing parameters differ between the links.
        const ShareSettings s = Settings(c.site);
        EXPECT_EQ(SinaWeiboShareLink(s), c.sina);
        EXPECT_EQ(TencentWeiboShareLink(s), c.tencent);
        EXPECT_EQ(QQShareLink(s), c.qq);
    }
}

TEST(ShareLinks, PromotionTextIsOneGbkLineEndingInTheSiteHost) {
    const std::string text = PromotionText("www.example.com");
    // rfind from position 0 returns 0 only when the text begins with "Hi,", which makes it a
    // starts-with test.
    EXPECT_EQ(text.rfind("Hi,", 0), 0u);
    EXPECT_NE(text.find("澄岚工具箱"), std::string::npos);
    EXPECT_NE(text.find("穿越火线"), std::string::npos);
    // PromotionText is given a bare host rather than a site address, and the host must be the very
    // last thing after the download label.
    const std::string tail = "下载地址：www.example.com";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    // With no CR or LF anywhere, the text stays a single line when pasted.
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    // Converting to GBK and back must give the same bytes. A character without a GBK form would
    // come back changed.
    EXPECT_EQ(ToText(ToGbk(text)), text); // every character has a GBK form
}

// A page with the four share pictures, named as on the detail page.
struct SharePage {
    // The page is held on the heap so SharePage can be default-constructed in an array. The
    // pictures are parented to it and are deleted with it.
    std::unique_ptr<QWidget> page = std::make_unique<QWidget>();
    SharePage() {
        int x = 0;
        // Each picture is 16 by 16 and they sit 20 pixels apart, so a press at (4,4) in a
        // picture's own coordinates lands on that picture alone.
        for (const char* name : {"分享到qq", "分享到yy", "分享到腾讯微博", "分享到新浪微博"}) {
            auto* picture = new PictureEx(page.get());
            picture->setObjectName(QString::fromUtf8(name));
            picture->setGeometry(x, 0, 16, 16);
            x += 20;
        }
        page->resize(100, 20);
        page->show();
    }
    // Looks a picture up by the object name that BindShareButtons searches for. The result is
    // nullptr when no child has that name.
    PictureEx* picture(const char* name) { return page->findChild<PictureEx*>(QString::fromUtf8(name)); }
};

AppSettings ShareAppSettings() {
    AppSettings s = AppSettings::Compiled();
    s.shareSinaWeiboHost = "share.sina.test";
    s.shareTencentWeiboHost = "share.tencent.test:8080";
    s.shareQQHost = "share.qq.test";
    s.productSiteAddress = "http://www.example.com/";
    s.shareSinaWeiboAppKey = "2992571369";
    s.shareTencentWeiboAppKey = "5d8925676647adfcc9ab893add63e5de";
    return s;
}

class ShareButtonsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each address is recorded and reported as opened, so the code under test carries on as if
        // a browser had taken it.
        SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        // Both hooks are cleared here because tests may set the responder without clearing it on a
        // failed assertion.
        SetUrlOpener({});
        SetMessageBoxResponder({});
    }
    std::vector<std::string> opened;
};

TEST_F(ShareButtonsTest, EachPictureOpensItsLinkOnThePressTheSameOnEveryPage) {
    const AppSettings settings = ShareAppSettings();
    const ShareSettings share = ShareSettingsOf(settings);
    // Three pages bound with one settings object. Each press below is repeated on every page,
    // showing that each page gets the same working handlers.
    SharePage pages[3];
    for (auto& p : pages)
        ASSERT_EQ(BindShareButtons(p.page.get(), settings), 4);

    const struct {
        const char* picture;
        std::string link;
    } cases[] = {{"分享到新浪微博", SinaWeiboShareLink(share)},
                 {"分享到腾讯微博", TencentWeiboShareLink(share)},
                 {"分享到qq", QQShareLink(share)}};
    for (const auto& c : cases) {
        for (auto& p : pages) {
            opened.clear();
            // The link opens on the press itself. The release that follows must add nothing to the
            // list.
            QTest::mousePress(p.picture(c.picture), Qt::LeftButton, {}, QPoint(4, 4));
            ASSERT_EQ(opened, std::vector<std::string>{c.link}) << c.picture; // on the press
            QTest::mouseRelease(p.picture(c.picture), Qt::LeftButton, {}, QPoint(4, 4));
            EXPECT_EQ(opened.size(), 1u) << "the release opens nothing more";
        }
    }
}

TEST_F(ShareButtonsTest, YYShowsTheNoteThenPutsThePromotionTextOnTheClipboard) {
    SharePage p;
    ASSERT_EQ(BindShareButtons(p.page.get(), ShareAppSettings()), 4);
    // Seeding the clipboard lets the test tell whether the copy happened before the note box
    // returned or after it.
    QGuiApplication::clipboard()->setText("earlier content");
    std::vector<MessageBoxRequest> boxes;
    std::string clipboardWhileOpen;
    SetMessageBoxResponder([&](const MessageBoxRequest& r) {
        boxes.push_back(r);
        // The clipboard is read while the box is still open. The responder takes the place of the
        // user closing it.
        clipboardWhileOpen = ClipboardText();
        return 0;
    });
    QTest::mousePress(p.picture("分享到yy"), Qt::LeftButton, {}, QPoint(4, 4));

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "复制成功,右键粘贴发送给YY好友即可！");
    EXPECT_EQ(boxes[0].title, "信息：");
    EXPECT_EQ(boxes[0].buttons, 0);
    EXPECT_EQ(boxes[0].icon, kIconNone);
    // The earlier text is still on the clipboard during the note, so the copy comes only after the
    // box returns.
    EXPECT_EQ(clipboardWhileOpen, "earlier content");
    EXPECT_EQ(ClipboardText(), PromotionText("www.example.com"));
    // The yy picture opens no address at all.
    EXPECT_TRUE(opened.empty());
}

TEST_F(ShareButtonsTest, APageWithoutThePicturesBindsNothing) {
    QWidget empty;
    EXPECT_EQ(BindShareButtons(&empty, ShareAppSettings()), 0);
    // A null page is accepted and binds nothing, just like a page with no share pictures.
    EXPECT_EQ(BindShareButtons(nullptr, ShareAppSettings()), 0);
}

} // namespace
