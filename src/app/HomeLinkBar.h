#pragma once
// The home page's link bar (six buttons) and news list (up to ten items): placeholders at creation, then
// captions, texts and links cut from the remote link and news page. A click on a button or a double click
// on an item opens its link once the program is initialised; before that it shows the please-wait balloon.
#include "app/LoadRuns.h"
#include "state/Globals.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>

class ToolbarEx;
class ListboxEx;

class HomeLinkBar : public QObject {
    Q_OBJECT
  public:
    HomeLinkBar(Globals& globals, ToolbarEx* linkBar, ListboxEx* newsList, std::string pageAddress,
                std::function<void()> showInitialisingTip, QObject* parent = nullptr);

    // The six placeholder buttons and the placeholder news item.
    void AddPlaceholders();
    // Starts a worker that runs LoadLinkBarAndNews. The returned routine may be called on any thread,
    // also after the page is gone (its changes are then dropped).
    std::function<void()> threadStarter() const;
    void LoadLinkBarAndNewsThread() const { threadStarter()(); }

    void OnLinkBarClick(int n);
    void OnNewsItemDoubleClick(int n);

  private:
    using Runs = LoadRuns<HomeLinkBar>;
    static void LoadLinkBarAndNews(const std::shared_ptr<Runs>& runs, const std::string& pageAddress);

    Globals& globals_;
    ToolbarEx* linkBar_;
    ListboxEx* newsList_;
    std::string pageAddress_;
    std::function<void()> showInitialisingTip_;
    std::shared_ptr<Runs> runs_;
};
