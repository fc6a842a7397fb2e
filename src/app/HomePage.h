#pragma once
// Page 1: the home page with its carousel, link bar and news list.
#include "state/Globals.h"

#include <QWidget>

#include <memory>

namespace Ui {
class HomePage;
}

class HomePage : public QWidget {
    Q_OBJECT
  public:
    explicit HomePage(Globals& globals, QWidget* parent = nullptr);
    ~HomePage() override;
    void HomePageOnCreated();

  private:
    Globals& globals_;
    std::unique_ptr<Ui::HomePage> ui_;
};
