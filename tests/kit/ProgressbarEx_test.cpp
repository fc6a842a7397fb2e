/*
 * Checks that ProgressbarEx clamps every written position into 0..100 and paints a fill whose
 * width follows the position. Fill is judged by sampling row 7 of the grabbed widget.
 */
#include "KitTestSupport.h"
#include "kit/ProgressbarEx.h"

#include <gtest/gtest.h>

#include <climits>

TEST(ProgressbarEx, PositionIsClippedToTheRange) {
    ProgressbarEx bar;
    const struct {
        int written, held;
    } cases[] = {{37, 37}, {0, 0}, {100, 100}, {101, 100}, {-5, 0}, {INT_MAX, 100}, {INT_MIN, 0}, {13, 13}};
    for (const auto& c : cases) {
        bar.setPosition(c.written);
        EXPECT_EQ(bar.position(), c.held) << c.written;
    }
}

TEST(ProgressbarEx, FillIsProportionalToThePosition) {
    ProgressbarEx bar;
    bar.resize(270, 15);
    bar.show();
    auto filled = [&](int x) {
        const QColor colour = bar.grab().toImage().pixelColor(x, 7);
        return colour.blue() > colour.red() + 80;
    };
    EXPECT_FALSE(filled(5));
    bar.setPosition(50);
    EXPECT_TRUE(filled(5));
    // At 50 of 100, the fill of the 270-pixel bar ends near x 135, so 125 lies inside it and 145
    // outside. Writing 250 clamps to 100, which fills up to the right edge.
    EXPECT_TRUE(filled(125));
    EXPECT_FALSE(filled(145));
    bar.setPosition(250);
    EXPECT_TRUE(filled(262));
}
