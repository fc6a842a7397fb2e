/*
 * Tests the caption frame laid over a top-level window. Its three caption buttons sit left to
 * right at the top right. A left click on one emits ControlButtonClicked with its one-based index
 * before acting: 1 only reports, 2 minimises the window, and 3 closes it after the signal. A press
 * and release on different buttons does nothing. Dragging the frame elsewhere moves the window,
 * and the frame's own title text stays apart from the window title. A background picture is
 * stretched over the whole frame.
 */
#include "KitTestSupport.h"
#include "kit/WindowEx.h"

#include <QCloseEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
// A top-level window with the frame filling it, as the program's windows have it.
class FramedWindow : public QWidget {
  public:
    FramedWindow() {
        resize(685, 530);
        frame = new WindowEx(this);
        // The frame covers the whole 685 by 530 window, so frame coordinates equal window
        // coordinates.
        frame->setGeometry(0, 0, 685, 530);
    }
    WindowEx* frame;
    // Counts close events so the tests can tell closing from hiding, and also when it happened.
    int closeEvents = 0;

  protected:
    void closeEvent(QCloseEvent* event) override {
        ++closeEvents;
        QWidget::closeEvent(event);
    }
};

class WindowExTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A known start position lets the drag test compute where the window must end up.
        window_.move(100, 100);
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }
    void Click(int index) {
        QTest::mouseClick(window_.frame, Qt::LeftButton, {},
                          window_.frame->captionButtonRect(index).center());
    }
    FramedWindow window_;
};
} // namespace

TEST_F(WindowExTest, CaptionButtonsLieLeftToRightAtTheTopRight) {
    const QRect skin = window_.frame->captionButtonRect(1);
    const QRect minimise = window_.frame->captionButtonRect(2);
    const QRect close = window_.frame->captionButtonRect(3);
    EXPECT_LT(skin.right(), minimise.left());
    EXPECT_LT(minimise.right(), close.left());
    EXPECT_LE(close.right(), 684);
    // The close button's right edge lies within the last 20 pixels of the 685-wide frame, at x 684
    // at most.
    EXPECT_GT(close.right(), 684 - 20);
    EXPECT_EQ(skin.top(), 0);
    EXPECT_TRUE(window_.frame->captionButtonRect(0).isEmpty());
    EXPECT_TRUE(window_.frame->captionButtonRect(4).isEmpty());
}

TEST_F(WindowExTest, SkinButtonOnlyReportsItsIndex) {
    QSignalSpy clicked(window_.frame, &WindowEx::ControlButtonClicked);
    Click(1);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.first().first().toInt(), 1);
    EXPECT_TRUE(window_.isVisible());
    EXPECT_FALSE(window_.isMinimized());
    EXPECT_EQ(window_.closeEvents, 0);
}

TEST_F(WindowExTest, MinimiseButtonReportsTwoAndMinimises) {
    QSignalSpy clicked(window_.frame, &WindowEx::ControlButtonClicked);
    Click(2);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.first().first().toInt(), 2);
    EXPECT_TRUE(WaitUntil([&] { return window_.isMinimized(); }));
    EXPECT_EQ(window_.closeEvents, 0);
}

TEST_F(WindowExTest, CloseButtonReportsThreeThenClosesTheWindow) {
    QSignalSpy clicked(window_.frame, &WindowEx::ControlButtonClicked);
    int closeEventsWhenReported = -1;
    // Records the close count when the signal fires; 0 there means the signal comes before the
    // window closes.
    QObject::connect(window_.frame, &WindowEx::ControlButtonClicked,
                     [&] { closeEventsWhenReported = window_.closeEvents; });
    Click(3);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.first().first().toInt(), 3);
    EXPECT_EQ(closeEventsWhenReported, 0);
    EXPECT_EQ(window_.closeEvents, 1);
    EXPECT_FALSE(window_.isVisible());
}

TEST_F(WindowExTest, PressOnOneButtonAndReleaseElsewhereClicksNothing) {
    QSignalSpy clicked(window_.frame, &WindowEx::ControlButtonClicked);
    QTest::mousePress(window_.frame, Qt::LeftButton, {}, window_.frame->captionButtonRect(3).center());
    QTest::mouseRelease(window_.frame, Qt::LeftButton, {}, window_.frame->captionButtonRect(2).center());
    EXPECT_EQ(clicked.size(), 0);
    EXPECT_EQ(window_.closeEvents, 0);
    EXPECT_FALSE(window_.isMinimized());
}

TEST_F(WindowExTest, DraggingTheFrameMovesTheWindow) {
    const QPoint start = window_.pos();
    QSignalSpy clicked(window_.frame, &WindowEx::ControlButtonClicked);
    // The press at (200, 60) is clear of the caption buttons. Moving to (260, 100) should shift
    // the window by (60, 40). The move is polled for because it may reach the window later.
    QTest::mousePress(window_.frame, Qt::LeftButton, {}, QPoint(200, 60));
    QTest::mouseMove(window_.frame, QPoint(260, 100));
    QTest::mouseRelease(window_.frame, Qt::LeftButton, {}, QPoint(260, 100));
    EXPECT_TRUE(WaitUntil([&] { return window_.pos() == start + QPoint(60, 40); }, 5000))
        << window_.pos().x() << "," << window_.pos().y();
    EXPECT_EQ(clicked.size(), 0);
}

// The frame paints its own title text; the window keeps the caption its template gives it.
TEST_F(WindowExTest, TitleTextIsTheFramesOwn) {
    window_.setWindowTitle(QString::fromUtf8("澄岚工具箱"));
    window_.frame->setTitleText("澄岚工具箱 5.5");
    EXPECT_EQ(window_.frame->titleText(), "澄岚工具箱 5.5");
    EXPECT_EQ(window_.windowTitle(), QString::fromUtf8("澄岚工具箱"));
}

TEST_F(WindowExTest, BackgroundPictureIsPaintedScaledToTheFrame) {
    const Bytes skin = MakePicture(20, 10, QColor(0, 128, 0));
    window_.frame->setBackgroundPicture(skin);
    EXPECT_EQ(window_.frame->backgroundPicture(), skin);
    const QImage shot = window_.frame->grab().toImage();
    EXPECT_EQ(shot.pixelColor(300, 300), QColor(0, 128, 0));
    // A 20 by 10 green picture still shows green at the frame's far corner, so it covers the whole
    // frame.
    EXPECT_EQ(shot.pixelColor(680, 525), QColor(0, 128, 0));
}
