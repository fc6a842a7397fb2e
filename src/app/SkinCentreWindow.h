#pragma once
// The skin centre: six thumbnails, a tick on the skin in use; a press applies and remembers a skin.
#include "state/Globals.h"

#include <QWidget>

#include <array>
#include <memory>

namespace Ui {
class SkinCentreWindow;
}
class MainWindow;
class PictureEx;
class Timer;

class SkinCentreWindow : public QWidget {
    Q_OBJECT
  public:
    SkinCentreWindow(Globals& globals, MainWindow& mainWindow, QWidget* parent = nullptr);
    ~SkinCentreWindow() override;

    void SkinCentreWindowOnCreated();
    void SkinCentreWindowOnLoadingTimer();
    // The thumbnail family, k = 1 to 6.
    void OnThumbnailClick(int k);

    PictureEx* thumbnail(int k) const;
    PictureEx* tick(int k) const;
    QWidget* gallery() const;
    QWidget* loadingCover() const;
    Timer* loadingTimer() const { return loadingTimer_; }

  private:
    void ShowOnlyTick(int k);

    Globals& globals_;
    MainWindow& mainWindow_;
    std::unique_ptr<Ui::SkinCentreWindow> ui_;
    Timer* loadingTimer_ = nullptr; // 时钟1
};
