#pragma once
// The update-progress window: loaded hidden at start-up, shown while a newer build downloads.
#include <QWidget>

#include <memory>

namespace Ui {
class UpdateWindow;
}

class UpdateWindow : public QWidget {
    Q_OBJECT
  public:
    explicit UpdateWindow(QWidget* parent = nullptr);
    ~UpdateWindow() override;
    void UpdateWindowOnCreated();

  private:
    std::unique_ptr<Ui::UpdateWindow> ui_;
};
