#include "online/ui/UpdateWindow.h"

#include "ui_UpdateWindow.h"

UpdateWindow::UpdateWindow(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::UpdateWindow>()) {
    ui_->setupUi(this);
    setObjectName("UpdateWindow");
    setFixedSize(300, 185);
}

UpdateWindow::~UpdateWindow() = default;

void UpdateWindow::UpdateWindowOnCreated() {}
