/*
 * Opens the skin centre through the main window's frame button 1 and checks how it uses the
 * 皮肤中心/当前皮肤 INI value. Opening only reads that value to place one tick among six thumbnails. A
 * thumbnail press applies the frame background and writes the skin's number. Each test builds its
 * own AppFixture, so INI files and globals do not carry over between tests or cases.
 */
#include "AppFixture.h"
#include "app/SkinCentreWindow.h"
#include "kit/PictureEx.h"
#include "kit/Timer.h"
#include "kit/WindowEx.h"
#include "platform/Files.h"
#include "platform/Ini.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Visibility of the six tick marks, where index 0 holds skin 1.
std::vector<bool> Ticks(SkinCentreWindow& s) {
    std::vector<bool> shown;
    for (int k = 1; k <= 6; ++k)
        shown.push_back(s.tick(k)->elementVisible());
    return shown;
}

// The expected ticks when only skin k is marked, for k from 1 to 6. For example, Only(4) gives
// false, false, false, true, false, false.
std::vector<bool> Only(int k) {
    std::vector<bool> v(6, false);
    v[k - 1] = true;
    return v;
}

// Returns the centre the main window keeps. The reference stays good only until the centre is
// closed and deletes itself.
SkinCentreWindow& OpenSkinCentre(MainWindow& w) {
    w.MainWindowOnFrameButton(1);
    return *w.skinCentre();
}

} // namespace

TEST(SkinCentre, TicksFollowTheIniValueWithoutApplyingOrWriting) {
    struct Case {
        const char* stored; // nullptr: no INI file when the centre opens
        std::vector<bool> ticks;
    } cases[] = {
        {nullptr, Only(1)}, {"1", Only(1)}, {"4", Only(4)}, {"6", Only(6)}, {"x", Only(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(no file)");
        AppFixture f;
        MainWindow& w = f.create();
        RemoveFile(f.iniPath());
        if (c.stored)
            WriteIniValue(f.iniPath(), "皮肤中心", "当前皮肤", c.stored);
        const Bytes iniBefore = ReadFileBytes(f.iniPath());
        const Bytes skinBefore = w.frame()->backgroundPicture();
        SkinCentreWindow& s = OpenSkinCentre(w);
        EXPECT_EQ(Ticks(s), c.ticks);
        // CurrentSkin keeps the stored text exactly as read. A value of "x" stays "x" even though
        // its tick falls back to skin 1.
        EXPECT_EQ(f.globals->CurrentSkin.get(), c.stored ? c.stored : "");
        // Opening must leave both the INI bytes and the frame background untouched.
        EXPECT_EQ(ReadFileBytes(f.iniPath()), iniBefore);
        EXPECT_EQ(w.frame()->backgroundPicture(), skinBefore);
        for (int k = 1; k <= 6; ++k)
            EXPECT_FALSE(s.thumbnail(k)->picture().empty()) << k;
        s.close();
    }
}

TEST(SkinCentre, ThumbnailPressAppliesAndRemembersTheSkin) {
    AppFixture f;
    MainWindow& w = f.create();
    SkinCentreWindow& s = OpenSkinCentre(w);
    for (int k : {5, 2, 2}) { // the same skin twice applies and writes it again
        // A stale value is written before every press. This proves the press itself writes the
        // number, even when skin 2 is pressed while already current.
        WriteIniValue(f.iniPath(), "皮肤中心", "当前皮肤", "stale");
        QTest::mouseClick(s.thumbnail(k), Qt::LeftButton, {}, QPoint(20, 20));
        EXPECT_EQ(Ticks(s), Only(k));
        EXPECT_EQ(w.frame()->backgroundPicture(), SkinPicture(k));
        EXPECT_EQ(ReadIniValue(f.iniPath(), "皮肤中心", "当前皮肤"), std::to_string(k));
    }
    QTest::mouseClick(s.thumbnail(5), Qt::LeftButton, {}, QPoint(20, 20));
    s.close();
    // The wait lets the deferred deletion run, so the next open builds a fresh centre that must
    // read 5 back from the INI.
    QTest::qWait(10); // the closed centre deletes itself
    SkinCentreWindow& reopened = OpenSkinCentre(w);
    EXPECT_EQ(Ticks(reopened), Only(5));
    reopened.close();
}

TEST(SkinCentre, LoadingCoverLiftsOnTheFirstTick) {
    AppFixture f;
    MainWindow& w = f.create();
    SkinCentreWindow& s = OpenSkinCentre(w);
    EXPECT_EQ(s.loadingTimer()->period(), 1500);
    EXPECT_EQ(s.loadingCover()->x(), 10);
    // On the first 1500 ms tick the cover moves from x 10 to 999, uncovering the gallery at x 10.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.loadingCover()->x() == 999; }, 10000));
    EXPECT_EQ(s.gallery()->x(), 10);
    EXPECT_EQ(s.loadingTimer()->period(), 1500); // keeps ticking; later ticks change nothing
    s.close();
}
