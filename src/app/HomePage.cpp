#include "app/HomePage.h"

#include "kit/Timer.h"
#include "ui_HomePage.h"

HomePage::HomePage(Globals& globals, QWidget* parent)
    : QWidget(parent), globals_(globals), ui_(std::make_unique<Ui::HomePage>()) {
    ui_->setupUi(this);
    导航时钟1 = new Timer(this);
    setObjectName("HomePage");
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("#HomePage { background: rgba(255, 255, 255, 236); }");
}

HomePage::~HomePage() = default;

void HomePage::HomePageOnCreated() {}

void HomePage::ArmCarouselRing() {
    导航时钟1->setPeriod(3000);
}

Timer* HomePage::carouselTimer(int k) const {
    return k == 1 ? 导航时钟1 : nullptr;
}
