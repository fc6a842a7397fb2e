/*
 * Builds one movie or funny-video page and runs it: the constructor styles the page and wires cell
 * clicks to OnRowClick, OnCreated lays out five columns, FillMediaRows reads the page's index file
 * on a worker and hands the rows to the window thread, and OnRowClick acts on the action column.
 * The columns match the five cells MediaRows builds, so OnCreated has to run before the rows
 * arrive.
 */
#include "catalogue/ui/MediaPage.h"

#include "catalogue/IndexFiles.h"
#include "catalogue/ui/CountLine.h"
#include "catalogue/ui/ReportRows.h"
#include "platform/Threads.h"
#include "platform/ui/Shell.h"
#include "ui_MediaPage.h"

namespace {
constexpr unsigned kExtraGrey = 0x808080;
// The templates give the rating column the colour value 255, which the kit reads as a COLORREF (red in
// its lowest byte); the list here takes 0xRRGGBB.
constexpr unsigned kRatingRed = 0xFF0000;
} // namespace

MediaPage::MediaPage(MediaPageId id, Globals& globals, QWidget* parent)
    : QWidget(parent), id_(id), globals_(globals), table_(MediaTableOf(id)),
      ui_(std::make_unique<Ui::MediaPage>()) {
    ui_->setupUi(this);
    setObjectName(table_.pageName);
    setAttribute(Qt::WA_StyledBackground);
    // The selector matches the page's own object name only, so child widgets keep their own
    // backgrounds; WA_StyledBackground lets a plain QWidget paint this style-sheet background at
    // all.
    setStyleSheet(QString("#%1 { background: rgba(255, 255, 255, 236); }").arg(table_.pageName));
    ui_->统计->setCaption(table_.countCaption);
    // Shows "0" until a fill arrives, and stays so when the index file is missing.
    ui_->资源统计->setCaption("0");
    FitCountLine(*ui_->统计);
    connect(ui_->资源, &SuperlistboxEx::CellClicked, this, &MediaPage::OnRowClick);
}

MediaPage::~MediaPage() = default;

void MediaPage::OnCreated() {
    SuperlistboxEx& list = *ui_->资源;
    list.insertColumn(1, 500, "资源名称", 7, kExtraGrey);
    list.insertColumn(2, 0, "更新时间", 0);
    list.insertColumn(3, 80, table_.ratingText, 7, kRatingRed);
    list.insertColumn(4, 0, "地址", 0);
    list.insertColumn(5, 80, table_.actionText, 2);
}

void MediaPage::FillMediaRows(const MediaPageHandle& page) {
    std::optional<std::vector<MediaRecord>> records =
        ReadMediaIndex(MediaIndexPath(page.globals->BaseFolder.get(), *page.table));
    if (!records)
        return;
    // The rows are built here on the worker; the shared pointer lets the hand-off carry them
    // without copying the vector.
    auto rows = std::make_shared<std::vector<ReportRow>>(
        MediaRows(std::move(*records), page.table->ratingText, page.table->actionText));
    OnWindowThread([page, rows] {
        // A page destroyed before the hand-off runs leaves the pointer null, and the rows are
        // dropped.
        if (!page.page)
            return;
        SuperlistboxEx& list = *page.page->ui_->资源;
        list.addRows(std::move(*rows));
        list.refresh();
        page.page->ui_->资源统计->setCaption(std::to_string(list.rowCount()));
    });
}

void MediaPage::OnRowClick(int row, int column) {
    if (column != 5)
        return;
    // Column 4 is the hidden address column, filled from the record's Url.
    const std::string url = ui_->资源->cellTitle(row, 4);
    if (id_ == MediaPageId::Movie) {
        globals_.MoviePageRowUrl.set(url);
        OpenUrl(globals_.MoviePageRowUrl.get());
        return;
    }
    // Stored before the worker starts, because that worker plays the address read from this
    // global.
    globals_.FunnyVideoPageRowUrl.set(url);
    if (playInWebView_)
        StartThread(playInWebView_);
}
