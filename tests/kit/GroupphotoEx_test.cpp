/*
 * Checks that GroupphotoEx stores decoded pictures only between create() and destroy(). Each byte
 * string that decodes (PNG or JPG) is appended and gets its zero-based index. Anything else
 * returns -1 and is not stored. A size given to create() is applied to every later picture, and
 * bitmap() returns a null pixmap for any index it does not hold.
 */
#include "KitTestSupport.h"
#include "kit/GroupphotoEx.h"

#include <gtest/gtest.h>

TEST(GroupphotoEx, LoadsPicturesInOrderAndRefusesGarbage) {
    GroupphotoEx group;
    group.create();
    EXPECT_EQ(group.loadFromBytes(MakePicture(18, 18, Qt::red)), 0);
    EXPECT_EQ(group.loadFromBytes(MakePicture(18, 18, Qt::blue, "JPG")), 1);
    EXPECT_EQ(group.loadFromBytes("not a picture"), -1);
    // The first 20 bytes of a valid PNG must be refused just like text, so the count stays at 2.
    EXPECT_EQ(group.loadFromBytes(MakePicture(18, 18).substr(0, 20)), -1);
    EXPECT_EQ(group.loadFromBytes(""), -1);
    ASSERT_EQ(group.count(), 2);
    EXPECT_EQ(group.bitmap(0).size(), QSize(18, 18));
    EXPECT_EQ(group.bitmap(0).toImage().pixelColor(5, 5), QColor(Qt::red));
    // Index 2 equals count(), so one past the end is null, as is -1.
    EXPECT_TRUE(group.bitmap(2).isNull());
    EXPECT_TRUE(group.bitmap(-1).isNull());
}

TEST(GroupphotoEx, GivenSizeAppliesToEveryPicture) {
    GroupphotoEx group;
    group.create(16, 16);
    ASSERT_EQ(group.loadFromBytes(MakePicture(32, 20)), 0);
    EXPECT_EQ(group.bitmap(0).size(), QSize(16, 16));
}

TEST(GroupphotoEx, HoldsNothingOutsideCreateAndDestroy) {
    GroupphotoEx group;
    group.destroy(); // never created: harmless
    // Loading before any create() is refused.
    EXPECT_EQ(group.loadFromBytes(MakePicture(18, 18)), -1);
    group.create();
    EXPECT_EQ(group.loadFromBytes(MakePicture(18, 18)), 0);
    group.destroy();
    EXPECT_EQ(group.count(), 0);
    EXPECT_TRUE(group.bitmap(0).isNull());
    group.destroy();
    EXPECT_EQ(group.loadFromBytes(MakePicture(18, 18)), -1);
}
