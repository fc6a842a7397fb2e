#include "kit/FileDownloadDialog.h"
#include "platform/Text.h"

#include "support/Gate.h"
#include "support/LocalServer.h"
#include "support/TempDir.h"

#include "kit/ButtonEx.h"
#include "kit/ProgressbarEx.h"
#include <QDir>
#include <QLabel>

#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

constexpr size_t kBodySize = 3 * 1024 * 1024 + 123;

// Bytes that differ from position to position, so a shifted or truncated copy never compares equal.
const Bytes& Body() {
    static const Bytes body = [] {
        Bytes b(kBodySize, '\0');
        std::uint32_t x = 2463534242u;
        for (auto& c : b) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = static_cast<char>(x);
        }
        return b;
    }();
    return body;
}

Bytes FileContent(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

struct LinkCase {
    std::string link;
    bool accepted;
};

TEST(IsDownloadableLink, OnlyWebLinksThatFitTheBuffer) {
    const std::string base = "http://127.0.0.1/";
    const LinkCase cases[] = {
        {"http://127.0.0.1:8080/files/1.zip", true},
        {"https://example.com/a.zip?x=1", true},
        {"HTTP://EXAMPLE.COM/A.ZIP", true},
        {"ftp://example.com/a.zip", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/etc/passwd", false},
        {"http://", false},
        {"", false},
        {"http://example.com/a b.zip", false},
        {"http://example.com/a.zip\r\nX-Header: 1", false},
        {"http://example.com/a\n.zip", false},
        // With its terminating zero the wide form must fit 1024 units: 1023 characters do, 1024 do not.
        {base + std::string(1023 - base.size(), 'a'), true},
        {base + std::string(1024 - base.size(), 'a'), false},
        // Counted in wide units, not bytes: 3-byte characters count one, a 4-byte one counts two.
        {base + std::string(1021 - base.size(), 'a') + "文件", true},
        {base + std::string(1021 - base.size(), 'a') + "文😀", false},
        {base + std::string(100000, 'a'), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDownloadableLink(c.link), c.accepted)
            << c.link.substr(0, 80) << " (" << c.link.size() << ")";
}

TEST(FileNameFromLink, LastSegmentDecodedNeverAPath) {
    const std::pair<std::string, std::string> cases[] = {
        {"http://h/files/20101.zip", "20101.zip"},
        {"http://h/files/%E5%B7%A5%E5%85%B7.zip?x=1#y", "工具.zip"},
        {"http://h/a/..%2F..%2Fetc%2Fpasswd", "passwd"},
        {"http://h/a%5C..%5Cb.zip", "a_.._b.zip"},
        {"http://h/", "download"},
        {"http://h", "download"},
        {"http://h/a/..", "download"},
    };
    for (const auto& [link, name] : cases)
        EXPECT_EQ(FileNameFromLink(link), name) << link;
}

TEST(StartSystemDownload, RefusedLinkShowsNothing) {
    int asked = 0;
    SetSaveLocationResponder([&](const std::string&) {
        ++asked;
        return std::string();
    });
    for (const std::string& link :
         {std::string("file:///etc/passwd"), std::string("ftp://h/x"), "http://h/" + std::string(2000, 'x')})
        EXPECT_EQ(StartSystemDownload(link), nullptr);
    QTest::qWait(20);
    EXPECT_EQ(asked, 0);
    SetSaveLocationResponder({});
}

class FileDownloadDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& s = local.server();
        s.Get("/files/tool.zip", [](const auto&, auto& res) {
            res.set_content(Body().data(), Body().size(), "application/zip");
        });
        // The first 64 KiB, then nothing until the gate opens.
        s.Get("/files/slow.zip", [this](const auto&, auto& res) {
            res.set_content_provider(kBodySize, "application/zip",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset == 0)
                                             return sink.write(Body().data(), 64 * 1024);
                                         gate.wait();
                                         return sink.write(Body().data() + offset, kBodySize - offset);
                                     });
        });
        s.Get("/files/missing.zip", [](const auto&, auto& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        // Announces the whole length, sends a part and hangs up.
        s.Get("/files/cut.zip", [](const auto&, auto& res) {
            res.set_content_provider(kBodySize, "application/zip",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         return offset == 0 && sink.write(Body().data(), 100000) && false;
                                     });
        });
        local.start();
    }
    void TearDown() override {
        gate.open();
        SetSaveLocationResponder({});
    }

    // Starts a dialog whose save question is answered with `path`; the suggestion is kept.
    FileDownloadDialog* startTo(const std::string& link, const std::string& path) {
        SetSaveLocationResponder([this, path](const std::string& suggested) {
            suggestions.push_back(suggested);
            return path;
        });
        return StartSystemDownload(link);
    }
    static bool WaitForEnd(QPointer<FileDownloadDialog> dialog) {
        return QTest::qWaitFor(
            [&] {
                return !dialog || (dialog->state() != FileDownloadDialog::State::Asking &&
                                   dialog->state() != FileDownloadDialog::State::Running);
            },
            20000);
    }

    TempDir dir;
    Gate gate;
    LocalServer local;
    std::vector<std::string> suggestions;
};

TEST_F(FileDownloadDialogTest, FileArrivesWholeUnderTheChosenName) {
    const std::string target = dir.file("我的工具.zip");
    QPointer<FileDownloadDialog> dialog = startTo(local.url("/files/tool.zip"), target);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(WaitForEnd(dialog));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->state(), FileDownloadDialog::State::Done) << dialog->statusText();
    ASSERT_EQ(suggestions.size(), 1u);
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    EXPECT_EQ(suggestions[0], QDir(downloads).filePath("tool.zip").toStdString());
    EXPECT_TRUE(FileContent(target) == Body());
    EXPECT_FALSE(Exists(target + ".part"));
    EXPECT_EQ(dialog->statusText(), "下载完成。");
    EXPECT_EQ(dialog->findChild<ProgressbarEx*>("下载进度条")->position(), 100);
    EXPECT_EQ(dialog->findChild<QLabel*>("文件名标签")->text(), "文件名：tool.zip");
    EXPECT_EQ(dialog->findChild<QLabel*>("大小标签")->text(), "3.0 MB / 3.0 MB");

    std::filesystem::create_directories(CLT_BINARY_DIR "/e2e");
    dialog->grab().save(CLT_BINARY_DIR "/e2e/file-download-dialog.png");
    ButtonEx* close = dialog->findChild<ButtonEx*>("取消按钮");
    EXPECT_EQ(close->caption(), "关闭");
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }));
    EXPECT_TRUE(FileContent(target) == Body());
}

TEST_F(FileDownloadDialogTest, CancelRemovesThePartialFileAndKeepsAnEarlierOne) {
    const std::string target = dir.file("tool.zip");
    std::ofstream(target) << "earlier";
    QPointer<FileDownloadDialog> dialog = startTo(local.url("/files/slow.zip"), target);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return dialog && dialog->findChild<QLabel*>("大小标签")->text().startsWith("64.0 KB / 3.0 MB");
    }));
    EXPECT_TRUE(Exists(target + ".part"));
    EXPECT_GT(dialog->findChild<ProgressbarEx*>("下载进度条")->position(), 0);
    EXPECT_TRUE(dialog->findChild<QLabel*>("速度标签")->text().startsWith("速度："));
    std::filesystem::create_directories(CLT_BINARY_DIR "/e2e");
    dialog->grab().save(CLT_BINARY_DIR "/e2e/file-download-dialog-running.png");

    ButtonEx* cancel = dialog->findChild<ButtonEx*>("取消按钮");
    EXPECT_EQ(cancel->caption(), "取消");
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }));
    EXPECT_FALSE(Exists(target + ".part"));
    EXPECT_EQ(FileContent(target), "earlier");
}

TEST_F(FileDownloadDialogTest, DecliningTheSaveQuestionDownloadsNothing) {
    QPointer<FileDownloadDialog> dialog = startTo(local.url("/files/tool.zip"), "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }));
    EXPECT_EQ(suggestions.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(FileDownloadDialogTest, FailedDownloadSaysWhy) {
    // Root may write anywhere on an ordinary file system; /sys refuses new files even to root.
    const std::string lockedDir = dir.file("locked");
    std::filesystem::create_directory(lockedDir);
    std::filesystem::permissions(lockedDir,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const std::string unwritable = (::geteuid() == 0 ? std::string("/sys") : lockedDir) + "/tool.zip";
    // A partial file that is the full device: every write fails for want of space.
    const std::string onFullDisk = dir.file("full.zip");
    std::filesystem::create_symlink("/dev/full", onFullDisk + ".part");

    const struct {
        const char* name;
        std::string link;
        std::string target;
        DownloadFailure failure;
        int status;
    } cases[] = {
        {"no connection", "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/files/tool.zip",
         dir.file("a.zip"), DownloadFailure::NoConnection, 0},
        {"server error", local.url("/files/missing.zip"), dir.file("b.zip"), DownloadFailure::ServerError,
         404},
        {"cut short", local.url("/files/cut.zip"), dir.file("c.zip"), DownloadFailure::Interrupted, 200},
        {"folder not writable", local.url("/files/tool.zip"), unwritable, DownloadFailure::FolderNotWritable,
         0},
        {"disk full", local.url("/files/tool.zip"), onFullDisk, DownloadFailure::DiskFull, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<FileDownloadDialog> dialog = startTo(c.link, c.target);
        ASSERT_TRUE(WaitForEnd(dialog));
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->state(), FileDownloadDialog::State::Failed);
        EXPECT_EQ(dialog->failure(), c.failure);
        EXPECT_EQ(dialog->statusText(), DownloadFailureText(c.failure, c.status));
        EXPECT_FALSE(Exists(c.target));
        EXPECT_FALSE(Exists(c.target + ".part"));
        dialog->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }));
    }
    std::filesystem::permissions(lockedDir, std::filesystem::perms::owner_all);
}

} // namespace
