#pragma once
// Page 1: the home page with its carousel, link bar and news list.
#include "state/Globals.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace Ui {
class HomePage;
}

class Timer;
class PictureEx;
class ToolbarEx;
class ListboxEx;
class HomeCarousel;
class HomeLinkBar;

class HomePage : public QWidget {
    Q_OBJECT
  public:
    // `linkNewsPageAddress`: the remote link and news page. `showInitialisingTip`: the please-wait
    // balloon that hovers, presses and clicks show while the program is initialising.
    explicit HomePage(Globals& globals, std::string linkNewsPageAddress = {},
                      std::function<void()> showInitialisingTip = {}, QWidget* parent = nullptr);
    ~HomePage() override;
    void HomePageOnCreated();
    // The first slide timer starts ticking every 3000 ms; the ring passes it on from there.
    void ArmCarouselRing();
    Timer* carouselTimer(int k) const;

    // Routines that start the two load workers; safe to call on any thread, also after the page is gone.
    std::function<void()> carouselThreadStarter() const;
    std::function<void()> linkBarAndNewsThreadStarter() const;

    HomeCarousel& carousel() const { return *carousel_; }
    HomeLinkBar& linkBarAndNews() const { return *linkBar_; }
    PictureEx* carouselPicture() const;
    PictureEx* carouselDot(int k) const;
    PictureEx* carouselHolder(int k) const;
    ToolbarEx* linkBar() const;
    ListboxEx* newsList() const;

  private:
    Globals& globals_;
    std::unique_ptr<Ui::HomePage> ui_;
    // 导航时钟1 to 导航时钟5 (their object names).
    std::array<Timer*, 5> carouselTimers_{};
    HomeCarousel* carousel_ = nullptr;
    HomeLinkBar* linkBar_ = nullptr;
};
