/*
 * Exercises ListboxEx, whose items are numbered from 1, with 0 meaning no selection. The fixture
 * adds ten captioned items with a red icon on item 1 and green on the rest, then shows the list so
 * grabs and mouse events work. Tests read drawn colours back from grab() to check icons and
 * highlighting. They also drive clicks, double clicks and wheel events, and check range handling,
 * suppressed refresh and scrolling.
 */
#include "KitTestSupport.h"
#include "kit/ListboxEx.h"

#include <QSignalSpy>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {
// A solid 18x18 square, so any sampled pixel inside the icon has exactly this colour.
QPixmap Square(QColor colour) {
    QPixmap pixmap(18, 18);
    pixmap.fill(colour);
    return pixmap;
}

class ListboxExTest : public ::testing::Test {
  protected:
    void SetUp() override {
        list_.resize(130, 400);
        const char* captions[] = {"穿越火线", "逆战",     "英雄联盟", "ＱＱ飞车", "问道",
                                  "ＣＳＯＬ", "我的世界", "侠盗系列", "极品飞车", "红色警戒"};
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(list_.addItem(captions[i], Square(i == 0 ? Qt::red : Qt::green)), i + 1);
        list_.show();
        // Grabs and synthetic mouse events need the window exposed first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list_));
    }
    QColor iconColour(int item) {
        const QRect box = list_.itemRect(item);
        // Reads the drawn colour at x = 17 on the item's middle row, a point the tests expect to
        // lie inside the icon.
        return list_.grab().toImage().pixelColor(17, box.center().y());
    }
    void wheel(int notches) {
        // One notch is 120 units; a negative count scrolls towards later items, as wheel(-1)
        // hiding item 1 shows.
        QWheelEvent event(QPointF(60, 60), list_.mapToGlobal(QPointF(60, 60)), QPoint(),
                          QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&list_, &event);
    }
    ListboxEx list_;
};
} // namespace

TEST_F(ListboxExTest, ItemsKeepCaptionsAndIconsInOrder) {
    EXPECT_EQ(list_.itemCount(), 10);
    EXPECT_EQ(list_.itemCaption(4), "ＱＱ飞车");
    EXPECT_EQ(list_.itemRect(1), QRect(0, 0, 130, 30));
    // Items are 30 pixels high, stacked from y = 0, so item 10 starts at 9 * 30 = 270.
    EXPECT_EQ(list_.itemRect(10), QRect(0, 270, 130, 30));
    EXPECT_EQ(iconColour(1), QColor(Qt::red));
    EXPECT_EQ(iconColour(2), QColor(Qt::green));

    list_.setItemIcon(1, Square(Qt::green));
    list_.setItemIcon(2, Square(Qt::red));
    EXPECT_EQ(iconColour(1), QColor(Qt::green));
    EXPECT_EQ(iconColour(2), QColor(Qt::red));
    EXPECT_EQ(list_.itemIcon(2).toImage().pixelColor(0, 0), QColor(Qt::red));

    // Out of range: nothing changes and nothing is read.
    for (int item : {0, 11, -1}) {
        list_.setItemIcon(item, Square(Qt::blue));
        list_.setItemCaption(item, "x");
        EXPECT_EQ(list_.itemCaption(item), "");
        EXPECT_TRUE(list_.itemIcon(item).isNull());
        EXPECT_TRUE(list_.itemRect(item).isEmpty());
    }
    list_.setItemCaption(3, "等待添加");
    EXPECT_EQ(list_.itemCaption(3), "等待添加");
    EXPECT_EQ(list_.itemCount(), 10);
}

TEST_F(ListboxExTest, ClickSelectsAndReportsTheItem) {
    QSignalSpy clicked(&list_, &ListboxEx::ItemClicked);
    QSignalSpy doubleClicked(&list_, &ListboxEx::ItemDoubleClicked);
    // The handler sees the item already selected.
    int selectedInHandler = 0;
    // Connected after the spies; this proves the selection is already updated when ItemClicked is
    // emitted.
    QObject::connect(&list_, &ListboxEx::ItemClicked, [&] { selectedInHandler = list_.selectedItem(); });
    for (int item : {3, 1, 10}) {
        QTest::mouseClick(&list_, Qt::LeftButton, {}, list_.itemRect(item).center());
        // takeFirst empties the spy each round, so its size is 1 after every click.
        ASSERT_EQ(clicked.size(), 1);
        EXPECT_EQ(clicked.takeFirst().first().toInt(), item);
        EXPECT_EQ(selectedInHandler, item);
        EXPECT_EQ(list_.selectedItem(), item);
    }
    // Press and release on different items, below the last item, or with the right button: no click.
    QTest::mousePress(&list_, Qt::LeftButton, {}, list_.itemRect(2).center());
    // The press is on item 2 and the release on item 4, so no click is reported.
    QTest::mouseRelease(&list_, Qt::LeftButton, {}, list_.itemRect(4).center());
    // y = 350 is below item 10, whose rect ends at 299.
    QTest::mouseClick(&list_, Qt::LeftButton, {}, QPoint(60, 350));
    QTest::mouseClick(&list_, Qt::RightButton, {}, list_.itemRect(5).center());
    EXPECT_TRUE(clicked.isEmpty());
    EXPECT_TRUE(doubleClicked.isEmpty());

    // A double click as the platform delivers it: press, release, double-click press, release.
    QTest::mouseClick(&list_, Qt::LeftButton, {}, list_.itemRect(6).center());
    QTest::mouseDClick(&list_, Qt::LeftButton, {}, list_.itemRect(6).center());
    QTest::mouseRelease(&list_, Qt::LeftButton, {}, list_.itemRect(6).center());
    ASSERT_EQ(doubleClicked.size(), 1);
    EXPECT_EQ(doubleClicked.first().first().toInt(), 6);
    // One click from the single click and one more from the double-click sequence, while
    // ItemDoubleClicked fires once.
    EXPECT_EQ(clicked.size(), 2);
}

TEST_F(ListboxExTest, OnlyTheSelectedItemIsHighlighted) {
    auto backgroundOf = [&](int item) {
        // Samples near the right edge, away from the icon and caption, so the colour is the row
        // background.
        return list_.grab().toImage().pixelColor(list_.width() - 20, list_.itemRect(item).center().y());
    };
    // Taken before anything is selected, so this is the plain background.
    const QColor plain = backgroundOf(3);
    list_.setSelected(2, true);
    EXPECT_NE(backgroundOf(2), plain);
    EXPECT_EQ(backgroundOf(3), plain);
    list_.setSelected(3, true);
    EXPECT_EQ(list_.selectedItem(), 3);
    EXPECT_EQ(backgroundOf(2), plain);
    list_.setSelected(2, false); // not the selected one
    EXPECT_EQ(list_.selectedItem(), 3);
    // An out-of-range item is ignored and the selection stays 3.
    list_.setSelected(42, true);
    EXPECT_EQ(list_.selectedItem(), 3);
    list_.setSelected(3, false);
    // Deselecting the selected item leaves no selection.
    EXPECT_EQ(list_.selectedItem(), 0);
    EXPECT_EQ(backgroundOf(3), plain);
}

// The category lists turn refresh off for good and keep changing icons: nothing may be lost.
TEST_F(ListboxExTest, SuppressedRefreshKeepsEveryChange) {
    list_.suppressRefresh(true);
    EXPECT_TRUE(list_.refreshSuppressed());
    list_.setItemIcon(1, Square(Qt::green));
    list_.setItemIcon(5, Square(Qt::red));
    list_.setSelected(5, true);
    EXPECT_EQ(list_.addItem("第十一"), 11);
    EXPECT_EQ(list_.selectedItem(), 5);
    // grab() renders on demand, so these checks see the stored icons even while refresh is
    // suppressed.
    EXPECT_EQ(iconColour(1), QColor(Qt::green));
    EXPECT_EQ(iconColour(5), QColor(Qt::red));
    // A click while suppressed still reports, selects and shows.
    QSignalSpy clicked(&list_, &ListboxEx::ItemClicked);
    QTest::mouseClick(&list_, Qt::LeftButton, {}, list_.itemRect(7).center());
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(list_.selectedItem(), 7);
    list_.suppressRefresh(false);
    EXPECT_FALSE(list_.refreshSuppressed());
}

TEST_F(ListboxExTest, WheelScrollsAnOverflowingList) {
    // 153 / 30 leaves room for five whole items, with 3 pixels to spare.
    list_.resize(674, 153); // the news list's size: five items fit
    list_.deleteAll();
    EXPECT_EQ(list_.itemCount(), 0);
    EXPECT_EQ(list_.selectedItem(), 0);
    for (int n = 1; n <= 10; ++n)
        list_.addItem("新闻 " + std::to_string(n));
    // An item scrolled out of view has an empty rect.
    EXPECT_TRUE(list_.itemRect(10).isEmpty());
    wheel(-1);
    EXPECT_TRUE(list_.itemRect(1).isEmpty());
    wheel(-10); // never past the end
    // At the end of the scroll, the last item's bottom sits on the widget's last row (height 153,
    // bottom 152).
    EXPECT_EQ(list_.itemRect(10).bottom(), 152);
    wheel(10);
    EXPECT_EQ(list_.itemRect(1).top(), 0);

    // Clicks follow the scrolled places; selecting with scrollTo brings an item into view.
    list_.setSelected(9, true, true);
    ASSERT_FALSE(list_.itemRect(9).isEmpty());
    QSignalSpy clicked(&list_, &ListboxEx::ItemClicked);
    QTest::mouseClick(&list_, Qt::LeftButton, {}, list_.itemRect(9).center());
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.first().first().toInt(), 9);
}
