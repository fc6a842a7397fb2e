#include "KitTestSupport.h"
#include "kit/BalloonTip.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {
QLabel* BalloonText(const BalloonTip& tip) {
    return tip.popup() ? tip.popup()->findChild<QLabel*>("balloonText") : nullptr;
}
} // namespace

TEST(BalloonTip, ShowsTextWithTailAtThePoint) {
    QWidget window;
    auto* tip = new BalloonTip(&window);
    tip->setGeometry(32, 0, 26, 26);
    window.show();
    EXPECT_FALSE(tip->isVisible()) << "the control itself stays invisible";
    EXPECT_FALSE(tip->isBalloonShown());

    tip->ShowBalloon(300, 200, "正在初始化中，请稍后！", -1, false);
    EXPECT_TRUE(tip->isBalloonShown());
    EXPECT_EQ(tip->lastText(), "正在初始化中，请稍后！");
    EXPECT_EQ(tip->lastPoint(), QPoint(300, 200));
    ASSERT_NE(BalloonText(*tip), nullptr);
    EXPECT_EQ(tip->popup()->objectName(), "balloonPopup");
    EXPECT_EQ(BalloonText(*tip)->text(), QString::fromUtf8("正在初始化中，请稍后！"));
    // The tail's tip touches the point: the popup hangs from it.
    const QRect frame = tip->popup()->geometry();
    EXPECT_TRUE(frame.top() == 200 || frame.bottom() == 199) << frame.top() << " " << frame.bottom();
    EXPECT_LE(frame.left(), 300);
    EXPECT_GE(frame.right(), 300);

    QTest::qWait(200);
    EXPECT_TRUE(tip->isBalloonShown()) << "without autoClose the balloon stays";
    tip->closeBalloon();
    EXPECT_FALSE(tip->isBalloonShown());
}

TEST(BalloonTip, NewBalloonReplacesTheOldAndAutoCloseEndsIt) {
    BalloonTip tip;
    tip.ShowBalloon(100, 100, "first", 0, true);
    QWidget* popup = tip.popup();
    tip.ShowBalloon(400, 300, "second", -1, true);
    EXPECT_EQ(tip.popup(), popup) << "one popup, reused";
    EXPECT_EQ(BalloonText(tip)->text(), "second");
    EXPECT_EQ(tip.lastPoint(), QPoint(400, 300));
    EXPECT_TRUE(tip.isBalloonShown());
    EXPECT_TRUE(WaitUntil([&] { return !tip.isBalloonShown(); }, BalloonTip::AutoCloseMs + 5000));
}

TEST(BalloonTip, ClickOnTheBalloonClosesIt) {
    BalloonTip tip;
    tip.ShowBalloon(100, 100, "tip", 1, false);
    ASSERT_TRUE(tip.isBalloonShown());
    QTest::mouseClick(tip.popup(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(tip.isBalloonShown());
}
