#pragma once
// Page 1: the home page with its carousel, link bar and news list.
#include "state/Globals.h"

#include <QWidget>

#include <memory>

namespace Ui {
class HomePage;
}

class Timer;

class HomePage : public QWidget {
    Q_OBJECT
  public:
    explicit HomePage(Globals& globals, QWidget* parent = nullptr);
    ~HomePage() override;
    void HomePageOnCreated();
    // The first slide timer starts ticking every 3000 ms; the ring passes it on from there.
    void ArmCarouselRing();
    Timer* carouselTimer(int k) const;

  private:
    Globals& globals_;
    std::unique_ptr<Ui::HomePage> ui_;
    Timer* 导航时钟1 = nullptr;
};
