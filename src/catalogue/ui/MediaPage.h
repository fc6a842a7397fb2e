#pragma once
// The layout shared by the movie and funny-video pages: a report list only, filled once at start-up.
#include "catalogue/CatalogTables.h"
#include "state/Globals.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class MediaPage;
}

class MediaPage;

// What the first fill's worker holds of a media page; the page is followed only on the window thread.
struct MediaPageHandle {
    Globals* globals = nullptr;
    const MediaTable* table = nullptr;
    QPointer<MediaPage> page;
};

class MediaPage : public QWidget {
    Q_OBJECT
  public:
    MediaPage(MediaPageId id, Globals& globals, QWidget* parent = nullptr);
    ~MediaPage() override;
    MediaPageId id() const { return id_; }
    MediaPageHandle handle() { return {&globals_, &table_, this}; }

    // Runs on a worker: plays the page's last clicked address in the main window's web view.
    void setPlayInWebView(std::function<void()> play) { playInWebView_ = std::move(play); }

    void OnCreated();
    void OnRowClick(int row, int column);
    // Worker side: the rows of the page's index file, handed to the window thread in one step (rows,
    // refresh, row count). Nothing changes when the file is missing.
    static void FillMediaRows(const MediaPageHandle& page);

  private:
    MediaPageId id_;
    Globals& globals_;
    const MediaTable& table_;
    std::unique_ptr<Ui::MediaPage> ui_;
    std::function<void()> playInWebView_;
};
