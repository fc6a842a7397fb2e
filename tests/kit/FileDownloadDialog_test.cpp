#include "kit/FileDownloadDialog.h"
#include "platform/Text.h"

#include "support/FileSizeCap.h"
#include "support/Gate.h"
#include "support/LocalServer.h"
#include "support/ProgramEnds.h"
#include "support/TempDir.h"

#include "kit/ButtonEx.h"
#include "kit/ProgressbarEx.h"
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QTimer>

#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <thread>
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

// The partial file of a download in `folder` (a name with ".part." and the task's own tail), or "".
std::string PartFileIn(const std::filesystem::path& folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().filename().string().find(".part.") != std::string::npos)
            return entry.path().string();
    return {};
}

// Whether a partial file of `target` lies beside it.
bool PartFileExists(const std::string& target) {
    return !PartFileIn(std::filesystem::path(target).parent_path()).empty();
}

// The descriptor of this process open on `path`, or -1.
int DescriptorOf(const std::string& path) {
    const std::filesystem::path wanted = std::filesystem::canonical(path);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec))
        if (std::filesystem::read_symlink(entry.path(), ec) == wanted)
            return std::stoi(entry.path().filename().string());
    return -1;
}

// Puts `replacement` in place of this process's descriptor open on `path`: the next write there goes to it.
bool RedirectWritesTo(const std::string& path, int replacement) {
    const int fd = DescriptorOf(path);
    return fd >= 0 && dup2(replacement, fd) == fd;
}

// A pipe whose writes block, as a write to a network file system that hangs: full but for one page, so a
// write that has begun fills it. `hung()` is true once a writer filled it and so waits for room.
class HangingPipe {
  public:
    HangingPipe() {
        if (pipe2(fds_, O_CLOEXEC) != 0)
            return;
        capacity_ = fcntl(fds_[1], F_GETPIPE_SZ);
        fcntl(fds_[1], F_SETFL, O_NONBLOCK);
        const std::string fill(static_cast<size_t>(capacity_ - sysconf(_SC_PAGESIZE)), 'f');
        size_t written = 0;
        while (written < fill.size()) {
            const ssize_t n = write(fds_[1], fill.data() + written, fill.size() - written);
            if (n <= 0)
                break;
            written += static_cast<size_t>(n);
        }
        fcntl(fds_[1], F_SETFL, 0);
    }
    ~HangingPipe() {
        release();
        if (fds_[1] >= 0)
            close(fds_[1]);
        if (drain_.joinable())
            drain_.join();
        if (fds_[0] >= 0)
            close(fds_[0]);
    }
    int writeEnd() const { return fds_[1]; }
    // The write end stays only where it was put.
    void dropOwnWriteEnd() {
        close(fds_[1]);
        fds_[1] = -1;
    }
    bool hung() const {
        int queued = 0;
        return ioctl(fds_[0], FIONREAD, &queued) == 0 && queued == capacity_;
    }
    // Reads everything from now on, so the writer goes on; it ends when the last write end closes.
    void release() {
        if (drain_.joinable() || fds_[0] < 0)
            return;
        drain_ = std::thread([fd = fds_[0]] {
            char buffer[65536];
            while (read(fd, buffer, sizeof buffer) > 0) {
            }
        });
    }

  private:
    int fds_[2] = {-1, -1};
    int capacity_ = 0;
    std::thread drain_;
};

struct LinkCase {
    std::string link;
    bool accepted;
};

TEST(LinkFailure, OnlyWebLinksThatFitTheBuffer) {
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
        {"http:///a.zip", false},
        // What a browser would fetch, percent-encoded, is fetched here too.
        {"http://example.com/a b.zip", true},
        {"http://example.com/a.zip\r\nX-Header: 1", true},
        {"http://example.com/a\n.zip", true},
        {"http://example.com/\"a\" <b> {c}|d^`\\%.zip", true},
        {"example.com:8080/a.zip", true},
        // With its terminating zero the wide form must fit 1024 units: 1023 characters do, 1024 do not.
        {base + std::string(1023 - base.size(), 'a'), true},
        {base + std::string(1024 - base.size(), 'a'), false},
        // Counted in wide units, not bytes: 3-byte characters count one, a 4-byte one counts two.
        {base + std::string(1021 - base.size(), 'a') + "文件", true},
        {base + std::string(1021 - base.size(), 'a') + "文😀", false},
        {base + std::string(100000, 'a'), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkFailure(c.link) == DownloadFailure::None, c.accepted)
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

TEST(StartSystemDownload, UnfetchableLinkShowsWhyAndAsksNothing) {
    int asked = 0;
    SetSaveLocationResponder([&](const std::string&) {
        ++asked;
        return std::string();
    });
    const std::pair<std::string, DownloadFailure> cases[] = {
        {"http://", DownloadFailure::BadAddress},
        {"file:///etc/passwd", DownloadFailure::BadAddress},
        {"ftp://h/x", DownloadFailure::BadAddress},
        {"http://h/" + std::string(2000, 'x'), DownloadFailure::AddressTooLong},
    };
    for (const auto& [link, failure] : cases) {
        SCOPED_TRACE(link.substr(0, 40));
        QPointer<FileDownloadDialog> dialog = StartSystemDownload(link);
        ASSERT_TRUE(dialog);
        QTest::qWait(50);
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->findChild<QLabel*>("状态标签")->text().toStdString(),
                  DownloadFailureText(failure, 0));
        EXPECT_EQ(dialog->findChild<ButtonEx*>("取消按钮")->caption(), "关闭");
        QTest::mouseClick(dialog->findChild<ButtonEx*>("取消按钮"), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }));
    }
    EXPECT_EQ(asked, 0);
    SetSaveLocationResponder({});
}

class FileDownloadDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& s = local.server();
        s.Get("/files/tool.zip", [this](const auto&, auto& res) {
            ++toolRequests;
            res.set_content(Body().data(), Body().size(), "application/zip");
        });
        // Any name at the top: the name the address gives the file is what counts.
        s.Get(R"(/[^/]+\.(bin|zip))", [](const auto&, auto& res) {
            res.set_content(Body().data(), Body().size(), "application/zip");
        });
        // The first 64 KiB, then nothing until the gate opens: slow.zip's own, or the held file's.
        const auto held = [](Gate& gate) {
            return [&gate](const auto&, auto& res) {
                res.set_content_provider(kBodySize, "application/zip",
                                         [&gate](size_t offset, size_t, httplib::DataSink& sink) {
                                             if (offset == 0)
                                                 return sink.write(Body().data(), 64 * 1024);
                                             gate.wait();
                                             return sink.write(Body().data() + offset, kBodySize - offset);
                                         });
            };
        };
        s.Get("/files/slow.zip", held(gate));
        for (int i = 0; i < static_cast<int>(std::size(heldGates)); ++i)
            s.Get("/held/" + std::to_string(i) + ".zip", held(heldGates[i]));
        s.Get(R"(/odd/.*)", [this](const httplib::Request& req, auto& res) {
            std::lock_guard lock(targetsMutex);
            targets.push_back(req.target);
            res.set_content("odd file", "application/zip");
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
        for (Gate& held : heldGates)
            held.open();
        SetSaveLocationResponder({});
    }

    // Starts a dialog whose save question is answered with `path`; the suggestion is kept.
    FileDownloadDialog* startTo(const std::string& link, const std::string& path,
                                QueryEncoding page = QueryEncoding::Utf8) {
        SetSaveLocationResponder([this, path](const std::string& suggested) {
            suggestions.push_back(suggested);
            return path;
        });
        return StartSystemDownload(link, page);
    }
    static bool WaitForEnd(QPointer<FileDownloadDialog> dialog) {
        return QTest::qWaitFor(
            [&] {
                return !dialog || (dialog->state() != FileDownloadDialog::State::Asking &&
                                   dialog->state() != FileDownloadDialog::State::Running);
            },
            20000);
    }

    // Waits until the dialog shows the first part of a held download in.
    static bool WaitForFirstPart(QPointer<FileDownloadDialog> dialog) {
        return QTest::qWaitFor([&] {
            return dialog && dialog->findChild<QLabel*>("大小标签")->text().startsWith("64.0 KB / 3.0 MB");
        });
    }

    TempDir dir;
    std::vector<std::string> suggestions;
    // What the server's handlers use is declared before the server, which is gone before any of it.
    Gate gate;
    Gate heldGates[4];
    std::atomic<int> toolRequests{0};
    std::mutex targetsMutex;
    std::vector<std::string> targets; // request targets of /odd/, as they came on the wire
    LocalServer local;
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
    EXPECT_TRUE(PartFileExists(target));
    EXPECT_GT(dialog->findChild<ProgressbarEx*>("下载进度条")->position(), 0);
    EXPECT_TRUE(dialog->findChild<QLabel*>("速度标签")->text().startsWith("速度："));
    std::filesystem::create_directories(CLT_BINARY_DIR "/e2e");
    dialog->grab().save(CLT_BINARY_DIR "/e2e/file-download-dialog-running.png");

    ButtonEx* cancel = dialog->findChild<ButtonEx*>("取消按钮");
    EXPECT_EQ(cancel->caption(), "取消");
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }));
    EXPECT_FALSE(PartFileExists(target));
    EXPECT_EQ(FileContent(target), "earlier");
}

// A link is fetched as a browser requests one found on a page: non-ASCII as UTF-8 in the path and in the
// page's encoding in the query (UTF-8 throughout for an address from outside a page), characters an address
// may not hold percent-encoded, a backslash of the path read as "/", no fragment. The dialog shows the link
// as given.
TEST_F(FileDownloadDialogTest, CharactersAnAddressMayNotHoldGoPercentEncoded) {
    constexpr QueryEncoding gbk = QueryEncoding::Gbk, outside = QueryEncoding::Utf8;
    const struct {
        std::string path;
        QueryEncoding page;
        std::string wire;
    } cases[] = {
        {"/odd/a b.zip", gbk, "/odd/a%20b.zip"},
        {"/odd/\"q\".zip", gbk, "/odd/%22q%22.zip"},
        {"/odd/<a>{b}|c^`\\.zip", gbk, "/odd/%3Ca%3E%7Bb%7D%7Cc%5E%60/.zip"},
        {"/odd/100%.zip?p=%zz&q=%41", gbk, "/odd/100%25.zip?p=%25zz&q=%41"},
        {"/odd/工具 1.zip", gbk, "/odd/%E5%B7%A5%E5%85%B7%201.zip"},
        {"/odd/资料.zip?名=工具&t='x'\\y", gbk,
         "/odd/%E8%B5%84%E6%96%99.zip?%C3%FB=%B9%A4%BE%DF&t=%27x%27\\y"},
        {"/odd/资料.zip?名=工具&t='x'\\y", outside,
         "/odd/%E8%B5%84%E6%96%99.zip?%E5%90%8D=%E5%B7%A5%E5%85%B7&t=%27x%27\\y"},
        // What a GBK page could not decode has no GBK form: it goes as the escaped "&#65533;".
        {"/odd/a.zip?q=\uFFFD", gbk, "/odd/a.zip?q=%26%2365533%3B"},
        {"/odd/a.zip?q=\uFFFD", outside, "/odd/a.zip?q=%EF%BF%BD"},
        {"/odd/片.zip#段 1", gbk, "/odd/%E7%89%87.zip"},
    };
    for (const auto& [path, page, wire] : cases) {
        SCOPED_TRACE(path + (page == gbk ? " on a GBK page" : " from outside a page"));
        const std::string link = local.url(path);
        const std::string target = dir.file("odd.zip");
        std::filesystem::remove(target);
        QPointer<FileDownloadDialog> dialog = startTo(link, target, page);
        ASSERT_TRUE(WaitForEnd(dialog));
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->state(), FileDownloadDialog::State::Done) << dialog->statusText();
        EXPECT_EQ(dialog->findChild<QLabel*>("地址标签")->toolTip().toStdString(), link);
        EXPECT_EQ(FileContent(target), "odd file");
        {
            std::lock_guard lock(targetsMutex);
            EXPECT_EQ(targets, std::vector<std::string>{wire});
            targets.clear();
        }
        dialog->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }));
    }
}

// The save question opens in the user's download folder, made when missing, or else in the home folder;
// never in the current folder.
TEST_F(FileDownloadDialogTest, SaveQuestionOpensInTheDownloadFolder) {
    TempDir home;
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QByteArray::fromStdString(home.path()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home.file("config")));
    const std::string downloads =
        QDir(QString::fromStdString(home.path())).filePath("Downloads").toStdString();
    const std::string homeFolder = QDir(QString::fromStdString(home.path())).absolutePath().toStdString();

    const struct {
        const char* name;
        bool downloadsIsAFile;
        std::string folder;
    } cases[] = {
        {"no download folder", false, downloads},
        {"a file where the folder would be", true, homeFolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(downloads);
        if (c.downloadsIsAFile)
            std::ofstream(downloads) << "not a folder";
        // The real save dialog: its folder is read and its suggestion accepted from inside its own loop; what
        // stays open after that (a refused suggestion) is dismissed, so it cannot hang the test.
        std::string shownFolder;
        bool accepted = false;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (accepted) {
                if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    modal->reject();
                return;
            }
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* fileDialog = qobject_cast<QFileDialog*>(w); fileDialog && fileDialog->isVisible()) {
                    shownFolder = fileDialog->directory().absolutePath().toStdString();
                    accepted = true;
                    // As the save button does; queued, so a box it raises does not hold this timer.
                    QMetaObject::invokeMethod(fileDialog, "accept", Qt::QueuedConnection);
                    return;
                }
        });
        answer.start(20);
        QPointer<FileDownloadDialog> dialog = StartSystemDownload(local.url("/files/tool.zip"));
        ASSERT_TRUE(WaitForEnd(dialog));
        ASSERT_TRUE(dialog);
        EXPECT_EQ(shownFolder, c.folder);
        EXPECT_EQ(dialog->state(), FileDownloadDialog::State::Done) << dialog->statusText();
        const std::string saved = c.folder + "/tool.zip";
        EXPECT_EQ(dialog->savePath(), saved);
        EXPECT_TRUE(FileContent(saved) == Body());
        std::filesystem::remove(saved);
        dialog->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }));
    }
    qputenv("HOME", oldHome);
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
}

TEST_F(FileDownloadDialogTest, ProgramEndStopsTheDownloadAndRemovesThePartialFile) {
    const std::string target = dir.file("tool.zip");
    QPointer<FileDownloadDialog> dialog = startTo(local.url("/files/slow.zip"), target);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return dialog && dialog->findChild<QLabel*>("大小标签")->text().startsWith("64.0 KB / 3.0 MB");
    }));
    ASSERT_TRUE(PartFileExists(target));
    EXPECT_EQ(ExitCodeOf([] { ExitProgram(0); }), 0);
    EXPECT_FALSE(PartFileExists(target));
    EXPECT_FALSE(Exists(target));
    gate.open();
    QTest::qWait(300); // a task left running would write on now
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    delete dialog;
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
    std::ofstream(dir.file("plain.txt")) << "a file, not a folder";
    std::string overlong; // 86 characters of 3 bytes and ".zip": 262 bytes, more than a folder takes
    for (int i = 0; i < 86; ++i)
        overlong += "长";
    overlong += ".zip";
    // The file may not grow past 1 MiB while that case runs.
    const std::string tooLarge = dir.file("large.zip");

    const struct {
        const char* name;
        std::string link;
        std::string target;
        DownloadFailure failure;
        int status;
        bool fetched; // a name or folder that cannot take the file is told before anything is fetched
    } cases[] = {
        {"no connection", "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/files/tool.zip",
         dir.file("a.zip"), DownloadFailure::NoConnection, 0, false},
        {"server error", local.url("/files/missing.zip"), dir.file("b.zip"), DownloadFailure::ServerError,
         404, false},
        {"cut short", local.url("/files/cut.zip"), dir.file("c.zip"), DownloadFailure::Interrupted, 200,
         false},
        {"folder not writable", local.url("/files/tool.zip"), unwritable, DownloadFailure::FolderNotWritable,
         0, false},
        {"folder missing", local.url("/files/tool.zip"), dir.file("gone/tool.zip"),
         DownloadFailure::FolderMissing, 0, false},
        {"a file where the folder would be", local.url("/files/tool.zip"), dir.file("plain.txt/tool.zip"),
         DownloadFailure::FolderMissing, 0, false},
        {"name too long", local.url("/files/tool.zip"), dir.file(overlong), DownloadFailure::NameTooLong, 0,
         false},
        {"file too large", local.url("/files/tool.zip"), tooLarge, DownloadFailure::FileTooLarge, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        toolRequests = 0;
        std::optional<FileSizeCap> cap;
        if (c.failure == DownloadFailure::FileTooLarge)
            cap.emplace(1 << 20);
        QPointer<FileDownloadDialog> dialog = startTo(c.link, c.target);
        ASSERT_TRUE(WaitForEnd(dialog));
        cap.reset();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->state(), FileDownloadDialog::State::Failed);
        EXPECT_EQ(dialog->failure(), c.failure);
        EXPECT_EQ(dialog->statusText(), DownloadFailureText(c.failure, c.status));
        EXPECT_EQ(toolRequests, c.fetched ? 1 : 0);
        EXPECT_FALSE(Exists(c.target));
        EXPECT_FALSE(PartFileExists(c.target));
        dialog->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }));
    }
    std::filesystem::permissions(lockedDir, std::filesystem::perms::owner_all);
}

// Errors after the download began are told by their cause too: a write on a full disk (the kernel's full
// device put in place of the partial file) and a folder moved away before the whole file is put in place.
TEST_F(FileDownloadDialogTest, ErrorsAfterTheStartAreToldByCause) {
    const std::string folder = dir.file("folder");
    const std::string moved = dir.file("moved");
    const struct {
        const char* name;
        std::function<bool(const std::string& partFile)> strike;
        DownloadFailure failure;
    } cases[] = {
        {"disk full while writing",
         [](const std::string& partFile) {
             const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
             const bool redirected = full >= 0 && RedirectWritesTo(partFile, full);
             close(full);
             return redirected;
         },
         DownloadFailure::DiskFull},
        {"folder moved away before the rename",
         [&](const std::string&) {
             std::error_code ec;
             std::filesystem::rename(folder, moved, ec);
             return !ec;
         },
         DownloadFailure::FolderMissing},
    };
    int held = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(moved);
        std::filesystem::create_directory(folder);
        const std::string target = folder + "/tool.zip";
        QPointer<FileDownloadDialog> dialog =
            startTo(local.url("/held/" + std::to_string(held) + ".zip"), target);
        ASSERT_TRUE(WaitForFirstPart(dialog));
        const std::string partFile = PartFileIn(folder);
        ASSERT_FALSE(partFile.empty());
        ASSERT_TRUE(c.strike(partFile));
        heldGates[held++].open();
        ASSERT_TRUE(WaitForEnd(dialog));
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->state(), FileDownloadDialog::State::Failed);
        EXPECT_EQ(dialog->failure(), c.failure);
        EXPECT_EQ(dialog->statusText(), DownloadFailureText(c.failure, 0));
        EXPECT_FALSE(Exists(target));
        EXPECT_EQ(PartFileIn(folder), "");
        EXPECT_EQ(PartFileIn(moved), "");
        dialog->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }));
    }
}

// A name as long as a folder takes downloads whole under that name; a longer one from the address is
// shortened to one that fits, cut between characters, its extension kept, before it is proposed.
TEST_F(FileDownloadDialogTest, LongNamesDownloadWholeAndLongerOnesAreShortened) {
    const auto repeat = [](const std::string& piece, int times) {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += piece;
        return out;
    };
    const struct {
        const char* name;
        std::string nameInAddress;
        std::string saved;
    } cases[] = {
        {"80 Chinese characters", repeat("长", 80) + ".bin", repeat("长", 80) + ".bin"},
        {"255 bytes", repeat("a", 251) + ".zip", repeat("a", 251) + ".zip"},
        // 1,000 characters: cut after 250 bytes, where a whole character ends, then the extension.
        {"1,000 characters", "a" + repeat("长", 300) + repeat("b", 695) + ".bin",
         "a" + repeat("长", 83) + ".bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string proposed;
        SetSaveLocationResponder([&](const std::string& suggested) {
            proposed = std::filesystem::path(suggested).filename().string();
            return dir.file(proposed);
        });
        QPointer<FileDownloadDialog> dialog = StartSystemDownload(local.url("/" + c.nameInAddress));
        ASSERT_TRUE(WaitForEnd(dialog));
        ASSERT_TRUE(dialog);
        EXPECT_EQ(proposed, c.saved);
        EXPECT_EQ(dialog->state(), FileDownloadDialog::State::Done) << dialog->statusText();
        EXPECT_EQ(dialog->findChild<QLabel*>("文件名标签")->text().toStdString(), "文件名：" + c.saved);
        EXPECT_TRUE(FileContent(dir.file(c.saved)) == Body());
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{c.saved});
        std::filesystem::remove(dir.file(c.saved));
        dialog->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }));
    }
}

// A write that hangs, as on a network file system, keeps a download from stopping. The end gives up on it
// and removes its partial file itself.
TEST_F(FileDownloadDialogTest, ProgramEndRemovesThePartialFilesOfDownloadsStuckInAWrite) {
    constexpr int kDownloads = 3;
    std::vector<std::string> folders;
    std::vector<QPointer<FileDownloadDialog>> dialogs;
    std::vector<std::unique_ptr<HangingPipe>> pipes;
    for (int i = 0; i < kDownloads; ++i) {
        SCOPED_TRACE(i);
        folders.push_back(dir.file("folder" + std::to_string(i)));
        std::filesystem::create_directory(folders.back());
        dialogs.push_back(
            startTo(local.url("/held/" + std::to_string(i) + ".zip"), folders.back() + "/tool.zip"));
        ASSERT_TRUE(WaitForFirstPart(dialogs.back()));
        const std::string partFile = PartFileIn(folders.back());
        ASSERT_FALSE(partFile.empty());
        pipes.push_back(std::make_unique<HangingPipe>());
        ASSERT_TRUE(RedirectWritesTo(partFile, pipes.back()->writeEnd()));
        pipes.back()->dropOwnWriteEnd();
        heldGates[i].open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return pipes.back()->hung(); }));
    }

    EXPECT_EQ(ExitCodeOf([] { ExitProgram(0); }), 0);
    for (const std::string& folder : folders)
        EXPECT_EQ(PartFileIn(folder), "") << folder;

    pipes.clear(); // the writes go on, and the downloads, told to stop, end
    for (const std::string& folder : folders)
        EXPECT_TRUE(std::filesystem::is_empty(folder)) << folder;
    for (auto& dialog : dialogs)
        delete dialog;
}

} // namespace
