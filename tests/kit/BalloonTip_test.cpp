#include "KitTestSupport.h"
#include "kit/BalloonTip.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <gtest/gtest.h>

namespace {
QLabel* BalloonText(const BalloonTip& tip) {
    return tip.popup() ? tip.popup()->findChild<QLabel*>("balloonText") : nullptr;
}

class PaintCountingWindow : public QWidget {
  public:
    int paints = 0;

  protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// Notes how often the window had painted when the watched widget showed.
class ShowWatch : public QObject {
  public:
    explicit ShowWatch(const PaintCountingWindow& window) : window_(window) {}
    int paintsAtShow = -1;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show)
            paintsAtShow = window_.paints;
        return false;
    }

  private:
    const PaintCountingWindow& window_;
};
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

// Without a compositor see-through pixels show black, so the balloon is cut to its shape by a mask:
// the corners go, the body and the tail stay, wherever the tail points.
TEST(BalloonTip, TheWindowIsCutToTheBalloonsShape) {
    BalloonTip tip;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const int y : {screen.top() + 50, screen.bottom() - 5}) {
        tip.ShowBalloon(screen.left() + 100, y, "正在初始化中，请稍后！", -1, false);
        QWidget* popup = tip.popup();
        ASSERT_TRUE(popup && popup->isVisible());
        const QRegion shape = popup->mask();
        const QRect box = popup->rect();
        const bool tailOnTop = popup->y() == y;
        const int tailX = 100 - (popup->x() - screen.left());
        const int bodyTop = tailOnTop ? 10 : 0;
        const int bodyBottom = tailOnTop ? box.bottom() : box.bottom() - 10;
        EXPECT_FALSE(shape.isEmpty());
        for (const QPoint corner : {QPoint(0, bodyTop), QPoint(box.right(), bodyTop), QPoint(0, bodyBottom),
                                    QPoint(box.right(), bodyBottom)})
            EXPECT_FALSE(shape.contains(corner)) << corner.x() << "," << corner.y();
        EXPECT_FALSE(
            shape.contains(QPoint(box.right() - 5, tailOnTop ? 1 : box.bottom() - 1))); // beside the tail
        EXPECT_TRUE(shape.contains(box.center()));
        EXPECT_TRUE(shape.contains(QPoint(box.center().x(), bodyTop)));               // the border itself
        EXPECT_TRUE(shape.contains(QPoint(tailX, tailOnTop ? 1 : box.bottom() - 1))); // near the tail's tip
    }
}

// Without a compositor a window is black until its first paint: a balloon asked for as its window maps
// (the start's balloon) shows only once that window has painted, where the window then stands, and a
// close meanwhile keeps it away.
TEST(BalloonTip, MapsOnlyOverAWindowThatHasPainted) {
    PaintCountingWindow window;
    window.resize(400, 300);
    auto* tip = new BalloonTip(&window);
    window.show();
    tip->ShowBalloon(window.x() + 40, window.y() + 40, "初始化成功，感谢使用！", -1, true);
    EXPECT_TRUE(tip->isBalloonShown());
    ASSERT_NE(tip->popup(), nullptr);
    ShowWatch watch(window);
    tip->popup()->installEventFilter(&watch);
    // A window manager places the window as it maps: the balloon keeps its place on the window.
    const QPoint placed = window.pos() + QPoint(150, 120);
    window.move(placed);
    ASSERT_TRUE(WaitUntil([&] { return tip->popup()->isVisible(); }, 5000));
    EXPECT_GE(watch.paintsAtShow, 1) << "the balloon mapped over a window that had not painted";
    EXPECT_EQ(tip->lastPoint(), placed + QPoint(40, 40));
    EXPECT_EQ(tip->popup()->pos(), placed + QPoint(40 - 22, 40)) << "the tail 22 pixels in from the left";

    PaintCountingWindow second;
    auto* closed = new BalloonTip(&second);
    second.show();
    closed->ShowBalloon(100, 100, "tip", -1, false);
    closed->closeBalloon();
    EXPECT_FALSE(closed->isBalloonShown());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    QTest::qWait(100);
    EXPECT_FALSE(closed->popup()->isVisible()) << "a balloon closed while it waited still showed";
}
