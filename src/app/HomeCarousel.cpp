#include "app/HomeCarousel.h"

#include "Artwork.h"
#include "app/HomePageMarkers.h"
#include "kit/DecodePicture.h"
#include "kit/PictureEx.h"
#include "kit/Timer.h"
#include "net/TextBetween.h"
#include "platform/HttpReadFile.h"
#include "platform/ui/Shell.h"

namespace {
// A slide is 675 x 200 pixels; pictures far past that are refused before they are read whole.
constexpr std::uint64_t kMaxSlidePictureBytes = 8 * 1024 * 1024;
constexpr int kSlidePictureScale = 2;
} // namespace

Bytes SlideDotActive() {
    return ArtworkBytes(":/home/dot-active.png");
}

Bytes SlideDotInactive() {
    return ArtworkBytes(":/home/dot-inactive.png");
}

HomeCarousel::HomeCarousel(Globals& globals, CarouselControls controls,
                           std::function<void()> showInitialisingTip, QObject* parent)
    : QObject(parent), globals_(globals), controls_(controls),
      showInitialisingTip_(std::move(showInitialisingTip)), runs_(std::make_shared<Runs>(this)),
      pictureBox_(controls.picture->size() * kSlidePictureScale) {}

std::function<void()> HomeCarousel::threadStarter() const {
    return [runs = runs_, globals = &globals_, box = pictureBox_] {
        StartThread([runs, globals, box] { LoadCarousel(runs, *globals, box); });
    };
}

void HomeCarousel::LoadCarousel(const std::shared_ptr<Runs>& runs, Globals& globals, QSize pictureBox) {
    const int run = BeginRun(*runs);
    const std::string page = globals.InfoPageText.get();
    std::array<std::string, 5> links;
    std::array<std::string, 5> pictureUrls;
    for (size_t i = 0; i < 5; ++i)
        links[i] = TextBetween(page, kSlideLinkMarkers[i].start, kSlideLinkMarkers[i].end);
    for (size_t i = 0; i < 5; ++i)
        pictureUrls[i] = TextBetween(page, kSlidePictureMarkers[i].start, kSlidePictureMarkers[i].end);
    // The slide texts are written on the window thread, where the press reads them, so a superseded
    // run cannot leave its links behind.
    HandOff<HomeCarousel>(runs, run, [links, pictureUrls](HomeCarousel& c) {
        for (size_t i = 0; i < 5; ++i)
            c.globals_.CarouselSlides[i].Url.set(links[i]);
        for (size_t i = 0; i < 5; ++i)
            c.globals_.CarouselSlides[i].PictureUrl.set(pictureUrls[i]);
    });
    for (size_t i = 0; i < 5; ++i) {
        if (runs->latest.load() != run)
            return; // a newer run reads the pictures now; this one's would be dropped
        HttpReadLimits limits;
        limits.maxBodyBytes = kMaxSlidePictureBytes;
        Bytes picture = HttpReadFile(pictureUrls[i], limits);
        // Decoded here and scaled to the slide, so the window thread never waits on a large picture and a
        // slide keeps no more than it shows; one past the decoding bound counts as a refused download.
        const std::optional<QImage> decoded = DecodePicture(picture, pictureBox);
        if (!decoded)
            picture.clear();
        HandOff<HomeCarousel>(runs, run,
                              [i, picture = std::move(picture), image = decoded.value_or(QImage())](
                                  HomeCarousel& c) { c.controls_.holders[i]->setPicture(picture, image); });
    }
    HandOff<HomeCarousel>(runs, run, [](HomeCarousel& c) {
        c.controls_.picture->setPicture(c.controls_.holders[0]->picture(), c.controls_.holders[0]->image());
        c.globals_.CurrentSlide = 1;
        c.controls_.dots[0]->setPicture(SlideDotActive());
    });
}

void HomeCarousel::ShowCarouselSlide(int k) {
    if (k < 1 || k > 5)
        return;
    if (controls_.picture->picture() == controls_.holders[static_cast<size_t>(k - 1)]->picture())
        return;
    ShowSlideNow(k);
}

void HomeCarousel::ShowSlideNow(int k) {
    const PictureEx& holder = *controls_.holders[static_cast<size_t>(k - 1)];
    controls_.picture->setPicture(holder.picture(), holder.image());
    globals_.CurrentSlide = k;
    for (int dot = 1; dot <= 5; ++dot)
        controls_.dots[static_cast<size_t>(dot - 1)]->setPicture(dot == k ? SlideDotActive()
                                                                          : SlideDotInactive());
}

void HomeCarousel::RunOnlyTimer(int running) {
    for (int t = 1; t <= 5; ++t)
        if (t != running)
            controls_.timers[static_cast<size_t>(t - 1)]->setPeriod(0);
    controls_.timers[static_cast<size_t>(running - 1)]->setPeriod(slidePeriodMs_);
}

void HomeCarousel::OnCarouselTimer(int k) {
    if (k < 1 || k > 5)
        return;
    RunOnlyTimer(k % 5 + 1);
    ShowCarouselSlide(k);
}

void HomeCarousel::OnCarouselDotHover(int k) {
    if (k < 1 || k > 5 || globals_.InitialisedFlag.load() != 1)
        return;
    if (controls_.picture->picture() == controls_.holders[static_cast<size_t>(k - 1)]->picture())
        return;
    ShowSlideNow(k);
    // Only now does the next timer start, so the next change comes one full period after the hover.
    RunOnlyTimer(k % 5 + 1);
}

void HomeCarousel::OnCarouselClick() {
    if (globals_.InitialisedFlag.load() != 1) {
        if (showInitialisingTip_)
            showInitialisingTip_();
        return;
    }
    const int shown = globals_.CurrentSlide;
    if (shown >= 1 && shown <= 5)
        OpenUrl(globals_.CarouselSlides[static_cast<size_t>(shown - 1)].Url.get());
}

void HomeCarousel::ArmRing() {
    controls_.timers[0]->setPeriod(slidePeriodMs_);
}
