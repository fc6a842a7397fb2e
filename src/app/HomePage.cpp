#include "app/HomePage.h"

#include "ui_HomePage.h"

HomePage::HomePage(Globals& globals, QWidget* parent)
    : QWidget(parent), globals_(globals), ui_(std::make_unique<Ui::HomePage>()) {
    ui_->setupUi(this);
    setObjectName("HomePage");
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("#HomePage { background: rgba(255, 255, 255, 236); }");
}

HomePage::~HomePage() = default;

void HomePage::HomePageOnCreated() {}
