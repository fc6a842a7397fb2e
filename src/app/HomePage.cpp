/*
 * Builds the home page from its designer form and hands its widgets to two helpers: HomeCarousel
 * gets the big picture, five dots, five holders and five timers, and HomeLinkBar gets the toolbar
 * and the news list. Signals from those widgets are wired to the helpers. The page itself only
 * forwards calls (placeholders, arming the ring, the worker starters) and exposes its widgets by
 * one-based slide number.
 */
#include "app/HomePage.h"

#include "app/HomeCarousel.h"
#include "app/HomeLinkBar.h"
#include "kit/ListboxEx.h"
#include "kit/PictureEx.h"
#include "kit/Timer.h"
#include "kit/ToolbarEx.h"
#include "ui_HomePage.h"

namespace {
constexpr unsigned kLinkBarTextColour = 0x2B3F5C;
} // namespace

HomePage::HomePage(Globals& globals, std::string linkNewsPageAddress,
                   std::function<void()> showInitialisingTip, QWidget* parent)
    : QWidget(parent), globals_(globals), ui_(std::make_unique<Ui::HomePage>()) {
    ui_->setupUi(this);
    setObjectName("HomePage");
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("#HomePage { background: rgba(255, 255, 255, 236); }");

    CarouselControls controls;
    controls.picture = ui_->导航;
    controls.dots = {ui_->导航按钮1, ui_->导航按钮2, ui_->导航按钮3, ui_->导航按钮4, ui_->导航按钮5};
    controls.holders = {ui_->导航图片1, ui_->导航图片2, ui_->导航图片3, ui_->导航图片4, ui_->导航图片5};
    // The five slide timers are made here, not in the form, and parented to the page so they live
    // and die with it; the same array feeds both the carousel and carouselTimer.
    for (size_t i = 0; i < 5; ++i) {
        carouselTimers_[i] = new Timer(this);
        carouselTimers_[i]->setObjectName(QString("导航时钟%1").arg(i + 1));
    }
    controls.timers = carouselTimers_;
    // The template's look of the dots until the first slide change.
    for (PictureEx* dot : controls.dots)
        dot->setPicture(SlideDotInactive());
    ui_->工具条->setTextColour(kLinkBarTextColour);

    carousel_ = new HomeCarousel(globals_, controls, showInitialisingTip, this);
    linkBar_ = new HomeLinkBar(globals_, ui_->工具条, ui_->列表框EX1, std::move(linkNewsPageAddress),
                               showInitialisingTip, this);

    connect(ui_->导航, &PictureEx::LeftButtonDown, carousel_, [this] { carousel_->OnCarouselClick(); });
    // Slide numbers are one-based while the arrays are zero-based: for k = 3 the tick of
    // carouselTimers_[2] calls OnCarouselTimer(3), and hovering the third dot calls
    // OnCarouselDotHover(3). Using carousel_ as the context object ends these connections if the
    // carousel goes first.
    for (int k = 1; k <= 5; ++k) {
        connect(controls.timers[static_cast<size_t>(k - 1)], &Timer::Tick, carousel_,
                [this, k] { carousel_->OnCarouselTimer(k); });
        connect(controls.dots[static_cast<size_t>(k - 1)], &PictureEx::MouseEntered, carousel_,
                [this, k] { carousel_->OnCarouselDotHover(k); });
    }
    connect(ui_->工具条, &ToolbarEx::ButtonClicked, linkBar_, &HomeLinkBar::OnLinkBarClick);
    connect(ui_->列表框EX1, &ListboxEx::ItemDoubleClicked, linkBar_, &HomeLinkBar::OnNewsItemDoubleClick);
}

HomePage::~HomePage() = default;

void HomePage::HomePageOnCreated() {
    linkBar_->AddPlaceholders();
}

void HomePage::ArmCarouselRing() {
    carousel_->ArmRing();
}

// Only 1 to 5 are slides; 0, 6 or a negative k gives nullptr rather than reading past the array.
Timer* HomePage::carouselTimer(int k) const {
    return k >= 1 && k <= 5 ? carouselTimers_[static_cast<size_t>(k - 1)] : nullptr;
}

std::function<void()> HomePage::carouselThreadStarter() const {
    return carousel_->threadStarter();
}

std::function<void()> HomePage::linkBarAndNewsThreadStarter() const {
    return linkBar_->threadStarter();
}

PictureEx* HomePage::carouselPicture() const {
    return ui_->导航;
}

PictureEx* HomePage::carouselDot(int k) const {
    PictureEx* const dots[5] = {ui_->导航按钮1, ui_->导航按钮2, ui_->导航按钮3, ui_->导航按钮4,
                                ui_->导航按钮5};
    return k >= 1 && k <= 5 ? dots[k - 1] : nullptr;
}

PictureEx* HomePage::carouselHolder(int k) const {
    PictureEx* const holders[5] = {ui_->导航图片1, ui_->导航图片2, ui_->导航图片3, ui_->导航图片4,
                                   ui_->导航图片5};
    return k >= 1 && k <= 5 ? holders[k - 1] : nullptr;
}

ToolbarEx* HomePage::linkBar() const {
    return ui_->工具条;
}

ListboxEx* HomePage::newsList() const {
    return ui_->列表框EX1;
}
