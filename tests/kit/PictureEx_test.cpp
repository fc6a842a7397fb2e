/*
 * Covers three picture widgets. PictureEx reports left presses in its own coordinates and mouse
 * entry, shows a picture decoded from bytes, and ties its element visibility to widget visibility.
 * PicBox plays an animated GIF through a QMovie, drops the movie for a still picture it scales to
 * fit, and clears on undecodable bytes. LabelEx paints its caption in an integer colour, where
 * 0xFF0000 must come out red.
 */
#include "KitTestSupport.h"
#include "kit/LabelEx.h"
#include "kit/PicBox.h"
#include "kit/PictureEx.h"

#include <QMovie>
#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(PictureEx, LeftPressReportsThePlaceAndEnteringIsReported) {
    QWidget window;
    window.resize(300, 200);
    auto* picture = new PictureEx(&window);
    picture->setGeometry(50, 40, 165, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QSignalSpy pressed(picture, &PictureEx::LeftButtonDown);
    QSignalSpy entered(picture, &PictureEx::MouseEntered);
    QTest::mouseMove(&window, QPoint(10, 10));
    // Moving from outside to (60, 50), inside the picture at 50..215 by 40..140, gives exactly one
    // entry.
    QTest::mouseMove(&window, QPoint(60, 50));
    EXPECT_TRUE(WaitUntil([&] { return entered.size() == 1; }, 3000));

    QTest::mouseClick(picture, Qt::RightButton, {}, QPoint(5, 5));
    // A right-button press reports nothing.
    EXPECT_TRUE(pressed.isEmpty());
    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(12, 34));
    ASSERT_EQ(pressed.size(), 1);
    // The place is relative to the picture, not the window.
    EXPECT_EQ(pressed.first().at(0).toInt(), 12);
    EXPECT_EQ(pressed.first().at(1).toInt(), 34);
}

TEST(PictureEx, PictureIsShownAndElementVisibleHidesTheControl) {
    QWidget window;
    auto* tick = new PictureEx(&window);
    tick->setGeometry(0, 0, 22, 22);
    window.show();
    const Bytes bytes = MakePicture(22, 22, Qt::blue);
    tick->setPicture(bytes);
    // picture() gives back the same bytes that were set.
    EXPECT_EQ(tick->picture(), bytes);
    EXPECT_EQ(tick->grab().toImage().pixelColor(11, 11), QColor(Qt::blue));

    tick->setElementVisible(false);
    EXPECT_FALSE(tick->elementVisible());
    EXPECT_FALSE(tick->isVisible());
    tick->setElementVisible(true);
    EXPECT_TRUE(tick->elementVisible());
    EXPECT_TRUE(tick->isVisible());

    tick->setPicture("garbage");
    // Undecodable bytes clear the shown picture, leaving the centre pixel fully transparent.
    EXPECT_EQ(tick->grab().toImage().pixelColor(11, 11).alpha(), 0);
}

TEST(PicBox, PlaysAnimatedGifAndShowsStillPictures) {
    PicBox box;
    box.resize(35, 35);
    box.show();
    // A two-frame GIF, built by hand: 2x2 pixels, global palette red/blue, NETSCAPE loop.
    const unsigned char gif[] = {
        'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x80, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0x21, 0xFF, 0x0B, 'N',
        'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0,
        // frame 1: red
        0x21, 0xF9, 4, 0, 5, 0, 0, 0, 0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, 2, 2, 0x84, 0x51, 0,
        // frame 2: blue
        0x21, 0xF9, 4, 0, 5, 0, 0, 0, 0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, 2, 2, 0x8C, 0x53, 0, 0x3B};
    const Bytes animation(reinterpret_cast<const char*>(gif), sizeof gif);
    box.setPicture(animation);
    EXPECT_EQ(box.picture(), animation);
    EXPECT_TRUE(box.isAnimating());
    ASSERT_NE(box.movie(), nullptr);
    EXPECT_EQ(box.movie()->frameCount(), 2);
    // The first frame shows immediately after setPicture.
    EXPECT_EQ(box.movie()->currentImage().pixelColor(0, 0), QColor(Qt::red)) << "starts on the first frame";
    // Waits up to 3 s for the movie to advance to the second frame.
    EXPECT_TRUE(
        WaitUntil([&] { return box.movie()->currentImage().pixelColor(0, 0) == QColor(Qt::blue); }, 3000))
        << "the second frame never came";

    // A still picture replaces the movie; 100x100 is scaled into the 35x35 box.
    box.setPicture(MakePicture(100, 100, Qt::green));
    EXPECT_FALSE(box.isAnimating());
    EXPECT_EQ(box.movie(), nullptr);
    EXPECT_EQ(box.pixmap().size(), QSize(35, 35)); // scaled down to fit

    box.setPicture("not a picture");
    // Undecodable bytes leave a null pixmap and no animation.
    EXPECT_TRUE(box.pixmap().isNull());
    EXPECT_FALSE(box.isAnimating());
}

TEST(LabelEx, DrawsItsCaptionInItsColour) {
    LabelEx label;
    label.resize(200, 17);
    label.setCaption("公告：载入中请稍后！");
    label.setTextColour(0xFF0000);
    EXPECT_EQ(label.caption(), "公告：载入中请稍后！");
    EXPECT_EQ(label.textColour(), 0xFF0000u);
    const QImage shot = label.grab().toImage();
    bool red = false;
    // Scans for any strongly red pixel rather than an exact colour, since glyph edges are blended.
    for (int y = 0; y < shot.height() && !red; ++y)
        for (int x = 0; x < shot.width() && !red; ++x)
            red = shot.pixelColor(x, y).red() > 200 && shot.pixelColor(x, y).green() < 60;
    EXPECT_TRUE(red);
}
