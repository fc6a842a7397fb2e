/*
 * Checks the button's click rule and its look on a shown window holding two buttons. Clicked comes
 * only from a left press and release over the same button. The caption, the left edge and the
 * pressed shading read back as set.
 */
#include "KitTestSupport.h"
#include "kit/ButtonEx.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
class ButtonExTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window_.resize(300, 60);
        back_ = new ButtonEx(&window_);
        back_->setGeometry(4, 4, 64, 28);
        back_->setCaption("返 回");
        other_ = new ButtonEx(&window_);
        other_->setGeometry(206, 4, 80, 20);
        other_->setCaption("取消");
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }
    QWidget window_;
    ButtonEx* back_ = nullptr;
    ButtonEx* other_ = nullptr;
};
} // namespace

TEST_F(ButtonExTest, ClickedOnlyForAReleaseOverThePressedButton) {
    QSignalSpy backClicked(back_, &ButtonEx::Clicked);
    QSignalSpy otherClicked(other_, &ButtonEx::Clicked);
    // (32, 14) is the middle of the 64 by 28 button; x = 120 below lies past its right edge.
    QTest::mouseClick(back_, Qt::LeftButton, {}, QPoint(32, 14));
    EXPECT_EQ(backClicked.size(), 1);

    // Released elsewhere: outside the button, or over the other button.
    QTest::mousePress(back_, Qt::LeftButton, {}, QPoint(32, 14));
    QTest::mouseRelease(back_, Qt::LeftButton, {}, QPoint(120, 14));
    QTest::mousePress(back_, Qt::LeftButton, {}, QPoint(32, 14));
    // The other button's centre, given in window coordinates, is mapped into back_'s, so the
    // release lands over the other button while the press belongs to back_.
    QTest::mouseRelease(back_, Qt::LeftButton, {}, back_->mapFrom(&window_, other_->geometry().center()));
    QTest::mouseClick(back_, Qt::RightButton, {}, QPoint(32, 14));
    EXPECT_EQ(backClicked.size(), 1);
    EXPECT_TRUE(otherClicked.isEmpty());

    back_->setElementVisible(false);
    EXPECT_FALSE(back_->elementVisible());
    back_->setElementVisible(true);
    EXPECT_TRUE(back_->elementVisible());
}

TEST_F(ButtonExTest, CaptionLeftAndPressedLook) {
    EXPECT_EQ(back_->caption(), "返 回");
    other_->setCaption("完成");
    EXPECT_EQ(other_->caption(), "完成");
    // setLeft moves only x; the y of 4 from SetUp stays.
    other_->setLeft(17);
    EXPECT_EQ(other_->left(), 17);
    EXPECT_EQ(other_->y(), 4);

    const QImage normal = back_->grab().toImage();
    QTest::mousePress(back_, Qt::LeftButton, {}, QPoint(32, 14));
    const QImage pressed = back_->grab().toImage();
    QTest::mouseRelease(back_, Qt::LeftButton, {}, QPoint(32, 14));
    // Row 5 lies inside the top of the button, where the pressed look is darker than the normal
    // one.
    EXPECT_LT(pressed.pixelColor(32, 5).lightness(), normal.pixelColor(32, 5).lightness());
}
