#include "HomePageFixture.h"
#include "app/HomePageMarkers.h"
#include "support/Gate.h"
#include "support/PictureFixtures.h"

#include <QRandomGenerator>
#include <QSignalSpy>

#include <algorithm>
#include <thread>

// Readable sizes in failure messages.
void PrintTo(QSize size, std::ostream* out) {
    *out << size.width() << " x " << size.height();
}

namespace {

const QColor kColours[5] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta};

// An info page with the carousel fields of slides 1 to 5 in reverse order.
std::string InfoPage(const std::array<std::string, 5>& links, const std::array<std::string, 5>& pictures) {
    std::string page = "版本头【V5.5】版本尾\r\n";
    for (int i = 4; i >= 0; --i) {
        const auto& p = kSlidePictureMarkers[static_cast<size_t>(i)];
        const auto& l = kSlideLinkMarkers[static_cast<size_t>(i)];
        page += std::string(l.start) + links[static_cast<size_t>(i)] + std::string(l.end) + "\r\n";
        page += std::string(p.start) + pictures[static_cast<size_t>(i)] + std::string(p.end) + "\r\n";
    }
    return page;
}

bool Near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
           std::abs(a.blue() - b.blue()) <= 8 && a.alpha() == b.alpha();
}

enum class Outcome { Shown, Refused, NotDecoded };

// A picture served as slide 1, and what its slide must keep and show.
struct PictureRow {
    const char* name;
    std::function<Bytes()> make;
    Outcome outcome;
    QSize kept;    // the size of the decoded picture the slide keeps, when shown
    QColor colour; // at the slide's centre, when shown
};

class CarouselTest : public HomePageTest {
  protected:
    // Five different pictures at /s1.png … /s5.png, links /go1 … /go5, loaded and shown.
    void loadFiveSlides(const std::string& prefix = "s") {
        std::array<std::string, 5> links, pictures;
        for (int k = 1; k <= 5; ++k) {
            const std::string n = std::to_string(k);
            serve("/" + prefix + n + ".png", Png(60, 20, kColours[k - 1]));
            links[static_cast<size_t>(k - 1)] = url("/go" + n);
            pictures[static_cast<size_t>(k - 1)] = url("/" + prefix + n + ".png");
        }
        globals_->InfoPageText.set(InfoPage(links, pictures));
        load();
    }
    // Runs the worker and waits until its last step has reached the window thread.
    void load() {
        page_->carouselPicture()->setPicture("not yet");
        globals_->CurrentSlide = 0;
        carousel().LoadCarouselThread();
        ASSERT_TRUE(QTest::qWaitFor([&] { return globals_->CurrentSlide == 1; }, 20000));
    }
    Bytes shown() const { return page_->carouselPicture()->picture(); }
    Bytes holder(int k) const { return page_->carouselHolder(k)->picture(); }

    // Each row's picture is loaded as slide 1 through a whole run of the carousel.
    void checkPictures(const std::vector<PictureRow>& rows) {
        for (const PictureRow& row : rows) {
            SCOPED_TRACE(row.name);
            const Bytes picture = row.make();
            ASSERT_FALSE(picture.empty());
            ASSERT_LT(picture.size(), 1024u * 1024u);
            serve("/row.pic", picture);
            globals_->InfoPageText.set(InfoPage({"", "", "", "", ""}, {url("/row.pic"), "", "", "", ""}));
            load();
            const QImage kept = page_->carouselHolder(1)->image();
            // Never more than twice the slide's 675 x 200 a side.
            EXPECT_LE(kept.width(), 1350);
            EXPECT_LE(kept.height(), 400);
            const QColor centre = page_->carouselPicture()->grab().toImage().pixelColor(337, 100);
            switch (row.outcome) {
            case Outcome::Shown:
                EXPECT_TRUE(holder(1) == picture) << holder(1).size() << " bytes kept";
                EXPECT_EQ(kept.size(), row.kept);
                EXPECT_TRUE(Near(centre, row.colour)) << centre.name().toStdString();
                break;
            case Outcome::Refused: // as a failed download
                EXPECT_TRUE(holder(1).empty()) << holder(1).size() << " bytes kept";
                EXPECT_TRUE(kept.isNull());
                EXPECT_EQ(centre.alpha(), 0);
                break;
            case Outcome::NotDecoded:
                EXPECT_TRUE(holder(1) == picture) << holder(1).size() << " bytes kept";
                EXPECT_TRUE(kept.isNull());
                EXPECT_EQ(centre.alpha(), 0);
                break;
            }
        }
    }
};

} // namespace

TEST_F(CarouselTest, TemplatePlacesTheControlsAndLeavesEveryTimerStopped) {
    EXPECT_EQ(page_->carouselPicture()->geometry(), QRect(1, 1, 675, 200));
    EXPECT_EQ(page_->carouselPicture()->parentWidget()->geometry(), QRect(2, 2, 677, 202));
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(page_->carouselDot(k)->geometry(), QRect(544 + 24 * (k - 1), 180, 20, 10));
        EXPECT_EQ(page_->carouselHolder(k)->geometry(), QRect(8 + 24 * (k - 1), 8, 26, 26));
        EXPECT_EQ(page_->carouselHolder(k)->parentWidget(), page_.get());
        EXPECT_EQ(page_->carouselTimer(k)->period(), 0);
        EXPECT_EQ(page_->carouselTimer(k)->objectName(), QString("导航时钟%1").arg(k));
    }
    // The holders lie under the carousel frame: a point of holder 1 shows the frame's picture.
    EXPECT_EQ(page_->childAt(10, 10), page_->carouselPicture());
    const Bytes active = SlideDotActive(), inactive = SlideDotInactive();
    ASSERT_FALSE(active.empty());
    ASSERT_FALSE(inactive.empty());
    EXPECT_NE(active, inactive);
    EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(active)).size(), QSize(10, 10));
    EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(inactive)).size(), QSize(5, 5));
}

// The page names its fields in its own order; slide 1's link ends with "】地址1结尾".
TEST_F(CarouselTest, LoadCutsTheSlidesReadsThePicturesInTurnAndShowsSlideOne) {
    std::atomic<int> inFlight{0}, mostInFlight{0};
    before_ = [&](const std::string&) {
        mostInFlight = std::max(mostInFlight.load(), ++inFlight);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        --inFlight;
    };
    for (int k = 1; k <= 5; ++k)
        serve("/p" + std::to_string(k) + ".png", Png(675, 200, kColours[k - 1]));
    globals_->InfoPageText.set(
        "轮播图3【" + url("/p3.png") + "】图片3结尾 轮播地址5【" + url("/go5") + "】地址5结尾\r\n" +
        "轮播地址1【" + url("/go1") + "】地址1结尾 轮播图1【" + url("/p1.png") + "】图片1结尾\r\n" +
        "轮播图5【" + url("/p5.png") + "】图片5结尾 轮播地址2【" + url("/go2") + "】地址2结尾\r\n" +
        "轮播地址4【" + url("/go4") + "】地址4结尾 轮播图2【" + url("/p2.png") + "】图片2结尾\r\n" +
        "轮播地址3【" + url("/go3") + "】地址3结尾 轮播图4【" + url("/p4.png") + "】图片4结尾\r\n");
    load();

    for (int k = 1; k <= 5; ++k) {
        const std::string n = std::to_string(k);
        EXPECT_EQ(globals_->CarouselSlides[static_cast<size_t>(k - 1)].Url.get(), url("/go" + n));
        EXPECT_EQ(globals_->CarouselSlides[static_cast<size_t>(k - 1)].PictureUrl.get(),
                  url("/p" + n + ".png"));
        EXPECT_EQ(holder(k), Png(675, 200, kColours[k - 1]));
    }
    EXPECT_EQ(requests(), (std::vector<std::string>{"/p1.png", "/p2.png", "/p3.png", "/p4.png", "/p5.png"}));
    EXPECT_EQ(mostInFlight.load(), 1);
    EXPECT_EQ(shown(), holder(1));
    EXPECT_EQ(page_->carouselPicture()->grab().toImage().pixelColor(337, 100), QColor(Qt::red));
    // Dot 1 is marked; the others keep the template's look.
    EXPECT_TRUE(dotsMark(1));
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(page_->carouselTimer(k)->period(), 0);
}

TEST_F(CarouselTest, MissingMarkersAndFailedReadsGiveEmptyFieldsAndEmptyHolders) {
    serve("/p1.png", Png(30, 10, Qt::red));
    serve("/p4.png", Png(30, 10, Qt::blue));
    globals_->InfoPageText.set(
        // slide 1 complete; slide 2's link lacks its end marker; slide 3's picture its start marker;
        // slide 4's picture is served; slide 5's picture is not there (404).
        "轮播地址1【" + url("/go1") + "】地址1结尾 轮播图1【" + url("/p1.png") + "】图片1结尾\n" +
        "轮播地址2【" + url("/go2") + " 轮播图2【】图片2结尾\n" + url("/p3.png") + "】图片3结尾\n" +
        "轮播图4【" + url("/p4.png") + "】图片4结尾 轮播图5【" + url("/p5.png") + "】图片5结尾\n");
    load();

    EXPECT_EQ(globals_->CarouselSlides[0].Url.get(), url("/go1"));
    EXPECT_EQ(globals_->CarouselSlides[1].Url.get(), "");
    EXPECT_EQ(globals_->CarouselSlides[1].PictureUrl.get(), "");
    EXPECT_EQ(globals_->CarouselSlides[2].PictureUrl.get(), "");
    EXPECT_EQ(globals_->CarouselSlides[4].PictureUrl.get(), url("/p5.png"));
    EXPECT_EQ(holder(1), Png(30, 10, Qt::red));
    EXPECT_EQ(holder(2), "");
    EXPECT_EQ(holder(3), "");
    EXPECT_EQ(holder(4), Png(30, 10, Qt::blue));
    EXPECT_EQ(holder(5), "");
    // Empty addresses are not requested at all.
    EXPECT_EQ(requests(), (std::vector<std::string>{"/p1.png", "/p4.png", "/p5.png"}));

    // The ring skips the empty pictures only where they equal the shown one.
    unlock();
    tick(2); // slide 2 is empty, slide 1 shown: a change to the empty picture
    EXPECT_EQ(globals_->CurrentSlide, 2);
    EXPECT_EQ(shown(), "");
    tick(3); // empty again: no change
    EXPECT_EQ(globals_->CurrentSlide, 2);
    EXPECT_TRUE(dotsMark(2));
}

TEST_F(CarouselTest, UnreadInfoPageLeavesEverySlideEmptyAndTheRingChangesNothing) {
    globals_->InfoPageText.clear();
    load();
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(shown(), "");
    EXPECT_TRUE(dotsMark(1));
    carousel().ArmRing();
    for (int k : {1, 2, 3, 4, 5, 1}) {
        tick(k);
        EXPECT_EQ(globals_->CurrentSlide, 1);
        EXPECT_EQ(runningTimer(), k % 5 + 1);
    }
    EXPECT_TRUE(dotsMark(1));
}

// Timer k shows slide k and hands the turn to timer k+1; timer 1's first tick finds slide 1 shown.
TEST_F(CarouselTest, RingShowsTheSlidesInTurnWithExactlyOneTimerRunning) {
    loadFiveSlides();
    page_->ArmCarouselRing();
    EXPECT_EQ(runningTimer(), 1);
    EXPECT_EQ(page_->carouselTimer(1)->period(), 3000);

    tick(1);
    EXPECT_EQ(runningTimer(), 2);
    EXPECT_EQ(page_->carouselTimer(2)->period(), 3000);
    EXPECT_EQ(globals_->CurrentSlide, 1);
    EXPECT_TRUE(dotsMark(1));
    for (int k : {2, 3, 4, 5, 1, 2}) {
        tick(k);
        EXPECT_EQ(runningTimer(), k % 5 + 1) << "after timer " << k;
        EXPECT_EQ(globals_->CurrentSlide, k);
        EXPECT_EQ(shown(), holder(k));
        EXPECT_TRUE(dotsMark(k));
    }
}

// The ring keeps going whatever the lock says; only hovers and presses wait for it.
TEST_F(CarouselTest, RingRunsOnRealTimersBeforeTheUnlock) {
    loadFiveSlides();
    carousel().setSlidePeriodMs(20);
    carousel().ArmRing();
    std::vector<int> seen;
    for (int k = 1; k <= 5; ++k)
        QObject::connect(page_->carouselTimer(k), &Timer::Tick, page_.get(),
                         [&] { seen.push_back(globals_->CurrentSlide); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() >= 7; }, 20000));
    // The slide shown after each tick: timer 1 finds slide 1 shown, then 2, 3, 4, 5, 1, 2.
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 7), (std::vector<int>{1, 2, 3, 4, 5, 1, 2}));
    EXPECT_GT(runningTimer(), 0);
}

TEST_F(CarouselTest, HoverBeforeTheUnlockChangesNothingAndShowsNoBalloon) {
    loadFiveSlides();
    carousel().ArmRing();
    for (int k = 1; k <= 5; ++k)
        emit page_->carouselDot(k)->MouseEntered();
    EXPECT_EQ(globals_->CurrentSlide, 1);
    EXPECT_EQ(shown(), holder(1));
    EXPECT_EQ(runningTimer(), 1);
    EXPECT_EQ(tips_.load(), 0);
}

// A hover on dot 3 while slide 1 is shown: slide 3 at once, then 4, 5, 1, 2 as the ring goes on.
TEST_F(CarouselTest, HoverShowsItsSlideAtOnceAndRestartsTheRingFromThere) {
    loadFiveSlides();
    unlock();
    carousel().ArmRing();
    tick(1);
    ASSERT_EQ(runningTimer(), 2);

    // The pointer really moves onto dot 3.
    QTest::mouseMove(page_.get(), QPoint(5, 300));
    QTest::mouseMove(page_->carouselDot(3), QPoint(10, 5));

    ASSERT_TRUE(QTest::qWaitFor([&] { return globals_->CurrentSlide == 3; }, 3000));
    EXPECT_EQ(shown(), holder(3));
    EXPECT_TRUE(dotsMark(3));
    EXPECT_EQ(runningTimer(), 4);
    EXPECT_EQ(page_->carouselTimer(4)->period(), 3000);

    // A hover on the dot of the slide shown changes nothing, the timers included.
    emit page_->carouselDot(3)->MouseEntered();
    EXPECT_EQ(runningTimer(), 4);
    EXPECT_EQ(globals_->CurrentSlide, 3);

    for (int expected : {4, 5, 1, 2}) {
        tick(runningTimer());
        EXPECT_EQ(globals_->CurrentSlide, expected);
        EXPECT_TRUE(dotsMark(expected));
    }
    EXPECT_EQ(tips_.load(), 0);
}

// Slides 2 and 3 carry byte-identical pictures: slide 3's turn changes nothing, a press then opens
// slide 2's link, and the ring still moves on.
TEST_F(CarouselTest, IdenticalPicturesSkipTheLaterSlideButNotTheRing) {
    const Bytes same = Png(60, 20, Qt::cyan);
    serve("/a.png", Png(60, 20, Qt::red));
    serve("/same2.png", same);
    serve("/same3.png", same);
    serve("/d.png", Png(60, 20, Qt::blue));
    serve("/e.png", Png(60, 20, Qt::black));
    globals_->InfoPageText.set(
        InfoPage({url("/go1"), url("/go2"), url("/go3"), url("/go4"), url("/go5")},
                 {url("/a.png"), url("/same2.png"), url("/same3.png"), url("/d.png"), url("/e.png")}));
    load();
    unlock();
    tick(2);
    ASSERT_EQ(globals_->CurrentSlide, 2);
    tick(3);
    EXPECT_EQ(globals_->CurrentSlide, 2);
    EXPECT_TRUE(dotsMark(2));
    EXPECT_EQ(runningTimer(), 4);
    QTest::mouseClick(page_->carouselPicture(), Qt::LeftButton, {}, QPoint(300, 100));
    EXPECT_EQ(opened(), (std::vector<std::string>{url("/go2")}));
    // A hover on dot 3 finds its picture shown: no change.
    emit page_->carouselDot(3)->MouseEntered();
    EXPECT_EQ(globals_->CurrentSlide, 2);
    tick(4);
    EXPECT_EQ(globals_->CurrentSlide, 4);
}

TEST_F(CarouselTest, PressOpensTheShownSlidesLinkOnlyAfterTheUnlock) {
    // Before the load, even once unlocked: CurrentSlide 0 opens nothing and shows no balloon.
    unlock();
    QTest::mouseClick(page_->carouselPicture(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(tips_.load(), 0);

    globals_->InitialisedFlag = 0;
    loadFiveSlides();
    QTest::mouseClick(page_->carouselPicture(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(tips_.load(), 1);
    EXPECT_TRUE(opened().empty());
    QTest::mouseClick(page_->carouselPicture(), Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(tips_.load(), 1);

    unlock();
    QTest::mouseClick(page_->carouselPicture(), Qt::LeftButton, {}, QPoint(10, 10));
    emit page_->carouselDot(4)->MouseEntered();
    QTest::mouseClick(page_->carouselPicture(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(opened(), (std::vector<std::string>{url("/go1"), url("/go4")}));
    EXPECT_EQ(tips_.load(), 1);

    // A slide without a link: the press hands the empty address on, and nothing opens.
    globals_->CarouselSlides[3].Url.clear();
    QTest::mouseClick(page_->carouselPicture(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(opened().size(), 2u);
}

TEST_F(CarouselTest, APictureThatDoesNotDecodeShowsNothingAndBreaksNothing) {
    loadFiveSlides();
    serve("/bad.png", "GIF89a not really a picture");
    serve("/s2.png", "\x89PNG\r\n\x1a\n truncated");
    globals_->InfoPageText.set(
        InfoPage({"", "", "", "", ""},
                 {url("/s1.png"), url("/s2.png"), url("/bad.png"), url("/s4.png"), url("/s5.png")}));
    load();
    unlock();
    emit page_->carouselDot(2)->MouseEntered();
    EXPECT_EQ(globals_->CurrentSlide, 2);
    EXPECT_EQ(page_->carouselPicture()->grab().toImage().pixelColor(337, 100).alpha(), 0);
    tick(3);
    EXPECT_EQ(globals_->CurrentSlide, 3);
    tick(4);
    EXPECT_EQ(globals_->CurrentSlide, 4);
    EXPECT_EQ(page_->carouselPicture()->grab().toImage().pixelColor(337, 100), QColor(Qt::yellow));
}

// Each dot shows its picture at the picture's own size, centred in the 20 x 10 control: the dot of the
// slide shown is twice the size of the others.
TEST_F(CarouselTest, DotsShowTheirPicturesAtTheirOwnSize) {
    loadFiveSlides();
    unlock();
    emit page_->carouselDot(3)->MouseEntered();
    ASSERT_TRUE(dotsMark(3));
    auto inkBox = [](const QImage& image) {
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).alpha() > 0)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    const QImage active = QImage::fromData(QByteArray::fromStdString(SlideDotActive()));
    const QImage inactive = QImage::fromData(QByteArray::fromStdString(SlideDotInactive()));
    for (int k = 1; k <= 5; ++k) {
        const QImage& picture = k == 3 ? active : inactive;
        const QPoint at((20 - picture.width()) / 2, (10 - picture.height()) / 2);
        EXPECT_EQ(inkBox(page_->carouselDot(k)->grab().toImage()), inkBox(picture).translated(at))
            << "dot " << k;
    }
}

// Pictures past what a slide could use: slides 1 and 2 a small file of 5000 x 5000 pixels in one colour,
// slide 3 a picture of over 8 MiB (noise does not compress). They are refused like a failed download: the
// window thread never decodes them, keeps answering while they are read, and their slides stay empty.
TEST_F(CarouselTest, OversizePicturesAreRefusedAndTheWindowKeepsAnswering) {
    const Bytes huge = Png(5000, 5000, Qt::red);
    ASSERT_LT(huge.size(), 1024u * 1024u);
    QImage noise(1800, 1800, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            line[x] = QRandomGenerator::global()->generate();
    }
    QByteArray big;
    QBuffer buffer(&big);
    buffer.open(QIODevice::WriteOnly);
    noise.save(&buffer, "PNG");
    ASSERT_GT(big.size(), 8 * 1024 * 1024);
    serve("/huge.png", huge);
    serve("/big.png", big.toStdString());
    serve("/s4.png", Png(60, 20, Qt::blue));
    globals_->InfoPageText.set(
        InfoPage({"", "", "", "", ""},
                 {url("/huge.png"), url("/huge.png"), url("/big.png"), url("/s4.png"), url("/s4.png")}));

    // A thread posts a count to the window thread without pause; a window thread busy with a picture
    // lets hundreds of them queue up.
    std::atomic<bool> loading{true};
    std::atomic<int> posted{0}, handled{0}, mostQueued{0};
    std::thread poster([&] {
        while (loading) {
            mostQueued = std::max(mostQueued.load(), ++posted - handled.load());
            QMetaObject::invokeMethod(
                qApp, [&] { ++handled; }, Qt::QueuedConnection);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    load();
    loading = false;
    poster.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return handled == posted; }, 20000));
    EXPECT_LT(mostQueued.load(), 200) << "the window thread stopped answering while the pictures were read";

    for (int k : {1, 2, 3}) {
        EXPECT_TRUE(holder(k).empty()) << "slide " << k;
        EXPECT_EQ(page_->carouselHolder(k)->grab().toImage().pixelColor(13, 13).alpha(), 0) << "slide " << k;
    }
    EXPECT_EQ(page_->carouselPicture()->grab().toImage().pixelColor(337, 100).alpha(), 0);
    unlock();
    emit page_->carouselDot(4)->MouseEntered();
    EXPECT_EQ(page_->carouselPicture()->grab().toImage().pixelColor(337, 100), QColor(Qt::blue));
    // Slide 3 is as empty as slide 1: the hover shows it, with nothing on it.
    emit page_->carouselDot(3)->MouseEntered();
    EXPECT_EQ(globals_->CurrentSlide, 3);
    EXPECT_EQ(page_->carouselPicture()->grab().toImage().pixelColor(337, 100).alpha(), 0);
}

// A picture is bound by what it decodes to, not by what its header says, and a large photo is shown scaled
// to the slide.
TEST_F(CarouselTest, PicturesAreBoundByWhatTheyDecodeToAndLargePhotosShowScaled) {
    checkPictures({
        {"an icon whose directory says 16 x 16, holding a 16000 x 2000 PNG",
         [] { return IconHolding(SolidPng(16000, 2000, Qt::green)); },
         Outcome::Refused,
         {},
         {}},
        {"a 6000 x 4000 camera JPEG", [] { return SolidJpeg(6000, 4000, Qt::blue); }, Outcome::Shown,
         QSize(600, 400), Qt::blue},
        {"a 4097 x 4095 PNG, one pixel short of the bound", [] { return SolidPng(4097, 4095, Qt::red); },
         Outcome::Shown, QSize(400, 400), Qt::red},
        {"a PNG whose header declares 4096 x 4096 and that holds one row",
         [] { return SolidPng(4096, 4096, Qt::red, false, 1); },
         Outcome::Refused,
         {},
         {}},
    });
}

// What a decoder needs besides the picture's pixels stays within the bound too: the coefficients of a
// progressive JPEG, the 32-bit copy of a grey picture that is scaled. Decoders outside the checked
// formats are not used at all.
TEST_F(CarouselTest, ProgressiveGreyAndOtherPicturesStayWithinTheBound) {
    checkPictures({
        {"a progressive 6000 x 4000 JPEG", [] { return SolidJpeg(6000, 4000, Qt::magenta, true); },
         Outcome::Shown, QSize(600, 400), Qt::magenta},
        {"a progressive JPEG of a few hundred bytes whose frame declares 12000 x 8000",
         [] { return WithJpegFrameSize(SolidJpeg(64, 64, Qt::red, true), 12000, 8000); },
         Outcome::Refused,
         {},
         {}},
        {"a grey 6000 x 4000 JPEG",
         [] { return SolidJpeg(6000, 4000, Qt::gray, false, QImage::Format_Grayscale8); }, Outcome::Shown,
         QSize(600, 400), Qt::gray},
        {"a grey 4096 x 4096 PNG", [] { return SolidPng(4096, 4096, Qt::gray, true); }, Outcome::Shown,
         QSize(400, 400), Qt::gray},
        {"a grey 4097 x 4096 PNG",
         [] { return SolidPng(4097, 4096, Qt::gray, true); },
         Outcome::Refused,
         {},
         {}},
        {"a PPM picture",
         [] { return Encoded(QImage(60, 20, QImage::Format_RGB32), "ppm"); },
         Outcome::NotDecoded,
         {},
         {}},
    });
}

// A second run replaces every value of the first, also when the first is still reading its pictures
// when the second begins: no holder keeps a picture of the first run.
TEST_F(CarouselTest, ASecondRunReplacesTheFirstWithoutMixing) {
    loadFiveSlides("old");
    unlock();
    emit page_->carouselDot(3)->MouseEntered();
    ASSERT_EQ(globals_->CurrentSlide, 3);

    Gate held;
    before_ = [&](const std::string& path) {
        if (path == "/slow3.png")
            held.wait();
    };
    std::array<std::string, 5> slowPictures;
    for (int k = 1; k <= 5; ++k) {
        serve("/slow" + std::to_string(k) + ".png", Png(60, 20, Qt::darkGray));
        slowPictures[static_cast<size_t>(k - 1)] = url("/slow" + std::to_string(k) + ".png");
    }
    globals_->InfoPageText.set(InfoPage({"", "", "", "", ""}, slowPictures));
    carousel().LoadCarouselThread();
    ASSERT_TRUE(QTest::qWaitFor([&] { return holder(2) == Png(60, 20, Qt::darkGray); }, 20000));

    std::array<std::string, 5> links, pictures;
    for (int k = 1; k <= 5; ++k) {
        serve("/new" + std::to_string(k) + ".png", Png(60, 20, kColours[5 - k]));
        links[static_cast<size_t>(k - 1)] = url("/new-go" + std::to_string(k));
        pictures[static_cast<size_t>(k - 1)] = url("/new" + std::to_string(k) + ".png");
    }
    globals_->InfoPageText.set(InfoPage(links, pictures));
    carousel().LoadCarouselThread();
    ASSERT_TRUE(QTest::qWaitFor([&] { return holder(5) == Png(60, 20, kColours[0]); }, 20000));
    QTest::qWait(50);
    EXPECT_EQ(globals_->CurrentSlide, 1);

    held.open();
    QTest::qWait(500); // the first run's picture 3 arrives, and its hand-off reaches the window thread
    // The superseded run reads no further pictures.
    const auto r = requests();
    EXPECT_EQ(std::count(r.begin(), r.end(), "/slow4.png") + std::count(r.begin(), r.end(), "/slow5.png"), 0);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(holder(k), Png(60, 20, kColours[5 - k])) << "holder " << k;
        EXPECT_EQ(globals_->CarouselSlides[static_cast<size_t>(k - 1)].Url.get(),
                  url("/new-go" + std::to_string(k)));
    }
    EXPECT_EQ(shown(), holder(1));
    EXPECT_EQ(globals_->CurrentSlide, 1);
    // Dot 1 is marked again; dot 3 keeps what the hover gave it.
    EXPECT_EQ(page_->carouselDot(1)->picture(), SlideDotActive());
    EXPECT_EQ(page_->carouselDot(3)->picture(), SlideDotActive());
}

// A worker that finishes after its page has closed changes nothing and does not crash.
TEST_F(CarouselTest, RunOutlivingItsPageIsDropped) {
    Gate held;
    before_ = [&](const std::string& path) {
        if (path == "/s1.png")
            held.wait();
    };
    std::array<std::string, 5> pictures;
    for (int k = 1; k <= 5; ++k) {
        serve("/s" + std::to_string(k) + ".png", Png(10, 10, Qt::red));
        pictures[static_cast<size_t>(k - 1)] = url("/s" + std::to_string(k) + ".png");
    }
    globals_->InfoPageText.set(InfoPage({"", "", "", "", ""}, pictures));
    const auto start = page_->carouselThreadStarter();
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !requests().empty(); }, 20000));
    page_.reset();
    held.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests().size() == 5; }, 20000));
    QTest::qWait(200);
    EXPECT_EQ(globals_->CurrentSlide, 0);
    start(); // the starter stays callable
    QTest::qWait(200);
    EXPECT_EQ(globals_->CurrentSlide, 0);
}
