#pragma once
// The frame of the whole program: the skinned window with its page toolbar, announcement line, embedded
// web view and the six hosted pages.
#include "app/AppSettings.h"
#include "platform/Text.h"
#include "state/Globals.h"
#include "state/StartupChain.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

namespace Ui {
class MainWindow;
}
class WindowEx;
class ToolbarEx;
class LabelEx;
class HtmlViewer;
class BalloonTip;
class PictureEx;
class HomePage;
class CatalogPage;
class MediaPage;
class UpdateWindow;
class SkinCentreWindow;

// Members of the play-in-web-view family: each plays the address its page keeps.
enum class PlayerSource { ProgrammingPage, GameToolsPage, GeneralToolsPage, FunnyVideoPage };

class MainWindow : public QWidget {
    Q_OBJECT
  public:
    MainWindow(Globals& globals, AppSettings settings, QWidget* parent = nullptr);
    ~MainWindow() override;

    void MainWindowOnCreated();
    void MainWindowOnClosing();
    void MainWindowOnFrameButton(int index);
    void MainWindowOnSizeChanged();
    void MainWindowOnPageToolbarClick(int index);
    void ShowInitialisingTip();
    void ApplySkin(int k);
    // Runs on a worker; the control changes reach the window thread in order.
    void PlayInWebView(PlayerSource source);
    // The same with the address given, for a worker that carries its own copy of it.
    void PlayAddressInWebView(const std::string& url);
    // Which worker of the start-up chain starts which, and what the chain shows on this window.
    void WireStartupChain();
    // The first worker of the start-up chain: network check, info page, pack, first fill.
    void StartStartupChain();

    Globals& globals() { return globals_; }
    const AppSettings& settings() const { return settings_; }
    WindowEx* frame() const;
    ToolbarEx* pageToolbar() const;
    LabelEx* announcement() const;
    HtmlViewer* player() const;
    BalloonTip* balloon() const;
    // Hosted pages 1 to 6 in page order: home, programming, game tools, general tools, movies, funny videos.
    QWidget* page(int number) const;
    HomePage* homePage() const { return homePage_; }
    UpdateWindow* updateWindow() const { return updateWindow_.get(); }
    SkinCentreWindow* skinCentre() const;
    StartupChain* startupChain() const { return chain_.get(); }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void SwapPendingUpdate();
    void AttachPageWindow(QWidget* page);
    void ShowOnlyPage(QWidget* shown);
    void ParkPlayer();

    Globals& globals_;
    AppSettings settings_;
    std::unique_ptr<Ui::MainWindow> ui_;
    std::unique_ptr<StartupChain> chain_;
    HomePage* homePage_ = nullptr;
    CatalogPage* programmingPage_ = nullptr;
    CatalogPage* gameToolsPage_ = nullptr;
    CatalogPage* generalToolsPage_ = nullptr;
    MediaPage* moviePage_ = nullptr;
    MediaPage* funnyVideoPage_ = nullptr;
    std::unique_ptr<UpdateWindow> updateWindow_;
    QPointer<SkinCentreWindow> skinCentre_;
};

// The INI file that remembers the skin.
std::string SkinIniPath(const Globals& globals);

// The embedded picture of skin k (1 to 6) and of page button k (1 to 7).
Bytes SkinPicture(int k);
Bytes PageButtonIcon(int k);
