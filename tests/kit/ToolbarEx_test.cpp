#include "KitTestSupport.h"
#include "kit/ToolbarEx.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
class ToolbarExTest : public ::testing::Test {
  protected:
    void SetUp() override {
        toolbar_.resize(560, 80);
        const char* titles[] = {"软件首页", "编程教学", "游戏工具", "综合工具"};
        for (int i = 0; i < 4; ++i) {
            const int size = i == 3 ? 96 : 48;
            EXPECT_EQ(toolbar_.addButton(MakePicture(size, size), titles[i], 78, quintptr(100 + i)), i + 1);
        }
        toolbar_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&toolbar_));
    }
    ToolbarEx toolbar_;
};
} // namespace

TEST_F(ToolbarExTest, ButtonsKeepTitleValueAndPlaceInOrder) {
    EXPECT_EQ(toolbar_.buttonCount(), 4);
    EXPECT_EQ(toolbar_.buttonTitle(3), "游戏工具");
    EXPECT_EQ(toolbar_.buttonValue(4), quintptr(103));
    EXPECT_EQ(toolbar_.buttonRect(1), QRect(0, 0, 78, 80));
    EXPECT_EQ(toolbar_.buttonRect(4), QRect(234, 0, 78, 80));
    EXPECT_EQ(toolbar_.buttonTitle(5), "");
    EXPECT_EQ(toolbar_.buttonValue(0), quintptr(0));
    EXPECT_TRUE(toolbar_.buttonRect(5).isEmpty());
}

TEST_F(ToolbarExTest, ClickReportsOneBasedIndex) {
    QSignalSpy clicked(&toolbar_, &ToolbarEx::ButtonClicked);
    for (int index : {3, 1, 4}) {
        QTest::mouseClick(&toolbar_, Qt::LeftButton, {}, toolbar_.buttonRect(index).center());
        ASSERT_FALSE(clicked.isEmpty());
        EXPECT_EQ(clicked.takeFirst().first().toInt(), index);
    }
    // Beyond the last button, a right click, or a press and release on different buttons: no click.
    QTest::mouseClick(&toolbar_, Qt::LeftButton, {}, QPoint(500, 40));
    QTest::mouseClick(&toolbar_, Qt::RightButton, {}, toolbar_.buttonRect(2).center());
    QTest::mousePress(&toolbar_, Qt::LeftButton, {}, toolbar_.buttonRect(1).center());
    QTest::mouseRelease(&toolbar_, Qt::LeftButton, {}, toolbar_.buttonRect(2).center());
    EXPECT_TRUE(clicked.isEmpty());
}

TEST_F(ToolbarExTest, AtMostOneButtonIsSelected) {
    EXPECT_EQ(toolbar_.selectedIndex(), 0);
    toolbar_.setSelected(1, true);
    EXPECT_EQ(toolbar_.selectedIndex(), 1);
    toolbar_.setSelected(3, true, true);
    EXPECT_EQ(toolbar_.selectedIndex(), 3);
    toolbar_.setSelected(1, false); // not the selected one: nothing changes
    EXPECT_EQ(toolbar_.selectedIndex(), 3);
    toolbar_.setSelected(9, true);
    EXPECT_EQ(toolbar_.selectedIndex(), 3);
    toolbar_.setSelected(3, false);
    EXPECT_EQ(toolbar_.selectedIndex(), 0);
}

// The selected button is drawn highlighted and the others are not.
TEST_F(ToolbarExTest, SelectedButtonIsHighlighted) {
    auto backgroundAt = [&](int index) {
        return toolbar_.grab().toImage().pixelColor(toolbar_.buttonRect(index).left() + 6, 75).alpha();
    };
    toolbar_.setSelected(2, true);
    EXPECT_GT(backgroundAt(2), 0);
    EXPECT_EQ(backgroundAt(1), 0);
    toolbar_.setSelected(1, true);
    EXPECT_GT(backgroundAt(1), 0);
    EXPECT_EQ(backgroundAt(2), 0);
}

// The big icon is shrunk into the same box as the others, so it stays clear of the title.
TEST_F(ToolbarExTest, LargeIconIsFittedIntoTheIconBox) {
    const QImage shot = toolbar_.grab().toImage();
    const QRect box = toolbar_.buttonRect(4);
    EXPECT_EQ(shot.pixelColor(box.center().x(), 30), QColor(Qt::red));
    EXPECT_NE(shot.pixelColor(box.left() + 6, 30), QColor(Qt::red));
    EXPECT_NE(shot.pixelColor(box.center().x(), 60), QColor(Qt::red));
}

// A bar of title-only buttons lower than the icon box (the home page's link bar): titles can be replaced,
// also by an empty one, and are painted inside the bar.
TEST(ToolbarEx, TitleOnlyButtonsShowTheirTitlesInALowBar) {
    ToolbarEx bar;
    bar.resize(330, 35);
    bar.setTextColour(0x000000);
    for (const char* title : {"澄岚官网", "新手必看", "资源投稿"})
        bar.addButton({}, title, 110, 0);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));

    bar.setButtonTitle(2, "新的标题");
    bar.setButtonTitle(3, "");
    bar.setButtonTitle(4, "x"); // out of range: nothing changes
    EXPECT_EQ(bar.buttonTitle(2), "新的标题");
    EXPECT_EQ(bar.buttonTitle(3), "");
    EXPECT_EQ(bar.buttonCount(), 3);

    const QImage image = bar.grab().toImage();
    auto darkPixels = [&](int button) {
        int dark = 0;
        const QRect box = bar.buttonRect(button);
        for (int y = 0; y < image.height(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (image.pixelColor(x, y).alpha() > 128 && image.pixelColor(x, y).lightness() < 100)
                    ++dark;
        return dark;
    };
    EXPECT_GT(darkPixels(1), 10);
    EXPECT_GT(darkPixels(2), 10);
    EXPECT_EQ(darkPixels(3), 0);
}
