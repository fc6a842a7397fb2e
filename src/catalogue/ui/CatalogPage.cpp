/*
 * Drives one catalogue page: a category list, a report list of resources and a detail page. The
 * page id picks a fixed CategoryTable and a set of pointers to members of Globals, so one class
 * reads and writes each page's own globals. A category press starts a worker that reads the index
 * file and posts rows back to the window thread, where the generation counter drops any load
 * overtaken by a newer one. A press on a row's action cell fills the detail page, then starts
 * workers whose results detailClick_ lets through only while that press is current. OnCreated must
 * run before any press.
 */
#include "catalogue/ui/CatalogPage.h"

#include "Artwork.h"
#include "catalogue/ui/CountLine.h"
#include "catalogue/ui/ReportRows.h"
#include "kit/GroupphotoEx.h"
#include "platform/ui/Shell.h"
#include "ui_CatalogPage.h"

#include <string>

namespace {

// Seven pointers to members of Globals, in the order of CatalogPageGlobals; each page has one such
// set.
const CatalogPageGlobals kProgrammingGlobals{
    &Globals::ProgrammingPageCurrentCategory,   &Globals::ProgrammingPageCategoryIcons,
    &Globals::ProgrammingPageSelectedIconIndex, &Globals::ProgrammingPageNormalIconIndex,
    &Globals::ProgrammingPageDetailUrl,         &Globals::ProgrammingPageDetailType,
    &Globals::ProgrammingPageDetailIconKey};
const CatalogPageGlobals kGameToolsGlobals{
    &Globals::GameToolsPageCurrentCategory,   &Globals::GameToolsPageCategoryIcons,
    &Globals::GameToolsPageSelectedIconIndex, &Globals::GameToolsPageNormalIconIndex,
    &Globals::GameToolsPageDetailUrl,         &Globals::GameToolsPageDetailType,
    &Globals::GameToolsPageDetailIconKey};
const CatalogPageGlobals kGeneralToolsGlobals{
    &Globals::GeneralToolsPageCurrentCategory,   &Globals::GeneralToolsPageCategoryIcons,
    &Globals::GeneralToolsPageSelectedIconIndex, &Globals::GeneralToolsPageNormalIconIndex,
    &Globals::GeneralToolsPageDetailUrl,         &Globals::GeneralToolsPageDetailType,
    &Globals::GeneralToolsPageDetailIconKey};

// Mirrors CategoryTableOf: GeneralTools and any value outside the enum get the general tools set.
const CatalogPageGlobals& GlobalsOf(CatalogPageId id) {
    switch (id) {
    case CatalogPageId::Programming:
        return kProgrammingGlobals;
    case CatalogPageId::GameTools:
        return kGameToolsGlobals;
    case CatalogPageId::GeneralTools:
        break;
    }
    return kGeneralToolsGlobals;
}

struct ColumnSpec {
    int width;
    const char* title;
    int kind;
};
// Only columns 1, 3 and 4 are seen; the hidden ones carry the record's other fields for the row actions.
constexpr ColumnSpec kColumns[9] = {{370, "资源名称", 7}, {0, "更新时间", 0}, {80, "文件大小", 7},
                                    {80, "立即打开", 2},  {0, "资源类型", 0}, {0, "资源图标类型", 0},
                                    {0, "资源详情", 0},   {0, "使用说明", 0}, {0, "地址", 0}};
constexpr unsigned kExtraGrey = 0x808080;

} // namespace

CatalogPage::CatalogPage(CatalogPageId id, Globals& globals, QWidget* parent)
    : QWidget(parent), id_(id), globals_(globals), table_(CategoryTableOf(id)), members_(GlobalsOf(id)),
      ui_(std::make_unique<Ui::CatalogPage>()) {
    ui_->setupUi(this);
    setObjectName(table_.pageName);
    setAttribute(Qt::WA_StyledBackground);
    // The selector matches the object name set just above. Qt paints a style sheet background on a
    // plain QWidget only when WA_StyledBackground is set, and an alpha of 236 leaves the
    // background slightly see-through.
    setStyleSheet(QString("#%1 { background: rgba(255, 255, 255, 236); }").arg(table_.pageName));
    // Captions the window template gives.
    ui_->统计->setCaption(table_.templateCaption);
    // The count stays 0 until a fill posts the row count.
    ui_->资源统计->setCaption("0");
    FitCountLine(*ui_->统计);
    ui_->按钮EX2->setCaption("返 回");
    ui_->标签EX3->setCaption("详细信息");
    ui_->分享下标签->setCaption("觉得好，分享下！");
    ui_->分享下标签->fitCaptionToWidth();
    ui_->安全认证标签->setCaption("安全认证：");
    ui_->支持系统->setCaption("支持系统：XP/Vista/Win7/Win8");
    ui_->标签EX5->setCaption("当前资源下载方式");
    ui_->绿色下载按钮->setCaption("绿色下载");
    ui_->普通下载按钮->setCaption("普通下载");
    ui_->标签EX7->setCaption("软件详情及使用说明");
    ui_->标签EX8->setCaption("软件详情：");
    ui_->标签EX9->setCaption("使用说明：");
    connect(ui_->列表框EX1, &ListboxEx::ItemClicked, this, &CatalogPage::OnCategoryClick);
    connect(ui_->按钮EX2, &ButtonEx::Clicked, this, &CatalogPage::CloseDetailPage);
    connect(ui_->资源, &SuperlistboxEx::CellClicked, this, &CatalogPage::OnRowClick);
    connect(ui_->普通下载按钮, &ButtonEx::Clicked, this, &CatalogPage::OnNormalDownload);
}

CatalogPage::~CatalogPage() = default;

CatalogPageHandle CatalogPage::handle() {
    return {&globals_, &table_, &members_, generation_, this};
}

// Category "1" is made current to match item 1, which is selected and drawn with the selected
// icon. Nothing is loaded here, and a later press on item 1 loads nothing either.
void CatalogPage::OnCreated() {
    (globals_.*members_.currentCategory).set("1");

    ui_->分享到qq->setPicture(ArtworkBytes(":/detail/share1.png"));
    ui_->分享到yy->setPicture(ArtworkBytes(":/detail/share2.png"));
    ui_->分享到新浪微博->setPicture(ArtworkBytes(":/detail/share3.png"));
    ui_->分享到腾讯微博->setPicture(ArtworkBytes(":/detail/share4.png"));
    ui_->认证图标->setPicture(ArtworkBytes(":/detail/badge1.png"));
    ui_->认证图标1->setPicture(ArtworkBytes(":/detail/badge2.png"));
    ui_->认证图标2->setPicture(ArtworkBytes(":/detail/badge3.jpg"));
    ui_->认证图标3->setPicture(ArtworkBytes(":/detail/badge4.jpg"));
    ui_->认证图标4->setPicture(ArtworkBytes(":/detail/badge5.jpg"));

    // create must run before the two loads; the indexes they return are kept in the page's globals
    // for OnCategoryClick.
    GroupphotoEx& icons = *(globals_.*members_.categoryIcons);
    icons.create();
    globals_.*members_.selectedIconIndex =
        icons.loadFromBytes(ArtworkBytes(":/catalogue/category-selected.png"));
    globals_.*members_.normalIconIndex = icons.loadFromBytes(ArtworkBytes(":/catalogue/category-normal.png"));
    for (int k = 1; k <= 10; ++k) {
        const int index = k == 1 ? globals_.*members_.selectedIconIndex : globals_.*members_.normalIconIndex;
        ui_->列表框EX1->addItem(table_.items[static_cast<size_t>(k - 1)].caption, icons.bitmap(index));
    }
    ui_->列表框EX1->setSelected(1, true, true);
    ui_->列表框EX1->suppressRefresh(true);

    // Column k takes kColumns[k - 1], so the columns are numbered 1 to 9, as OnRowClick reads
    // them.
    for (int k = 1; k <= 9; ++k) {
        const ColumnSpec& column = kColumns[k - 1];
        ui_->资源->insertColumn(k, column.width, column.title, column.kind, kExtraGrey);
    }
}

// The detail page closes on every press, even one out of range or on the current category. A
// placeholder item still becomes current and gets the selected icon, but no load starts.
void CatalogPage::OnCategoryClick(int item) {
    CloseDetailPage();
    if (item < 1 || item > 10)
        return;
    const std::string text = std::to_string(item);
    // The comparison is on text: pressing item 3 while the global holds "3" does nothing more.
    if ((globals_.*members_.currentCategory).get() == text)
        return;
    (globals_.*members_.currentCategory).set(text);
    if (HasCategory(table_, item))
        LoadCategoryThread(handle());
    const GroupphotoEx& icons = *(globals_.*members_.categoryIcons);
    for (int k = 1; k <= 10; ++k)
        ui_->列表框EX1->setItemIcon(k, icons.bitmap(k == item ? globals_.*members_.selectedIconIndex
                                                              : globals_.*members_.normalIconIndex));
}

void CatalogPage::LoadCategoryThread(CatalogPageHandle page) {
    // Raised here, on the window thread, so a load started later always wins over one started earlier.
    const int generation = ++*page.generation;
    StartThread([page = std::move(page), generation] { LoadCategory(page, generation); });
}

// Runs on a worker thread. The item is found again from the global's text, so a value naming a
// placeholder or no item gives 0 and nothing is posted; "3" on the general tools page gives item
// 3.
void CatalogPage::LoadCategory(const CatalogPageHandle& page, int generation) {
    const std::string current = (page.globals->*page.members->currentCategory).get();
    int item = 0;
    for (int k = 1; k <= 10; ++k)
        if (HasCategory(*page.table, k) && current == std::to_string(k))
            item = k;
    if (item == 0)
        return;
    // The clear and the later fill carry the same generation, so a newer load drops both.
    OnWindowThread([page, generation] {
        if (!page.page || generation != page.generation->load())
            return;
        page.page->ui_->资源->deleteAll();
        page.page->ui_->资源->refresh();
    });
    FillCategoryRows(page, item, generation);
}

// When the index file is missing, nothing more is posted: the list stays cleared and the count
// line keeps its old caption.
void CatalogPage::FillCategoryRows(const CatalogPageHandle& page, int item, int generation) {
    const std::string base = page.globals->BaseFolder.get();
    std::optional<std::vector<CatalogRecord>> records =
        ReadCatalogIndex(CategoryIndexPath(base, *page.table, item));
    if (!records)
        return;
    // The rows are built here on the worker thread, so the window thread only has to add them.
    auto rows = std::make_shared<std::vector<ReportRow>>(
        CatalogRows(std::move(*records), SizeCellText(*page.table, item), ActionCellText(*page.table, item)));
    OnWindowThread([page, generation, rows, caption = CountCaption(*page.table, item)] {
        if (!page.page || generation != page.generation->load())
            return;
        SuperlistboxEx& list = *page.page->ui_->资源;
        list.addRows(std::move(*rows));
        list.refresh();
        page.page->ui_->统计->setCaption(caption);
        page.page->ui_->资源统计->setCaption(std::to_string(list.rowCount()));
    });
}

// Only the action cell, column 4, opens the detail page. The name is column 1's title, the date is
// column 1's extra text and the size is column 3's extra text; columns 5 to 9 hold the hidden
// fields.
void CatalogPage::OnRowClick(int row, int column) {
    if (column != 4)
        return;
    SuperlistboxEx& list = *ui_->资源;
    ui_->资源名称->setCaption(list.cellTitle(row, 1));
    ui_->更新时间->setCaption(list.cellExtraText(row, 1));
    ui_->软件大小->setCaption("软件大小：" + list.cellExtraText(row, 3));
    (globals_.*members_.detailType).set(list.cellTitle(row, 5));
    (globals_.*members_.detailIconKey).set(list.cellTitle(row, 6));
    ui_->软件详情->setCaption(list.cellTitle(row, 7));
    ui_->使用说明->setCaption(list.cellTitle(row, 8));
    (globals_.*members_.detailUrl).set(list.cellTitle(row, 9));
    // Each press gets a new stamp, so workers started for an older press find the stamp changed
    // and post nothing.
    const DetailEntry entry{(globals_.*members_.detailType).get(), (globals_.*members_.detailIconKey).get(),
                            (globals_.*members_.detailUrl).get(), ++detailClick_};
    ShowResourceIconThread(entry);
    DispatchResourceTypeThread(entry);
}

// The path is worked out here. The picture bytes are read on the worker thread, in the capture of
// the posted lambda, and are shown only if no other press or close came in between.
void CatalogPage::ShowResourceIconThread(const DetailEntry& entry) {
    QPointer<CatalogPage> page = this;
    const std::string path = ResourceIconPath(table_, entry.iconKey);
    StartThread([page, path, click = entry.click] {
        if (path.empty())
            return; // a key the page does not have leaves the picture as it was
        OnWindowThread([page, picture = ArtworkBytes(path.c_str()), click] {
            if (page && page->detailClick_ == click)
                page->ui_->资源图标->setPicture(picture);
        });
    });
}

// 资1 shows the detail page with both download buttons, the normal one at 80; 资2 hides the green
// button and moves the normal one to 43. 资3 opens the address straight from the worker. 资4 hands
// the address to the player copied when this dispatch began, if there is one. Any other type does
// nothing.
void CatalogPage::DispatchResourceTypeThread(const DetailEntry& entry) {
    QPointer<CatalogPage> page = this;
    StartThread([page, entry, play = playInWebView_] {
        const bool green = entry.type == "资1";
        if (green || entry.type == "资2") {
            OnWindowThread([page, green, click = entry.click] {
                if (!page || page->detailClick_ != click)
                    return;
                Ui::CatalogPage& ui = *page->ui_;
                ui.绿色下载按钮->setElementVisible(green);
                ui.绿色下载按钮->setLeft(7);
                ui.普通下载按钮->setLeft(green ? 80 : 43);
                ui.资源->setElementVisible(false);
                ui.详细页->setVisible(true);
            });
        } else if (entry.type == "资3") {
            OpenUrl(entry.url);
        } else if (entry.type == "资4") {
            if (play)
                StartThread([play, url = entry.url] { play(url); });
        }
    });
}

void CatalogPage::OnNormalDownload() {
    const std::string url = (globals_.*members_.detailUrl).get();
    // An empty address, as left by CloseDetailPage, opens nothing.
    if (!url.empty())
        OpenUrl(url);
}

void CatalogPage::CloseDetailPage() {
    // Raising the stamp drops any icon or detail page still coming from an earlier press, so such
    // a result cannot reopen the page after this close.
    ++detailClick_;
    ui_->详细页->setVisible(false);
    ui_->资源->setElementVisible(true);
    for (LabelEx* label : {ui_->资源名称, ui_->更新时间, ui_->软件大小, ui_->软件详情, ui_->使用说明})
        label->setCaption("");
    (globals_.*members_.detailIconKey).clear();
    (globals_.*members_.detailUrl).clear();
    (globals_.*members_.detailType).clear();
    ui_->下载地址编辑框->setContent("");
}
