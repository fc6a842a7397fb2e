/*
 * Checks that Timer emits Tick repeatedly only while its period is positive, and that zero or
 * negative periods stop it and read back as 0. Writing the running period again keeps its
 * countdown, while a different period restarts it. Each test spins the event loop and counts ticks
 * with a spy.
 */
#include "KitTestSupport.h"
#include "kit/Timer.h"

#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

TEST(Timer, PositivePeriodTicksAndZeroStops) {
    Timer timer;
    QSignalSpy ticks(&timer, &Timer::Tick);
    EXPECT_EQ(timer.period(), 0);
    QTest::qWait(150);
    EXPECT_EQ(ticks.size(), 0) << "a timer without a period must not tick";

    timer.setPeriod(20);
    EXPECT_EQ(timer.period(), 20);
    // Three ticks at 20 ms each should arrive well within WaitUntil's wait.
    ASSERT_TRUE(WaitUntil([&] { return ticks.size() >= 3; }));

    timer.setPeriod(0);
    EXPECT_EQ(timer.period(), 0);
    const auto stoppedAt = ticks.size();
    QTest::qWait(150);
    EXPECT_EQ(ticks.size(), stoppedAt);
}

TEST(Timer, NegativePeriodStopsLikeZero) {
    Timer timer;
    QSignalSpy ticks(&timer, &Timer::Tick);
    timer.setPeriod(20);
    timer.setPeriod(-5);
    EXPECT_EQ(timer.period(), 0);
    QTest::qWait(150);
    EXPECT_EQ(ticks.size(), 0);
}

// Rewriting the running period every 30 ms would starve a 100 ms timer if each write restarted it.
TEST(Timer, RewritingTheSamePeriodKeepsTheCountdown) {
    Timer timer;
    QSignalSpy ticks(&timer, &Timer::Tick);
    timer.setPeriod(100);
    QTimer rewriter;
    QObject::connect(&rewriter, &QTimer::timeout, [&] { timer.setPeriod(100); });
    rewriter.start(30);
    QTest::qWait(300);
    rewriter.stop();
    EXPECT_GE(ticks.size(), 1);
}

// A different period does restart it: written every 30 ms, a 100 ms interval never comes due.
TEST(Timer, WritingANewPeriodRestartsTheCountdown) {
    Timer timer;
    QSignalSpy ticks(&timer, &Timer::Tick);
    int period = 100;
    timer.setPeriod(period);
    QTimer rewriter;
    QObject::connect(&rewriter, &QTimer::timeout,
                     [&] { timer.setPeriod(period = period == 100 ? 101 : 100); });
    rewriter.start(30);
    QTest::qWait(300);
    rewriter.stop();
    EXPECT_EQ(ticks.size(), 0);
}
