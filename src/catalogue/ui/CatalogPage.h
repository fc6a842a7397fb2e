#pragma once
// The layout shared by the three catalogue pages: category list, report list and detail page. One class,
// instantiated per page with that page's table of captions, folders and globals.
#include "catalogue/CatalogTables.h"
#include "catalogue/IndexFiles.h"
#include "platform/Threads.h"
#include "state/Globals.h"

#include <QPointer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

namespace Ui {
class CatalogPage;
}
class GroupphotoEx;

// The globals that belong to one catalogue page, as members of the global table.
struct CatalogPageGlobals {
    SharedText Globals::*currentCategory;
    std::unique_ptr<GroupphotoEx> Globals::*categoryIcons;
    int Globals::*selectedIconIndex;
    int Globals::*normalIconIndex;
    SharedText Globals::*detailUrl;
    SharedText Globals::*detailType;
    SharedText Globals::*detailIconKey;
};

class CatalogPage;

// What a worker needs to fill a page: plain values it may hold on its own thread, and the page only as
// a guarded pointer that is followed on the window thread.
struct CatalogPageHandle {
    Globals* globals = nullptr;
    const CategoryTable* table = nullptr;
    const CatalogPageGlobals* members = nullptr;
    // Raised by every load a click starts; a hand-off of an older load is dropped, so rows of two
    // categories never mix.
    std::shared_ptr<std::atomic<int>> generation;
    QPointer<CatalogPage> page;
};

class CatalogPage : public QWidget {
    Q_OBJECT
  public:
    CatalogPage(CatalogPageId id, Globals& globals, QWidget* parent = nullptr);
    ~CatalogPage() override;
    CatalogPageId id() const { return id_; }
    const CategoryTable& table() const { return table_; }
    CatalogPageHandle handle();

    // Runs on a worker: plays an entry's address in the main window's web view.
    void setPlayInWebView(std::function<void(const std::string&)> play) { playInWebView_ = std::move(play); }

    void OnCreated();
    void OnCategoryClick(int item);
    void OnRowClick(int row, int column);
    void CloseDetailPage();
    void OnNormalDownload();

    // Worker side: the category that CurrentCategory names, emptied and filled again.
    static void LoadCategoryThread(CatalogPageHandle page);
    static void LoadCategory(const CatalogPageHandle& page, int generation);
    // Worker side: rows of one category's index file, handed to the window thread in one step (rows,
    // refresh, count line, row count). Nothing changes when the file is missing.
    static void FillCategoryRows(const CatalogPageHandle& page, int item, int generation);

    // The entry a row click put on the detail page; its workers act on this copy, not on the globals a
    // later click or the back button may already have changed.
    struct DetailEntry {
        std::string type;
        std::string iconKey;
        std::string url;
        int click = 0;
    };
    void ShowResourceIconThread(const DetailEntry& entry);
    void DispatchResourceTypeThread(const DetailEntry& entry);

  private:
    CatalogPageId id_;
    Globals& globals_;
    const CategoryTable& table_;
    const CatalogPageGlobals& members_;
    std::unique_ptr<Ui::CatalogPage> ui_;
    std::shared_ptr<std::atomic<int>> generation_ = std::make_shared<std::atomic<int>>(0);
    // Raised by every row click and every close of the detail page: a worker of an older click changes
    // nothing on screen.
    int detailClick_ = 0;
    std::function<void(const std::string&)> playInWebView_;
};
