#pragma once
// The home page's carousel: five slides cut from the info page, their pictures kept in five hidden
// holders, a ring of five timers that hands the turn on every 3000 ms (exactly one runs), dots that switch
// at once on a hover and a press on the large picture that opens the shown slide's link. Hovers and
// presses do nothing but the please-wait balloon until the program is initialised.
#include "app/LoadRuns.h"
#include "platform/Text.h"
#include "state/Globals.h"

#include <QObject>
#include <QSize>

#include <array>
#include <functional>
#include <memory>

class PictureEx;
class Timer;

// The controls of the page that the carousel drives; slide k is index k-1.
struct CarouselControls {
    PictureEx* picture = nullptr;        // 导航
    std::array<PictureEx*, 5> dots{};    // 导航按钮1 … 导航按钮5
    std::array<PictureEx*, 5> holders{}; // 导航图片1 … 导航图片5
    std::array<Timer*, 5> timers{};      // 导航时钟1 … 导航时钟5
};

class HomeCarousel : public QObject {
    Q_OBJECT
  public:
    HomeCarousel(Globals& globals, CarouselControls controls, std::function<void()> showInitialisingTip,
                 QObject* parent = nullptr);

    // Starts a worker that runs LoadCarousel. The returned routine may be called on any thread, also
    // after the page is gone (its changes are then dropped).
    std::function<void()> threadStarter() const;
    void LoadCarouselThread() const { threadStarter()(); }

    // Shows slide k (1 to 5) unless the large picture already shows its picture.
    void ShowCarouselSlide(int k);
    // Timer k ticked: the next timer of the ring runs, every other one stops, slide k is shown.
    void OnCarouselTimer(int k);
    void OnCarouselDotHover(int k);
    void OnCarouselClick();
    // The end of the first fill: timer 1 starts the ring.
    void ArmRing();

    // The ring's interval; tests shorten it.
    void setSlidePeriodMs(int ms) { slidePeriodMs_ = ms; }
    int slidePeriodMs() const { return slidePeriodMs_; }

  private:
    using Runs = LoadRuns<HomeCarousel>;
    static void LoadCarousel(const std::shared_ptr<Runs>& runs, Globals& globals, QSize pictureBox);
    void ShowSlideNow(int k);
    // Timer `running` gets the slide period, the four others stop.
    void RunOnlyTimer(int running);

    Globals& globals_;
    CarouselControls controls_;
    std::function<void()> showInitialisingTip_;
    std::shared_ptr<Runs> runs_;
    // The most a slide's decoded picture keeps: twice the large picture's size, for a screen at 200%.
    QSize pictureBox_;
    int slidePeriodMs_ = 3000;
};

// The embedded dot pictures: the dot of the slide shown and the other dots.
Bytes SlideDotActive();
Bytes SlideDotInactive();
