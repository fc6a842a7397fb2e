// The self-update on real widgets, a real local server and real files in a temporary run folder: the
// version prompt, the progress display, the signature check at the finish and the ways out.
#include "online/ui/UpdateWindow.h"

#include "kit/ButtonEx.h"
#include "kit/EditboxEx.h"
#include "kit/LabelEx.h"
#include "kit/ProgressbarEx.h"
#include "kit/Timer.h"
#include "kit/WindowEx.h"
#include "online/UpdateInstall.h"
#include "online/UpdatePage.h"
#include "online/UpdateSignature.h"
#include "platform/Download.h"
#include "platform/Files.h"
#include "platform/TaskParam.h"
#include "platform/Text.h"
#include "platform/Threads.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Shell.h"
#include "state/Globals.h"
#include "support/FifoWatchdog.h"
#include "support/FileSizeCap.h"
#include "support/Gate.h"
#include "support/LocalServer.h"
#include "support/ProgramEnds.h"
#include "support/TempDir.h"

#include <QEvent>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <sys/stat.h>

namespace {

// Default new-build bytes: a shell script whose only command exits with status 0. The fixture
// signs it with a fresh key, so a test that changes the build must call Sign again for the
// signature to match.
const std::string kBuild = "#!/bin/sh\n# a harmless stand-in for a new build\nexit 0\n";

// Shows and hides of the watched windows, in the order they happened.
class VisibilityLog : public QObject {
  public:
    // Each entry is "show " or "hide " followed by the widget's objectName, so only named widgets
    // give readable entries.
    std::vector<std::string> events;
    void watch(QWidget* w) { w->installEventFilter(this); }
    // Records the event and returns false, so the watched widget still receives it and behaves as
    // it would without the log.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show || e->type() == QEvent::Hide)
            events.push_back((e->type() == QEvent::Show ? "show " : "hide ") + o->objectName().toStdString());
        return false;
    }
};

// One complete update environment for a single test case. Default member initialisers run in
// declaration order, so run and secret already exist when signature is computed through Sign.
// Members are destroyed in reverse order, which leaves the server, declared first, for last.
struct UpdateFixture {
    LocalServer server; // outlives the download, which may still be talking to it
    TempDir run;
    // Holds the shared update state the window reads and writes: the versions, the download
    // object, its task parameters, the total size and the backup address.
    std::unique_ptr<Globals> globals = InitGlobals();
    // A new key pair for each fixture. A signature made in one case never verifies against the key
    // handed to the window in another.
    SignatureSecretKey secret = GenerateSecretKey();
    std::string build = kBuild;
    // Signed with Sign's default comment, which names version V5.6, so most tests offer "V5.6" and
    // expect the build to pass the version check.
    std::string signature = Sign(kBuild);
    // Read by the /update.txt handler at request time. Clearing it before the prompt makes the
    // server answer 404.
    std::string page;
    std::unique_ptr<QWidget> mainWindow;
    std::unique_ptr<UpdateWindow> window;
    VisibilityLog log;

    std::mutex mutex;
    // Popped front-first by the box responder. In these tests 0 answers OK and 1 answers Cancel,
    // so {0, 0} accepts both the update question and the advice box that follows it.
    std::deque<int> answers; // answers to the boxes, in turn; OK when none is left
    // The three lists are filled by hooks that may run on the prompt's worker thread. They are
    // read only through the locked copies in seenBoxes and seenOpened, or after the work is done.
    std::vector<MessageBoxRequest> boxes;
    std::vector<std::string> opened;
    std::vector<std::string> started;

    UpdateFixture() {
        // The page names the server's own address, known only once it listens.
        page = "澄岚工具箱 "
               "更新信息\r\n下载【@SITE@/build.bin】地址\r\n更新【新版本的说明。】内容\r\n备份【@SITE@/"
               "backup.html】下载\r\n";
        // The site address is known only once the server listens, so @SITE@ is replaced per
        // request. The download link becomes server.url("") followed by "/build.bin", which is
        // what the task URL is later compared against. The text is sent GBK-encoded with a
        // matching charset.
        server.server().Get("/update.txt", [this](const httplib::Request&, httplib::Response& res) {
            if (page.empty()) {
                res.status = 404;
                return;
            }
            res.set_content(ToGbk(ReplaceAll(page, "@SITE@", server.url(""))), "text/plain; charset=gbk");
        });
        // Known content for the running executable. Tests check that it is never overwritten, and
        // that its hidden attribute is set during an update and cleared again after a refusal.
        WriteFileBytes(run.file("澄岚工具箱"), "the running build");
        // The local version. Only a remote version that is not exactly equal to this text leads to
        // the update question.
        globals->VersionText.set("V5.5");
        // Every message box is recorded before it is answered. Once the queued answers run out it
        // returns 0, so an unplanned box is accepted rather than blocking the test.
        SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            std::lock_guard lock(mutex);
            boxes.push_back(r);
            if (answers.empty())
                return 0;
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
        // Records each address and reports success, so no browser is ever opened by these tests.
        SetUrlOpener([this](const std::string& u) {
            std::lock_guard lock(mutex);
            opened.push_back(u);
            return true;
        });
        // Records the program path instead of starting it. A test restores the real start by
        // installing an empty runner.
        SetProgramRunner([this](const std::string& p) {
            std::lock_guard lock(mutex);
            started.push_back(p);
            return true;
        });
    }
    // The hooks are cleared first so no callback reaches a member being destroyed. The window goes
    // next, before the download task is destroyed that it may still be polling.
    ~UpdateFixture() {
        SetMessageBoxResponder({});
        SetUrlOpener({});
        SetProgramRunner({});
        window.reset();
        globals->UpdateDownload->DestroyTask();
        server.stop(); // before the members its handlers read go
    }
    // Writes the bytes to a scratch file in the run folder, signs them with the fixture's secret
    // key and the given trusted comment, and removes the file again. The default comment holds a
    // timestamp, a file name and version V5.6, separated by tabs.
    std::string Sign(const std::string& bytes,
                     const std::string& comment = "timestamp:1\tfile:build.bin\tversion:V5.6") {
        const std::string path = run.file("to-sign");
        WriteFileBytes(path, bytes);
        auto s = SignFile(path, secret, comment);
        RemoveFile(path);
        return *s;
    }
    // The build and its signature as the site serves them (tests may replace either first).
    void serveBuild() {
        // Both handlers read build and signature when a request arrives, so a test may still
        // replace either after this call, as long as it does so before the prompt.
        server.server().Get("/build.bin", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(build, "application/octet-stream");
        });
        server.server().Get("/build.bin.minisig", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(signature, "text/plain");
        });
    }
    // The build served in pieces as `provider` writes them, with its signature.
    void serveBuildWith(httplib::ContentProviderWithoutLength provider) {
        // Announces the whole build.size() as the length but lets provider decide what is written
        // per call; the provider's length argument is dropped. A provider returning false breaks
        // the answer off.
        server.server().Get("/build.bin", [this, provider](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(build.size(), "application/octet-stream",
                                     [provider](size_t offset, size_t, httplib::DataSink& sink) {
                                         return provider(offset, sink);
                                     });
        });
        server.server().Get("/build.bin.minisig", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(signature, "text/plain");
        });
    }
    // Five bytes at once, the rest only once `release` opens.
    void serveBuildHeldBy(Gate& release) {
        // The first call writes 5 bytes, and the next call, at offset 5, blocks on the gate. Tests
        // therefore wait for GetDoneLength() to reach 5 before acting on a running download.
        serveBuildWith([this, &release](size_t offset, httplib::DataSink& sink) {
            if (offset == 0)
                return sink.write(build.data(), 5);
            release.wait();
            return sink.write(build.data() + offset, build.size() - offset);
        });
    }
    // Builds a main window with six child pages, page1 to page6, and passes them followed by the
    // main window as the widgets to hide. The expected hide order in the swap test follows this
    // list order. The log is cleared last so it holds only events caused by the update itself.
    UpdateWindow& create(const std::string& publicKey) {
        server.start();
        mainWindow = std::make_unique<QWidget>();
        mainWindow->setObjectName("MainWindow");
        std::vector<QWidget*> hidden;
        for (int k = 1; k <= 6; ++k) {
            auto* p = new QWidget(mainWindow.get());
            p->setObjectName("page" + QString::number(k));
            hidden.push_back(p);
            log.watch(p);
        }
        hidden.push_back(mainWindow.get());
        log.watch(mainWindow.get());
        mainWindow->show();
        window = std::make_unique<UpdateWindow>();
        window->UpdateWindowOnCreated();
        // The window receives the update page URL, a site address opened on some ways out, the run
        // folder holding the executable, and the public key line, which may be empty.
        window->attach(*globals,
                       {server.url("/update.txt"), "http://www.example.org/", run.path(), publicKey}, hidden);
        log.watch(window.get());
        log.events.clear();
        return *window;
    }
    UpdateWindow& create() { return create(PublicKeyLine(secret.publicKey())); }

    // The prompt as the first fill runs it: on a worker; true once it has returned.
    std::shared_ptr<std::atomic<bool>> prompt(const std::string& remoteVersion) {
        globals->RemoteVersion.set(remoteVersion);
        auto done = std::make_shared<std::atomic<bool>>(false);
        StartThread([routine = window->promptForUpdateRoutine(), done] {
            routine();
            *done = true;
        });
        return done;
    }
    std::vector<MessageBoxRequest> seenBoxes() {
        std::lock_guard lock(mutex);
        return boxes;
    }
    std::vector<std::string> seenOpened() {
        std::lock_guard lock(mutex);
        return opened;
    }
    std::string pending() const { return run.file("澄岚工具箱x"); }
    std::string downloaded() const { return run.file("澄岚工具箱.bak"); }
    std::string executable() const { return run.file("澄岚工具箱"); }
    // Polls the state line's caption while processing events, for up to 15 seconds by default, and
    // returns false on timeout.
    bool waitForState(const std::string& state, int ms = 15000) {
        return QTest::qWaitFor([&] { return window->stateLine()->caption() == state; }, ms);
    }
    // Neither the download nor a pending build is left, and the running program stays visible.
    void expectNothingInstalled() const {
        EXPECT_FALSE(FileExists(pending()));
        EXPECT_FALSE(FileExists(downloaded()));
        EXPECT_EQ(FileAttributes(executable()), 0);
    }
};

// True only when stat succeeds and the owner's execute bit is set, so a missing file counts as not
// executable.
bool Executable(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IXUSR) != 0;
}

} // namespace

TEST(PromptForUpdate, OnlyADifferentVersionAsksAndCancelChangesNothing) {
    struct Case {
        const char* remote;
        bool asked;
    };
    // Only the exact local text "V5.5" skips the question. A different case, a trailing space or
    // an empty remote version all count as different and are asked about.
    const Case cases[] = {{"V5.5", false}, {"V5.6", true},  {"V5.4", true},
                          {"v5.5", true},  {"V5.5 ", true}, {"", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("remote \"") + c.remote + "\"");
        UpdateFixture f;
        UpdateWindow& w = f.create();
        // Cancel at the question. No second box is expected, and nothing else may change.
        f.answers = {1}; // Cancel at the question
        auto done = f.prompt(c.remote);
        ASSERT_TRUE(QTest::qWaitFor([&] { return done->load(); }, 10000));
        const auto boxes = f.seenBoxes();
        if (!c.asked) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, std::string("发现新版本") + c.remote + "是否更新？");
            EXPECT_EQ(boxes[0].title, "更新提示：");
            // buttons 1 offers OK and Cancel, matching the 0/1 answers. The advice box later uses
            // 0.
            EXPECT_EQ(boxes[0].buttons, 1);
            EXPECT_EQ(boxes[0].icon, kIconNone);
            EXPECT_FALSE(boxes[0].owned) << "a box of the worker leaves the main window usable";
        }
        // A short pause lets any queued UI work run before checking that no notes file, window
        // change or show/hide event appeared.
        QTest::qWait(50);
        EXPECT_FALSE(FileExists(f.run.file("澄岚工具箱更新说明.txt")));
        EXPECT_TRUE(f.mainWindow->isVisible());
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(f.log.events.empty());
        EXPECT_EQ(FileAttributes(f.executable()), 0);
    }
}

TEST(PromptForUpdate, OkWritesTheNotesAndSwapsTheWindowsInOrder) {
    // Declared before the fixture so it outlives the server, whose /build.bin handler blocks on it
    // until the end of the test.
    Gate release; // the download waits, so the progress display is seen running
    UpdateFixture f;
    f.server.server().Get("/build.bin", [&](const httplib::Request&, httplib::Response& res) {
        release.wait();
        res.status = 404;
    });
    UpdateWindow& w = f.create();
    // The first 0 accepts the update question, the second closes the advice box about antivirus
    // software.
    f.answers = {0, 0};
    auto done = f.prompt("V5.6");
    ASSERT_TRUE(QTest::qWaitFor([&] { return done->load(); }, 10000));
    const auto boxes = f.seenBoxes();
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "如果杀毒软件提示拦截，请点击允许。\r\n如更新失败，请手动进入官网下载最新版！");
    EXPECT_EQ(boxes[1].title, "温馨提示：");
    EXPECT_EQ(boxes[1].buttons, 0);
    // The notes file beside the executable is written with the site's host name only.
    EXPECT_EQ(ReadFileBytes(f.run.file("澄岚工具箱更新说明.txt")), UpdateNotesText("www.example.org"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.mainWindow->isVisible(); }, 10000));
    EXPECT_TRUE(w.isVisible());
    // The update window is shown before anything is hidden, then the pages in the order create
    // passed them, then the main window, so the screen never goes empty between the two.
    const std::vector<std::string> expected = {"show UpdateWindow", "hide page1",     "hide page2",
                                               "hide page3",        "hide page4",     "hide page5",
                                               "hide page6",        "hide MainWindow"};
    EXPECT_EQ(f.log.events, expected);
    // BlockSize reaching 10240 shows the task parameters have been filled, i.e. the download was
    // started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.globals->UpdateTaskParam->BlockSize == 10240; }, 10000));
    // The period reaches the window through its event queue, which the wait above may not have run yet.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.progressTimer()->period() == 1000; }, 10000))
        << "the progress display runs while the download goes on";
    // Lets the held handler answer 404 so the server can stop when the fixture goes.
    release.open();
}

TEST(SelfUpdate, SignedBuildIsInstalledAndStarted) {
    UpdateFixture f;
    f.serveBuild();
    UpdateWindow& w = f.create();
    // A stale download left under the .bak name. The check below shows it is replaced by this
    // download, not installed.
    WriteFileBytes(f.downloaded(), "left by an earlier run");
    f.answers = {0, 0};
    f.prompt("V5.6");
    ASSERT_TRUE(f.waitForState("更新完成！"));

    // The task as the update sets it.
    const TaskParam& p = *f.globals->UpdateTaskParam;
    // The full task configuration the update uses: direction, URL, stop wait, five connections,
    // the .bak target and the three timeouts in milliseconds.
    EXPECT_EQ(p.Direction, 4096);
    EXPECT_EQ(p.Url, f.server.url("/build.bin"));
    EXPECT_EQ(p.StopWait, 1000);
    EXPECT_EQ(p.Connections, 5);
    EXPECT_EQ(p.LocalFile, f.downloaded());
    EXPECT_EQ(p.ConnectTimeout, 5000);
    EXPECT_EQ(p.SendTimeout, 5000);
    EXPECT_EQ(p.ReceiveTimeout, 10000);
    EXPECT_EQ(p.BlockSize, 10240);
    EXPECT_TRUE(p.EventRoutine);
    // The total comes from the announced length, here kBuild's byte count.
    EXPECT_EQ(f.globals->UpdateTotalSize, static_cast<double>(f.build.size()));
    EXPECT_EQ(f.globals->BackupDownloadUrl.get(), f.server.url("/backup.html"));

    // The finished state.
    EXPECT_EQ(w.mainButton()->caption(), "完成");
    EXPECT_EQ(w.progressBar()->position(), 100);
    EXPECT_EQ(w.percentLine()->caption(), "总进度：100%");
    EXPECT_EQ(w.progressTimer()->period(), 0);
    EXPECT_EQ(w.notes()->content(), "新版本的说明。");
    // After a pass, the verified copy sits under the executable's name plus "x", with the execute
    // bit set and visible. The .bak is gone, and the running executable is hidden but unchanged.
    EXPECT_EQ(ReadFileBytes(f.pending()), f.build) << "the download, not the earlier .bak";
    EXPECT_TRUE(Executable(f.pending()));
    EXPECT_FALSE(FileExists(f.downloaded()));
    EXPECT_EQ(FileAttributes(f.pending()), 0);
    EXPECT_EQ(FileAttributes(f.executable()), kHiddenAttribute);
    EXPECT_EQ(ReadFileBytes(f.executable()), "the running build");

    // A tick that was already on its way changes nothing.
    w.UpdateWindowOnProgressTimer();
    EXPECT_EQ(w.progressBar()->position(), 100);
    EXPECT_EQ(w.percentLine()->caption(), "总进度：100%");

    // "完成": the advice, the new build started, the end.
    const size_t before = f.seenBoxes().size();
    // The finished main button shows one more advice box, starts the pending file through the
    // runner and ends with exit code 0.
    EXPECT_EQ(ExitCodeOf([&] { w.UpdateWindowOnMainButton(); }), 0);
    ASSERT_EQ(f.seenBoxes().size(), before + 1);
    EXPECT_EQ(f.seenBoxes().back().text, "如杀毒软件拦截,请点击允许即可！");
    EXPECT_EQ(f.seenBoxes().back().buttons, 0);
    EXPECT_EQ(f.started, std::vector<std::string>{f.pending()});
}

TEST(SelfUpdate, TheNewBuildRunsAndTakesTheOldPlace) {
    UpdateFixture f;
    // A harmless signed script that does what a new build does at its start: take the old file's place.
    f.build =
        "#!/bin/sh\ndir=$(dirname \"$0\")\nmv -f \"$dir/澄岚工具箱x\" \"$dir/澄岚工具箱\"\necho started > "
        "\"$dir/started.txt\"\n";
    // Re-signed because the build bytes changed after the fixture signed kBuild.
    f.signature = f.Sign(f.build);
    f.serveBuild();
    UpdateWindow& w = f.create();
    f.answers = {0, 0};
    f.prompt("V5.6");
    ASSERT_TRUE(f.waitForState("更新完成！"));
    // Clearing the runner hook makes the main button really start the pending file.
    SetProgramRunner({}); // the real start
    EXPECT_EQ(ExitCodeOf([&] { w.UpdateWindowOnMainButton(); }), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return FileExists(f.run.file("started.txt")); }, 10000));
    EXPECT_EQ(ReadFileBytes(f.executable()), f.build);
    EXPECT_FALSE(FileExists(f.pending()));
}

TEST(SelfUpdate, ABuildThatCannotBeVerifiedIsNeverInstalled) {
    struct Case {
        const char* name;
        std::function<void(UpdateFixture&)> arrange;
        InstallResult expected;
        bool keyed = true;
    };
    const Case cases[] = {
        {"tampered", [](UpdateFixture& f) { f.build[10] ^= 1; }, InstallResult::BadSignature},
        {"truncated file", [](UpdateFixture& f) { f.build.resize(f.build.size() / 2); },
         InstallResult::BadSignature},
        {"wrong key",
         [](UpdateFixture& f) {
             // A new key signs the build, but the public key line was taken from the old key
             // before arrange ran, so the window still holds the old key.
             f.secret = GenerateSecretKey();
             f.signature = f.Sign(f.build);
         },
         InstallResult::BadSignature},
        {"trusted comment altered",
         [](UpdateFixture& f) {
             // Replacing the 11 characters of "timestamp:1" keeps the signature's layout but
             // changes the trusted comment it covers.
             const size_t at = f.signature.find("timestamp:1");
             f.signature.replace(at, 11, "timestamp:2");
         },
         InstallResult::BadSignature},
        {"malformed signature", [](UpdateFixture& f) { f.signature = "not a signature\n"; },
         InstallResult::BadSignature},
        {"unsigned", [](UpdateFixture& f) { f.signature.clear(); }, InstallResult::NoSignature},
        {"no key in this build", [](UpdateFixture&) {}, InstallResult::NoKey, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateFixture f;
        // Taken before arrange, so the wrong key case still hands the window the original public
        // key. An empty line means the window has no key at all.
        const std::string publicKey = c.keyed ? PublicKeyLine(f.secret.publicKey()) : "";
        c.arrange(f);
        // For the unsigned case only the build route is registered, so the signature request finds
        // no handler.
        if (f.signature.empty()) {
            f.server.server().Get("/build.bin", [&f](const httplib::Request&, httplib::Response& res) {
                res.set_content(f.build, "application/octet-stream");
            });
        } else {
            f.serveBuild();
        }
        UpdateWindow& w = f.create(publicKey);
        f.answers = {0, 0};
        f.prompt("V5.6");
        ASSERT_TRUE(f.waitForState("校验失败！"));
        EXPECT_EQ(w.notes()->content(), InstallRefusalText(c.expected));
        EXPECT_FALSE(FileExists(f.pending())) << "nothing renamed";
        EXPECT_FALSE(FileExists(f.downloaded())) << "the download removed";
        EXPECT_EQ(ReadFileBytes(f.executable()), "the running build");
        EXPECT_EQ(FileAttributes(f.executable()), 0) << "the running build is visible again";
        EXPECT_EQ(w.mainButton()->caption(), "关闭");
        EXPECT_EQ(w.progressTimer()->period(), 0);
        // After a refusal the backup button is shown, and clicking it opens the backup address
        // read from the update page.
        EXPECT_TRUE(w.backupButton()->isVisible());
        EXPECT_EQ(f.globals->BackupDownloadUrl.get(), f.server.url("/backup.html"));
        QTest::mouseClick(w.backupButton(), Qt::LeftButton);
        EXPECT_EQ(f.seenOpened(), std::vector<std::string>{f.server.url("/backup.html")});
    }
}

TEST(SelfUpdate, ABrokenOffDownloadIsNeverInstalled) {
    UpdateFixture f;
    // The answer announces the whole length and breaks off half-way; an older .bak is already there.
    f.serveBuildWith([&f](size_t offset, httplib::DataSink& sink) {
        if (offset > 0)
            return false;
        return sink.write(f.build.data(), f.build.size() / 2);
    });
    // Even a whole, validly signed file already under the .bak name must not be taken for this
    // broken download.
    WriteFileBytes(f.downloaded(), f.build); // whole and validly signed, but not this download's
    UpdateWindow& w = f.create();
    f.answers = {0, 0};
    f.prompt("V5.6");
    ASSERT_TRUE(f.waitForState("校验失败！"));
    EXPECT_EQ(w.notes()->content(), InstallRefusalText(InstallResult::Incomplete));
    f.expectNothingInstalled();
}

TEST(SelfUpdate, AfterARefusalTheWindowClosesBackToTheMainWindow) {
    struct Way {
        const char* name;
        std::function<void(UpdateWindow&)> take;
    };
    const Way ways[] = {
        {"按钮1", [](UpdateWindow& w) { QTest::mouseClick(w.mainButton(), Qt::LeftButton); }},
        {"the frame's close button",
         [](UpdateWindow& w) {
             // Caption button 3 of the frame is the close button, as the caption test also
             // assumes.
             auto* frame = w.findChild<WindowEx*>("窗口EX1");
             QTest::mouseClick(frame, Qt::LeftButton, {}, frame->captionButtonRect(3).center());
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        UpdateFixture f;
        f.signature.clear(); // nothing beside the build: refused
        f.server.server().Get("/build.bin", [&f](const httplib::Request&, httplib::Response& res) {
            res.set_content(f.build, "application/octet-stream");
        });
        UpdateWindow& w = f.create();
        // The main window showed its home page when the question came.
        for (const char* page : {"page2", "page3", "page4", "page5", "page6"})
            f.mainWindow->findChild<QWidget*>(page)->hide();
        f.answers = {0, 0};
        f.prompt("V5.6");
        ASSERT_TRUE(f.waitForState("校验失败！"));
        ASSERT_FALSE(f.mainWindow->isVisible());
        EXPECT_EQ(w.mainButton()->caption(), "关闭");

        const size_t boxes = f.seenBoxes().size();
        // The test's message reads -1 as the program going on, unlike the 0 returned on the paths
        // that end it.
        EXPECT_EQ(ExitCodeOf([&] { way.take(w); }), -1) << "the program goes on";
        // Closing after a refusal asks nothing, because no download is running.
        EXPECT_EQ(f.seenBoxes().size(), boxes) << "no question about a download";
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(f.mainWindow->isVisible());
        EXPECT_TRUE(f.mainWindow->findChild<QWidget*>("page1")->isVisible());
        EXPECT_FALSE(f.mainWindow->findChild<QWidget*>("page2")->isVisible());
        EXPECT_TRUE(f.seenOpened().empty());
        EXPECT_EQ(FileAttributes(f.executable()), 0);
        EXPECT_FALSE(FileExists(f.pending()));
    }
}

TEST(SelfUpdate, AnUnreadableUpdatePageLeavesTheNotesEmptyAndSaysSo) {
    struct Case {
        const char* name;
        std::function<void(UpdateFixture&)> serve;
    };
    const Case cases[] = {
        {"not served", [](UpdateFixture& f) { f.page.clear(); }},
        {"no update information", [](UpdateFixture& f) { f.page = "<html>维护中</html>"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateFixture f;
        c.serve(f);
        UpdateWindow& w = f.create();
        f.answers = {0, 0};
        f.prompt("V5.6");
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.mainButton()->caption() == "关闭"; }, 15000));
        QTest::qWait(50);
        EXPECT_EQ(w.notes()->toPlainText(), "");
        LabelEx* state = w.stateLine();
        EXPECT_EQ(state->caption(), "信息读取失败");
        // The failure caption must fit the label's width in its own font, so it is not cut short.
        EXPECT_LE(QFontMetrics(state->font()).horizontalAdvance(QString::fromStdString(state->caption())),
                  state->width())
            << "shown whole, not elided";
        EXPECT_EQ(w.progressTimer()->period(), 0);
    }
}

TEST(SelfUpdate, EveryRefusalShowsOnlyWholeLinesInItsBox) {
    // All eight refusal kinds are shown directly through showRefusal, without a download, and each
    // text must be long enough to need scrolling.
    const InstallResult refusals[] = {InstallResult::Incomplete,  InstallResult::NoKey,
                                      InstallResult::NoSignature, InstallResult::BadSignature,
                                      InstallResult::Unreadable,  InstallResult::NoSpace,
                                      InstallResult::NotSaved,    InstallResult::NotRenamed};
    UpdateFixture f;
    UpdateWindow& w = f.create();
    w.show();
    EditboxEx* box = w.notes();
    QScrollBar* scroll = box->verticalScrollBar();
    for (InstallResult refusal : refusals) {
        const std::string text = InstallRefusalText(refusal);
        SCOPED_TRACE(text);
        w.showRefusal(InstallRefusalState(refusal), text);
        QCoreApplication::processEvents();
        ASSERT_GT(scroll->maximum(), 0) << "longer than the box: the test scrolls through it";
        const int seen = box->viewport()->height();
        int shownLines = 0;
        // At every scroll position, each layout line that reaches into the viewport must lie
        // wholly inside it, within one pixel, and be no wider than the viewport.
        for (int step = scroll->minimum(); step <= scroll->maximum(); ++step) {
            scroll->setValue(step);
            // Every laid-out line that shows in the box shows its glyphs from top to bottom (a pixel of
            // rounding aside) and ends inside it.
            for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
                const QTextLayout* layout = block.layout();
                for (int i = 0; i < layout->lineCount(); ++i) {
                    const QTextLine line = layout->lineAt(i);
                    QTextCursor at(block);
                    at.setPosition(block.position() + line.textStart());
                    const qreal top = box->cursorRect(at).top();
                    // The line's pixel bottom is its top plus ascent and descent. Lines wholly
                    // above 1 or below the viewport height minus 1 are skipped as not shown.
                    const qreal bottom = top + line.ascent() + line.descent();
                    if (bottom <= 1.0 || top >= seen - 1.0)
                        continue;
                    ++shownLines;
                    SCOPED_TRACE("line " + std::to_string(i) + " at step " + std::to_string(step));
                    EXPECT_GE(top, -1.0);
                    EXPECT_LE(bottom, seen + 1.0);
                    EXPECT_LE(line.naturalTextWidth(), box->viewport()->width());
                }
            }
        }
        EXPECT_GT(shownLines, 0);
    }
}

TEST(UpdateWindowLook, OnlyTheMinimiseAndCloseButtonsShowInTheCaption) {
    UpdateFixture f;
    UpdateWindow& w = f.create();
    auto* frame = w.findChild<WindowEx*>("窗口EX1");
    // The grabbed image is compared in window coordinates, so the close button's rectangle is
    // moved by the frame's position.
    const QImage shot = w.grab().toImage();
    // The caption buttons stand right to left from the close button; their glyphs are white strokes on
    // the frame's blue.
    const QRect close = frame->captionButtonRect(3).translated(frame->pos());
    struct Place {
        const char* name;
        int fromClose;
        bool drawn;
    };
    const Place places[] = {{"close", 0, true}, {"minimise", 1, true}, {"skin", 2, false}};
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        // Each place sits one button width further left. fromClose 2 gives the rectangle two
        // widths left of close, where nothing may be drawn.
        const QRect box = close.translated(-p.fromClose * close.width(), 0);
        int glyph = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                // White strokes have a high red component and the blue background a low one, so
                // counting pixels above 150 tells drawn glyphs from empty caption.
                glyph += shot.pixelColor(x, y).red() > 150; // the blue's red stays below 80
            }
        EXPECT_EQ(glyph > 0, p.drawn);
    }
}

TEST(SelfUpdate, ProgressFollowsTheBytesWrittenAndEndsOnTheFinish) {
    // Declared before the fixture so the gates outlive the server's handlers that block on them.
    Gate quarter, half; // outlive the fixture's server, whose handlers wait on them
    UpdateFixture f;
    f.build = std::string(8000, 'b');
    f.signature = f.Sign(f.build);
    f.serveBuildWith([&](size_t offset, httplib::DataSink& sink) {
        if (offset == 0)
            return sink.write(f.build.data(), 1000); // 12.5 %
        if (offset == 1000) {
            quarter.wait();
            // Writes 3000 more bytes of the same character, bringing the done length to 4000,
            // which is 50 %.
            return sink.write(f.build.data(), 3000); // 50 %
        }
        half.wait();
        return sink.write(f.build.data(), f.build.size() - offset);
    });
    UpdateWindow& w = f.create();
    Download& d = *f.globals->UpdateDownload;

    // Before the task: nothing known, the bar shows 0.
    w.UpdateWindowOnProgressTimer();
    EXPECT_EQ(w.progressBar()->position(), 0);
    EXPECT_EQ(w.percentLine()->caption(), "总进度：0%");

    f.answers = {0, 0};
    f.prompt("V5.6");
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.GetDoneLength() == 1000; }, 10000));
    // The timer itself ticks every second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.percentLine()->caption() == "总进度：13%"; }, 5000));
    EXPECT_EQ(w.progressBar()->position(), 13);

    quarter.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.GetDoneLength() == 4000; }, 10000));
    w.UpdateWindowOnProgressTimer();
    EXPECT_EQ(w.progressBar()->position(), 50);
    EXPECT_EQ(w.percentLine()->caption(), "总进度：50%");

    // More bytes than announced never show more than 100.
    std::atomic_ref<double>(f.globals->UpdateTotalSize).store(3000.0);
    w.UpdateWindowOnProgressTimer();
    EXPECT_EQ(w.progressBar()->position(), 100);
    EXPECT_EQ(w.percentLine()->caption(), "总进度：100%");
    std::atomic_ref<double>(f.globals->UpdateTotalSize).store(8000.0);

    half.open();
    ASSERT_TRUE(f.waitForState("更新完成！"));
    EXPECT_EQ(w.progressBar()->position(), 100);
    EXPECT_EQ(w.percentLine()->caption(), "总进度：100%");
    // With 8000 done, a total of 16000 gives 50 %. Any tick after the finish that still computed
    // would therefore show a changed value.
    std::atomic_ref<double>(f.globals->UpdateTotalSize).store(16000.0); // a late tick would now show 50
    w.UpdateWindowOnProgressTimer();
    // Longer than the timer's 1000 ms period, so a still-running timer would have ticked before
    // the checks.
    QTest::qWait(1200);
    EXPECT_EQ(w.progressBar()->position(), 100);
    EXPECT_EQ(w.percentLine()->caption(), "总进度：100%");
}

TEST(SelfUpdate, BeforeTheTotalIsKnownTicksShowZero) {
    Gate more;
    UpdateFixture f;
    // Chunked: no length is announced, so the total comes only at the end.
    f.server.server().Get("/build.bin", [&](const httplib::Request&, httplib::Response& res) {
        // Chunked transfer announces no length. Ten bytes come first, the rest once the gate
        // opens, and then the stream is closed with done().
        res.set_chunked_content_provider("application/octet-stream",
                                         [&](size_t offset, httplib::DataSink& sink) {
                                             if (offset == 0)
                                                 return sink.write(f.build.data(), 10);
                                             more.wait();
                                             sink.write(f.build.data() + offset, f.build.size() - offset);
                                             sink.done();
                                             return true;
                                         });
    });
    f.server.server().Get("/build.bin.minisig", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(f.signature, "text/plain");
    });
    UpdateWindow& w = f.create();
    f.answers = {0, 0};
    f.prompt("V5.6");
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.globals->UpdateDownload->GetDoneLength() == 10; }, 10000));
    // Done length 10 with no total known yet must still display 0 %.
    w.UpdateWindowOnProgressTimer();
    EXPECT_EQ(w.progressBar()->position(), 0);
    EXPECT_EQ(w.percentLine()->caption(), "总进度：0%");
    more.open();
    ASSERT_TRUE(f.waitForState("更新完成！"));
    EXPECT_EQ(ReadFileBytes(f.pending()), f.build);
}

TEST(SelfUpdate, MainButtonAndClosingInEachState) {
    Gate release;
    UpdateFixture f;
    f.serveBuildHeldBy(release);
    UpdateWindow& w = f.create();

    // Before the page is read, the backup button opens an empty address: nothing.
    QTest::mouseClick(w.backupButton(), Qt::LeftButton);
    EXPECT_TRUE(f.seenOpened().empty());

    f.answers = {0, 0};
    f.prompt("V5.6");
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.globals->UpdateDownload->GetDoneLength() == 5; }, 10000));

    // "取消", then Cancel in the confirmation: the download goes on and the window stays.
    f.answers = {1};
    QTest::mouseClick(w.mainButton(), Qt::LeftButton);
    EXPECT_EQ(f.seenBoxes().back().text,
              "正在更新,是否停止？\r\n\r\n点击[确定],停止下载\r\n点击[取消],继续下载");
    EXPECT_EQ(f.seenBoxes().back().buttons, 1);
    EXPECT_EQ(f.seenBoxes().back().title, "温馨提示：");
    // Closing, then Cancel: the window stays open and nothing else changes.
    f.answers = {1};
    w.close();
    EXPECT_EQ(f.seenBoxes().back().text, "退出后工具箱可能会更新失败,确认退出？");
    EXPECT_TRUE(w.isVisible());
    // The running executable stays hidden while the download is still going.
    EXPECT_EQ(FileAttributes(f.executable()), kHiddenAttribute);

    // Any other caption does nothing.
    const size_t boxes = f.seenBoxes().size();
    // Any caption other than the window's known ones makes the main button do nothing and show no
    // box. The original caption is put back before the download finishes.
    w.mainButton()->setCaption("别的");
    w.UpdateWindowOnMainButton();
    EXPECT_EQ(f.seenBoxes().size(), boxes);
    w.mainButton()->setCaption("取消");

    release.open();
    ASSERT_TRUE(f.waitForState("更新完成！"));
    ASSERT_TRUE(FileExists(f.pending()));

    // Closing after the finish and confirming discards the finished build.
    f.answers = {0};
    EXPECT_EQ(ExitCodeOf([&] { w.UpdateWindowOnClosing(); }), 0);
    f.expectNothingInstalled();
    EXPECT_EQ(f.seenOpened(), std::vector<std::string>{"http://www.example.org/"});
}

TEST(SelfUpdate, CancelWhileDownloadingStopsItAndLeavesNoBuild) {
    Gate release;
    UpdateFixture f;
    f.serveBuildHeldBy(release);
    UpdateWindow& w = f.create();
    f.answers = {0, 0};
    f.prompt("V5.6");
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.globals->UpdateDownload->GetDoneLength() == 5; }, 10000));
    // OK in the stop confirmation ends the download with exit code 0. The gate is then opened, and
    // a short wait follows, so any late bytes would show up in the file checks.
    f.answers = {0};
    EXPECT_EQ(ExitCodeOf([&] { w.UpdateWindowOnMainButton(); }), 0);
    release.open();
    QTest::qWait(300);
    f.expectNothingInstalled();
    EXPECT_EQ(ReadFileBytes(f.executable()), "the running build");
    EXPECT_EQ(f.seenOpened(), std::vector<std::string>{"http://www.example.org/"});
}

TEST(SelfUpdate, OnlyABuildSignedAsTheOfferedVersionIsInstalled) {
    struct Case {
        const char* offered;
        const char* comment;
        bool installed;
    };
    const Case cases[] = {
        {"V5.6", "timestamp:1 version:V5.6", true},
        {"V5.6", "version:V5.6", true},
        {"V5.6", "timestamp:1\tfile:build.bin\tversion:V5.4",
         false},                                        // an older signed build served in its place
        {"V5.6", "timestamp:1\tfile:build.bin", false}, // names no version
        {"V5.6", "version:V5.6 version:V5.4", false},
        {"V5.6", "version:V5.6x", false},
        {"V5.6", "myversion:V5.6", false},
        // The version runs to the next tab or the comment's end, so it may hold spaces.
        {"V5.6 正式版", "timestamp:1\tfile:build.bin\tversion:V5.6 正式版", true},
        {"V5.6 正式版", "version:V5.6 正式版\tfile:build.bin", true},
        {"V5.6 正式版", "timestamp:1 version:V5.6 正式版", true},
        {"V5.6 正式版", "timestamp:1\tversion:V5.6", false},
        {"V5.6", "timestamp:1\tversion:V5.6 正式版", false},
        {"V5.6", "version:V5.6 file:build.bin", false},
        {"V5.6 正式版", "version:V5.6 正式版 version:V5.4", false},
        {"V5.6 正式版", "version:V5.6  正式版", false},
        {"V5.6 正式版", "file:版本 version:V5.6 正式版\tversion:V5.6 正式版", false},
        {"", "timestamp:1\tversion:", false}, // an empty offer never matches
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("offered \"") + c.offered + "\", signed \"" + c.comment + "\"");
        UpdateFixture f;
        f.signature = f.Sign(f.build, c.comment);
        f.serveBuild();
        UpdateWindow& w = f.create();
        f.answers = {0, 0};
        f.prompt(c.offered);
        if (c.installed) {
            ASSERT_TRUE(f.waitForState("更新完成！"));
            EXPECT_EQ(ReadFileBytes(f.pending()), f.build);
            continue;
        }
        ASSERT_TRUE(f.waitForState("校验失败！"));
        EXPECT_EQ(w.notes()->content(), InstallRefusalText(InstallResult::WrongVersion));
        f.expectNothingInstalled();
    }
}

TEST(SelfUpdate, ABuildThatCannotBeStoredOrPlacedSaysWhichAndInstallsNothing) {
    struct Case {
        const char* name;
        std::function<void(UpdateFixture&)> arrange;
        InstallResult expected;
        const char* reason;
    };
    std::mutex capMutex;
    std::optional<FileSizeCap> cap;
    // Guards cap, which the signature handler sets on the server thread while the test body clears
    // it.
    const Case cases[] = {
        // Once the download is whole, when its signature is fetched, no file may grow past half the build:
        // the private copy that is checked and installed cannot be written.
        {"no room for the copy",
         [&](UpdateFixture& f) {
             f.server.server().Get("/build.bin", [&f](const httplib::Request&, httplib::Response& res) {
                 res.set_content(f.build, "application/octet-stream");
             });
             f.server.server().Get("/build.bin.minisig",
                                   [&](const httplib::Request&, httplib::Response& res) {
                                       std::lock_guard lock(capMutex);
                                       // Half of the 256 KiB build, 128 KiB, is set as the limit
                                       // at the moment the signature is fetched, after the
                                       // download is whole.
                                       cap.emplace(f.build.size() / 2);
                                       res.set_content(f.signature, "text/plain");
                                   });
         },
         InstallResult::NoSpace, "没有足够的空间保存新版本。"},
        {"the pending name held by a folder",
         [](UpdateFixture& f) {
             // A folder takes the pending name, so a verified build cannot be moved there.
             ASSERT_TRUE(MakeDirectory(f.pending()));
             f.serveBuild();
         },
         InstallResult::NotRenamed, "校验通过的新版本文件无法就位。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateFixture f;
        f.build = std::string(256 * 1024, 'b');
        f.signature = f.Sign(f.build);
        c.arrange(f);
        UpdateWindow& w = f.create();
        f.answers = {0, 0};
        f.prompt("V5.6");
        // The wait result is kept and the cap dropped before asserting, so a failed wait cannot
        // leave the size limit in place.
        const bool refused = f.waitForState("更新失败！");
        {
            std::lock_guard lock(capMutex);
            cap.reset();
        }
        ASSERT_TRUE(refused) << w.stateLine()->caption();
        const std::string text = w.notes()->content();
        EXPECT_EQ(text, InstallRefusalText(c.expected));
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_EQ(w.mainButton()->caption(), "关闭");
        EXPECT_FALSE(FileExists(f.downloaded()));
        EXPECT_EQ(ReadFileBytes(f.executable()), "the running build");
        EXPECT_EQ(FileAttributes(f.executable()), 0);
        // In both cases nothing readable is left under the pending name.
        EXPECT_EQ(ReadFileBytes(f.pending()), "") << "nothing placed under the pending name";
    }
}

TEST(SelfUpdate, AFifoUnderTheDownloadsNameIsRefusedNotWaitedOn) {
    UpdateFixture f;
    f.server.server().Get("/build.bin", [&f](const httplib::Request&, httplib::Response& res) {
        res.set_content(f.build, "application/octet-stream");
    });
    // The signature is read once the download has its name; by then a FIFO has taken that name.
    f.server.server().Get("/build.bin.minisig", [&f](const httplib::Request&, httplib::Response& res) {
        ::unlink(f.downloaded().c_str());
        ::mkfifo(f.downloaded().c_str(), 0600);
        res.set_content(f.signature, "text/plain");
    });
    // Set up over the download's path with a 20 second limit, while the test expects the FIFO to
    // be refused as unreadable rather than waited on.
    FifoWatchdog watchdog(f.downloaded(), std::chrono::seconds(20));
    UpdateWindow& w = f.create();
    f.answers = {0, 0};
    f.prompt("V5.6");
    ASSERT_TRUE(f.waitForState("校验失败！"));
    EXPECT_EQ(w.notes()->content(), InstallRefusalText(InstallResult::Unreadable));
    f.expectNothingInstalled();
}
