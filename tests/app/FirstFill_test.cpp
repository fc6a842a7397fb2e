/*
 * Tests the first fill of the five resource lists from GBK index files, written under the
 * fixture's base folder before the window exists. They also test the unlock that follows, when
 * InitialisedFlag turns 1 alongside the balloon and the carousel timer, and the update question
 * that comes a set delay later. Each test writes its index files, creates the window, installs
 * hooks on the StartupChain or the message box, and only then calls startFillAllLists. The hooks
 * record counts and times, and the tests wait on the flag or on those records.
 */
#include "AppFixture.h"
#include "app/HomePage.h"
#include "kit/BalloonTip.h"
#include "kit/LabelEx.h"
#include "kit/SuperlistboxEx.h"
#include "kit/Timer.h"
#include "kit/ToolbarEx.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/ui/MessageBox.h"
#include "state/StartupChain.h"

#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace {

// Cuts the file path at its last '/' to create the parent folder, then writes the text converted
// to GBK.
void WriteIndex(AppFixture& f, const std::string& relative, const std::string& lines) {
    const std::string path = f.base.path() + "澄岚工具箱资源/" + relative + "/资源.txt";
    MakeDirectory(path.substr(0, path.rfind('/')));
    WriteFileBytes(path, ToGbk(lines));
}

// One list row with eight fields joined by "----" and ending in CRLF; each copy adds one row, so
// kRow + kRow gives a list of 2. kMedia is a row of four fields.
const std::string kRow = "名----2024-01-01----1MB----资1----图1----详----用----http://127.0.0.1/x\r\n";
const std::string kMedia = "片----2024-01-01----好----http://127.0.0.1/m\r\n";

SuperlistboxEx* List(MainWindow& w, int page) {
    return w.page(page)->findChild<SuperlistboxEx*>("资源");
}
std::string Label(MainWindow& w, int page, const char* name) {
    return w.page(page)->findChild<LabelEx*>(QString::fromUtf8(name))->caption();
}

using Clock = std::chrono::steady_clock;

// Every box is answered with Cancel; the window thread notes when it showed each.
struct AnsweredBoxes {
    std::vector<std::string> texts;
    std::vector<Clock::time_point> shownAt;
    // The responder is installed for as long as this object lives and removed by its destructor.
    AnsweredBoxes() {
        SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            texts.push_back(r.text);
            shownAt.push_back(Clock::now());
            return 1;
        });
    }
    ~AnsweredBoxes() { SetMessageBoxResponder({}); }
};

} // namespace

TEST(FirstFill, FillsFiveListsThenUnlocksWithTheBalloonAndAsksAfterTheWait) {
    AppFixture f;
    // A 300 ms delay keeps the wait short while still separating the unlock from the prompt.
    f.settings.versionPromptDelayMs = 300;
    WriteIndex(f, "编程教学/辅助源码", kRow + kRow);
    WriteIndex(f, "游戏工具/穿越火线", kRow);
    WriteIndex(f, "电脑技术/QQ技术", kRow + kRow + kRow);
    WriteIndex(f, "电影速递", kMedia);
    WriteIndex(f, "搞笑视频", kMedia + kMedia);
    MainWindow& w = f.create();
    w.move(100, 60);
    // These are atomics because the prompt hook may run on the fill's worker rather than the
    // window thread.
    std::atomic<int> prompts{0};
    std::atomic<int> flagAtPrompt{-1};
    w.startupChain()->promptForUpdate = [&] {
        flagAtPrompt = f.globals->InitialisedFlag.load();
        ++prompts;
    };
    // Every list is already on screen when the flag turns 1.
    std::vector<int> rowsAtUnlock;
    QTimer watch;
    // The zero-period timer runs on every pass of the event loop. It takes the row counts only the
    // first time it sees the flag at 1, so they are the counts on screen at the unlock.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (rowsAtUnlock.empty() && f.globals->InitialisedFlag.load() == 1)
            for (int page = 2; page <= 6; ++page)
                rowsAtUnlock.push_back(List(w, page)->rowCount());
    });
    watch.start(0);
    w.startupChain()->startFillAllLists();

    ASSERT_TRUE(QTest::qWaitFor([&] { return !rowsAtUnlock.empty(); }, 10000));
    // The counts follow the rows written above: 2, 1, 3, 1 and 2.
    EXPECT_EQ(rowsAtUnlock, (std::vector<int>{2, 1, 3, 1, 2}));
    EXPECT_EQ(Label(w, 2, "统计"), "辅助源码共获取到        个资源");
    EXPECT_EQ(Label(w, 3, "统计"), "穿越火线共获取到        个资源");
    EXPECT_EQ(Label(w, 4, "统计"), "ＱＱ技术共获取到        个资源");
    EXPECT_EQ(Label(w, 4, "资源统计"), "3");
    EXPECT_EQ(Label(w, 5, "统计"), "电影速递共获取到        个资源");
    EXPECT_EQ(Label(w, 6, "资源统计"), "2");
    EXPECT_EQ(w.balloon()->lastText(), "初始化成功，感谢使用！");
    // The balloon sits 40 px right of and below the window's top-left corner, which is why the
    // window was moved to a known place.
    EXPECT_EQ(w.balloon()->lastPoint(), QPoint(w.x() + 40, w.y() + 40));
    EXPECT_EQ(w.homePage()->carouselTimer(1)->period(), 3000);
    EXPECT_EQ(f.globals->ProgrammingPageCurrentCategory.get(), "1");

    // The pages open at once while the fill's worker still waits.
    EXPECT_EQ(prompts.load(), 0);
    // This click reaching page 3 before any prompt shows that the window answers while the delay
    // runs.
    QTest::mouseClick(w.pageToolbar(), Qt::LeftButton, {}, w.pageToolbar()->buttonRect(3).center());
    EXPECT_TRUE(w.page(3)->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompts.load() == 1; }, 5000));
    EXPECT_EQ(flagAtPrompt.load(), 1);
}

TEST(FirstFill, AMissingIndexLeavesOnlyItsPageEmpty) {
    AppFixture f;
    f.settings.versionPromptDelayMs = 0;
    WriteIndex(f, "编程教学/辅助源码", kRow);
    WriteIndex(f, "电脑技术/QQ技术", kRow);
    WriteIndex(f, "电影速递", kMedia);
    MainWindow& w = f.create();
    AnsweredBoxes boxes;
    f.globals->RemoteVersion.set("V5.5"); // the site names this version: the fill ends without a question
    w.startupChain()->startFillAllLists();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.globals->InitialisedFlag.load() == 1; }, 10000));
    // Waiting for the workers too makes the empty list of boxes a finished result, not an early
    // look.
    ASSERT_TRUE(WaitForWorkers());
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(List(w, 2)->rowCount(), 1);
    EXPECT_EQ(List(w, 3)->rowCount(), 0);
    EXPECT_EQ(Label(w, 3, "统计"), "游戏工具共获取到        个资源");
    EXPECT_EQ(Label(w, 3, "资源统计"), "0");
    EXPECT_EQ(List(w, 4)->rowCount(), 1);
    EXPECT_EQ(List(w, 5)->rowCount(), 1);
    EXPECT_EQ(List(w, 6)->rowCount(), 0);
    EXPECT_EQ(Label(w, 6, "资源统计"), "0");
}

TEST(FirstFill, TheUpdateQuestionComesNoEarlierThanTheWaitAfterTheUnlock) {
    AppFixture f; // the program's own wait
    // Checking the default value means the test measures the program's own 3000 ms wait.
    ASSERT_EQ(f.settings.versionPromptDelayMs, 3000);
    WriteIndex(f, "电影速递", kMedia);
    MainWindow& w = f.create();
    AnsweredBoxes boxes;
    f.globals->RemoteVersion.set("V5.6");
    // The ring is armed on the window thread in the same step that unlocks the pages.
    std::optional<Clock::time_point> unlockedAt;
    StartupChain& chain = *w.startupChain();
    // The original hook is captured by value before it is replaced, so the ring is still armed;
    // the time is noted only on the call made with the flag already at 1.
    chain.armCarouselRing = [&, arm = chain.armCarouselRing] {
        if (f.globals->InitialisedFlag.load() == 1)
            unlockedAt = Clock::now();
        arm();
    };
    chain.startFillAllLists();
    // The window thread is busy while the fill ends, so the unlock comes late.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.texts.empty(); }, 10000));
    EXPECT_EQ(boxes.texts[0], "发现新版本V5.6是否更新？");
    ASSERT_TRUE(unlockedAt);
    // For example, an unlock at t with the box shown at t + 2800 ms fails; the 600 ms the window
    // thread was held must not count towards the 3000.
    EXPECT_GE(boxes.shownAt[0] - *unlockedAt, std::chrono::milliseconds(3000));
}
