/*
 * Tests the platform layer's window-thread hand-off, program end, message boxes, named guards, web
 * address opening and window enumeration inside a running Qt application. Workers started with
 * StartThread send work to the window thread through OnWindowThread or OnWindowThreadAndWait. The
 * test thread waits with QTRY macros or qWaitFor, which keep the event loop turning so those
 * queued calls can run. Tests that install a hook (process ender, exit routine, message-box
 * responder, URL opener) reset it with an empty function before returning. The first guard test
 * holds a guard in a forked child and reports back through a pipe.
 */
#include "platform/Files.h"
#include "platform/NamedGuard.h"
#include "platform/Threads.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProgramEnd.h"
#include "platform/ui/Shell.h"
#include "platform/ui/TopLevelWindows.h"
#include "support/ProgramEnds.h"
#include "support/TempDir.h"

#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

TEST(WindowThread, WorkerChangesArriveInOrderOnTheWindowThread) {
    std::vector<int> seen;
    // Each of the 50 queued calls ANDs its own check into this flag, so a single call off the
    // window thread leaves it false.
    std::atomic<bool> allOnWindowThread{true};
    std::atomic<int> answer{0};
    StartThread([&] {
        for (int i = 0; i < 50; ++i)
            OnWindowThread([&, i] {
                allOnWindowThread = allOnWindowThread && IsWindowThread();
                seen.push_back(i);
            });
        // This waiting call is queued after the 50 posts. It yields 1050 (50 + 1000) only if all
        // of them have already run on the window thread.
        answer = OnWindowThreadAndWait([&] { return static_cast<int>(seen.size()) + 1000; });
    });
    // Polling spins this thread's event loop, which is what runs the worker's queued calls; it
    // gives up after 10000 ms.
    QTRY_COMPARE_WITH_TIMEOUT(answer.load(), 1050, 10000);
    ASSERT_EQ(seen.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(seen[i], i);
    EXPECT_TRUE(allOnWindowThread);
}

// A worker rewrites the text without pause while this thread reads it 20000 times; every read must
// be one whole value.
TEST(WindowThread, SharedTextGivesWholeValues) {
    SharedText text;
    std::atomic<bool> stop{false}, done{false};
    // The worker alternates a 1000-letter string of 'a' with a 10-letter string of 'b', so a torn
    // read would show a length or letter mix matching neither.
    StartThread([&] {
        for (int i = 0; !stop; ++i)
            text.set(i % 2 ? std::string(1000, 'a') : std::string(10, 'b'));
        done = true;
    });
    for (int i = 0; i < 20000; ++i) {
        const std::string v = text.get();
        // Empty is allowed because the first get can come before the worker's first set.
        ASSERT_TRUE(v.empty() || v == std::string(1000, 'a') || v == std::string(10, 'b'));
    }
    stop = true;
    // The worker's lambda holds text, stop and done by reference, so this waits until it has left
    // its loop before they go out of scope.
    while (!done)
        QThread::yieldCurrentThread();
}

TEST(ProgramEnd, ExitRoutineRunsOnceAndTheCallerNeverResumes) {
    int routineRuns = 0;
    std::vector<int> codes;
    // Called before registering, so the run count below concerns only the routine registered here.
    ResetExitRoutineForTests();
    RegisterExitRoutine([&] { ++routineRuns; });
    // Throwing ProgramEnded unwinds ExitProgram back into this test instead of ending the process;
    // that is what lets the test see that the caller never resumes.
    SetProcessEnder([&](int code) {
        codes.push_back(code);
        throw ProgramEnded{code};
    });
    bool resumed = false;
    try {
        ExitProgram(0);
        resumed = true;
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.code, 0);
    }
    EXPECT_FALSE(resumed);

    // An end asked on a worker is carried out by the window thread; the worker stays parked.
    SetProcessEnder([&](int code) { codes.push_back(code); });
    std::atomic<bool> workerResumed{false};
    StartThread([&] {
        ExitProgram(3);
        workerResumed = true;
    });
    // The worker's ExitProgram(3) is carried out on the window thread, adding the second code
    // while this thread polls.
    QTRY_COMPARE_WITH_TIMEOUT(codes.size(), size_t{2}, 10000);
    EXPECT_EQ(codes[1], 3);
    // Two ends were asked for, yet the exit routine ran once.
    EXPECT_EQ(routineRuns, 1);
    // Gives the parked worker 50 ms in which it could have resumed.
    QTest::qWait(50);
    EXPECT_FALSE(workerResumed);
    // Both hooks are cleared, so nothing later calls lambdas whose captured locals are gone.
    SetProcessEnder({});
    RegisterExitRoutine({});
}

TEST(MessageBoxes, BoxFromAWorkerHasNoOwnerAndTheWorkerGetsTheAnswer) {
    std::vector<MessageBoxRequest> requests;
    // With a responder set, each request is recorded and answered here: 1 when buttons is 1,
    // otherwise 0. The check shows that even the worker's request is handled on the window thread.
    SetMessageBoxResponder([&](const MessageBoxRequest& r) {
        EXPECT_TRUE(IsWindowThread());
        requests.push_back(r);
        return r.buttons == 1 ? 1 : 0;
    });
    QWidget owner;
    owner.show();
    // Text alone gives a request titled "信息：" with no icon, as checked below.
    EXPECT_EQ(ShowMessageBox("a"), 0);
    EXPECT_EQ(ShowStyledMessageBox("b", kIconWarning, "友情提醒:", &owner), 0);
    std::atomic<int> workerAnswer{-1};
    // The worker passes 1 | kIconInformation and &owner. The recorded request has buttons 1, so
    // icon bits are kept apart from button bits, and it is not owned even though an owner was
    // given.
    StartThread([&] { workerAnswer = ShowStyledMessageBox("c", 1 | kIconInformation, "t", &owner); });
    QTRY_COMPARE_WITH_TIMEOUT(workerAnswer.load(), 1, 10000);
    SetMessageBoxResponder({});
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].title, "信息：");
    EXPECT_EQ(requests[0].icon, kIconNone);
    EXPECT_EQ(requests[1].icon, kIconWarning);
    // The same owner passed from the window thread does make the box owned.
    EXPECT_TRUE(requests[1].owned);
    EXPECT_EQ(requests[1].buttons, 0);
    EXPECT_FALSE(requests[2].owned);
    EXPECT_EQ(requests[2].buttons, 1);
}

TEST(MessageBoxes, RealBoxAnswersOkAndCancel) {
    // Pass 0 clicks 确定 and expects 0; pass 1 clicks 取消 and expects 1.
    for (int pressCancel = 0; pressCancel < 2; ++pressCancel) {
        // Armed before the box opens because ShowMessageBox blocks. The timer fires 100 ms later
        // inside the box's own event loop and clicks the button by its caption.
        QTimer::singleShot(100, [pressCancel] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    for (QAbstractButton* b : box->buttons())
                        if (b->text() == (pressCancel ? "取消" : "确定"))
                            b->click();
                }
        });
        EXPECT_EQ(ShowMessageBox("question", 1, "温馨提示："), pressCancel);
    }
}

TEST(NamedGuard, HeldWhileTheHolderRunsAndFreeAfterItEnds) {
    // The process id in the name keeps test runs that overlap from sharing one guard.
    const std::string name = "guard-test-" + std::to_string(::getpid());
    int ready[2];
    // The pipe makes the parent's check below run only after the child has taken the guard and
    // while it still holds it.
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    if (child == 0) {
        // Done in the child, where the guard is held by a separate process.
        char c = TakeNamedGuard(name) == GuardResult::Taken ? 'y' : 'n';
        (void)::write(ready[1], &c, 1);
        ::sleep(1);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    EXPECT_EQ(TakeNamedGuard(name), GuardResult::HeldElsewhere);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(TakeNamedGuard(name), GuardResult::Taken);
    EXPECT_EQ(TakeNamedGuard(name), GuardResult::HeldElsewhere); // a second take, even in-process, is refused
    ::unlink(NamedGuardPath(name).c_str());
}

TEST(Shell, OnlyWebAddressesReachTheBrowser) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"http://a.example/x", "http://a.example/x"},
        {"HTTPS://A.example:8443/p?q=1", "HTTPS://A.example:8443/p?q=1"},
        {"www.example.com/page", "http://www.example.com/page"},
        {"  example.com  ", "http://example.com"},
        {"file:///etc/passwd", ""},
        {"/usr/bin/xterm", ""},
        {"C:\\Windows\\notepad.exe", ""},
        {"javascript:alert(1)", ""},
        {"mailto:a@b.c", ""},
        {"", ""},
        {"http://", ""},
    };
    std::vector<std::string> opened;
    SetUrlOpener([&](const std::string& u) {
        opened.push_back(u);
        return true;
    });
    for (const auto& c : cases) {
        EXPECT_EQ(NormaliseWebAddress(c.in), c.out) << c.in;
        // OpenUrl returns true exactly when normalising gives a non-empty address.
        EXPECT_EQ(OpenUrl(c.in), *c.out != 0) << c.in;
    }
    SetUrlOpener({});
    // Four of the eleven cases normalise to a non-empty address, so only those four reach the
    // opener.
    EXPECT_EQ(opened.size(), 4u);
}

TEST(TopLevelWindows, EnumerationSeesTitlesAndClassesCutAndVisibility) {
    QWidget shown, hidden;
    const std::string longTitle = std::string(250, 'x') + "澄岚工具箱";
    shown.setWindowTitle(QString::fromStdString(longTitle));
    shown.show();
    std::vector<WindowHandle> handles;
    // Returning true keeps the enumeration going; the never-shown widget is still listed.
    EnumWindows([&](WindowHandle h) {
        handles.push_back(h);
        return true;
    });
    EXPECT_NE(std::find(handles.begin(), handles.end(), HandleOf(&shown)), handles.end());
    EXPECT_NE(std::find(handles.begin(), handles.end(), HandleOf(&hidden)), handles.end());
    std::uint32_t pid = 0;
    EXPECT_NE(GetWindowThreadProcessId(HandleOf(&shown), &pid), 0u);
    EXPECT_EQ(pid, GetCurrentProcessId());
    // The title is 250 bytes of 'x' followed by five 3-byte characters. A cap of 255 allows 250 +
    // 3 = 253 bytes; a second character would need 256, so only 澄 fits.
    const std::string title = GetWindowTextCut(HandleOf(&shown), 255);
    EXPECT_LE(title.size(), 255u);
    EXPECT_EQ(title, std::string(250, 'x') + "澄"); // whole characters only
    EXPECT_EQ(GetClassNameCut(HandleOf(&shown), 49), "QWidget");
    EXPECT_TRUE(IsWindowVisible(HandleOf(&shown)));
    EXPECT_FALSE(IsWindowVisible(HandleOf(&hidden)));
    EXPECT_FALSE(IsWindowVisible(12345));
}

// A guard name taken by a folder or a symbolic link gives Unavailable rather than Taken or
// HeldElsewhere.
TEST(NamedGuard, AGuardFileThatIsNotOursIsNeverUsed) {
    TempDir folder;
    const std::string name = "not-a-file";
    ASSERT_EQ(::mkdir(NamedGuardPath(name, folder.path()).c_str(), 0700), 0); // a folder under the name
    EXPECT_EQ(TakeNamedGuard(name, folder.path()), GuardResult::Unavailable);
    const std::string linkName = "link";
    // The guard is refused rather than opened through the link.
    ASSERT_EQ(::symlink("/etc/passwd", NamedGuardPath(linkName, folder.path()).c_str()), 0);
    EXPECT_EQ(TakeNamedGuard(linkName, folder.path()), GuardResult::Unavailable);
    // A fresh name in the same folder is still taken, so a refusal concerns only its own name.
    EXPECT_EQ(TakeNamedGuard("fresh", folder.path()), GuardResult::Taken);
}

TEST(NamedGuard, AFolderGuardIsOneForEverySpellingOfTheFolderAndWorksWhereTheFolderCannotBe) {
    TempDir dir, runtime;
    // data does not exist yet, so both levels are made by this call.
    ASSERT_TRUE(MakeDirectory(dir.file("data/澄岚工具箱")));
    ASSERT_EQ(::symlink(dir.file("data").c_str(), dir.file("link").c_str()), 0);
    ASSERT_TRUE(WriteFileBytes(dir.file("file"), "not a folder"));
    const std::string name = "禁止重复运行1";
    // The guard name is built from the given name plus the folder, and starts with name + "-".
    const std::string base = FolderGuardName(name, dir.file("data/澄岚工具箱/"));
    EXPECT_EQ(base.rfind(name + "-", 0), 0u);
    // Spellings with no trailing slash, a doubled slash, "./x/.." steps, and a path through the
    // link to data all give the same guard name as base.
    for (const std::string& spelling : {dir.file("data/澄岚工具箱"), dir.path() + "/data//澄岚工具箱/",
                                        dir.file("data/./x/../澄岚工具箱/"), dir.file("link/澄岚工具箱/")})
        EXPECT_EQ(FolderGuardName(name, spelling), base) << spelling;
    EXPECT_NE(FolderGuardName(name, dir.file("data/other/")), base);

    // A base folder below a file can never be made; its guard is still one, held by the first taker.
    const std::string unusable = FolderGuardName(name, dir.file("file/澄岚工具箱/"));
    EXPECT_EQ(FolderGuardName(name, dir.file("file/澄岚工具箱")), unusable);
    EXPECT_NE(unusable, base);
    // runtime keeps these guard files inside a temporary folder.
    EXPECT_EQ(TakeNamedGuard(unusable, runtime.path()), GuardResult::Taken);
    EXPECT_EQ(TakeNamedGuard(unusable, runtime.path()), GuardResult::HeldElsewhere);
    EXPECT_EQ(TakeNamedGuard(base, runtime.path()), GuardResult::Taken);
}

TEST(MessageBoxes, BoxFromAWorkerLeavesTheProgramsWindowsUsable) {
    QWidget mainWindow;
    mainWindow.show();
    std::atomic<int> answer{-1};
    StartThread([&] {
        // The worker blocks here until the box is answered.
        answer = ShowMessageBox("当前无网络连接，请检查您的网络后重试！", 0, std::string("温馨提示："));
    });
    // The box waits in an event loop of its own, so it is looked at and answered from inside that loop.
    bool seen = false, modal = true, owned = true;
    std::string title;
    QTimer poll;
    // Every 20 ms the timer looks for a visible box. seen keeps a second tick from clicking again
    // while the box is still closing.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && !seen) {
                seen = true;
                // No active modal widget means the box does not block input to mainWindow.
                modal = QApplication::activeModalWidget() != nullptr;
                owned = box->parentWidget() != nullptr;
                title = box->windowTitle().toStdString();
                box->buttons().first()->click();
            }
    });
    poll.start(20);
    // qWaitFor keeps the event loop running, so the poll timer fires; 0 is the answer for the
    // first button.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.load() == 0; }, 10000));
    EXPECT_TRUE(seen);
    EXPECT_FALSE(modal);
    EXPECT_FALSE(owned);
    EXPECT_EQ(title, "温馨提示：");
}
