#include "KitTestSupport.h"
#include "kit/ShapeframeEx.h"

#include <QLabel>
#include <gtest/gtest.h>

// The detail page is a frame over the report list: nothing of the list may show through it.
TEST(ShapeframeEx, HidesTheControlItCoversAndMovesByLeft) {
    QWidget page;
    page.resize(700, 400);
    auto* below = new QLabel(&page);
    below->setGeometry(131, 30, 550, 370);
    below->setAutoFillBackground(true);
    below->setStyleSheet("background: #ff0000;");
    auto* frame = new ShapeframeEx(&page);
    frame->setGeometry(999, 30, 550, 370);
    frame->setLeft(131);
    EXPECT_EQ(frame->left(), 131);
    EXPECT_EQ(frame->geometry(), QRect(131, 30, 550, 370));
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const QImage shot = page.grab().toImage();
    const QColor inside = shot.pixelColor(131 + 275, 30 + 185);
    EXPECT_LT(std::abs(inside.red() - inside.green()), 20) << qPrintable(inside.name());
}
