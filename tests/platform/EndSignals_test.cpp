#include "platform/Threads.h"
#include "platform/ui/EndSignals.h"

#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <thread>
#include <vector>

TEST(EndSignals, EachSignalReachesTheWindowThreadAndTheOldHandlingComesBack) {
    // SIGHUP ignored by whoever started the program (nohup) stays ignored; the other two start with
    // their default handling whatever the test runner left.
    struct sigaction ignore {
    }, byDefault{}, before[3]{};
    ignore.sa_handler = SIG_IGN;
    byDefault.sa_handler = SIG_DFL;
    ASSERT_EQ(::sigaction(SIGTERM, &byDefault, &before[0]), 0);
    ASSERT_EQ(::sigaction(SIGINT, &byDefault, &before[1]), 0);
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &before[2]), 0);

    std::vector<int> seen;
    bool onWindowThread = true;
    WatchEndSignals([&](int signal) {
        seen.push_back(signal);
        onWindowThread = onWindowThread && IsWindowThread();
    });
    ::raise(SIGTERM);
    // From another thread too: whichever thread the kernel picks, the routine runs on the window thread.
    std::thread([] { ::kill(::getpid(), SIGINT); }).join();
    ::raise(SIGHUP);
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.size() >= 2; }, 5000));
    QTest::qWait(100);
    EXPECT_EQ(seen, (std::vector<int>{SIGTERM, SIGINT}));
    EXPECT_TRUE(onWindowThread);

    StopWatchingEndSignals();
    struct sigaction now {};
    ::sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
    ::sigaction(SIGHUP, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    ::sigaction(SIGTERM, &before[0], nullptr);
    ::sigaction(SIGINT, &before[1], nullptr);
    ::sigaction(SIGHUP, &before[2], nullptr);
}
