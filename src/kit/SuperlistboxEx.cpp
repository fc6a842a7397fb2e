/*
 * Wraps a fixed-size QTableView around a ReportListModel and a ReportCellDelegate, and turns the
 * program's 1-based row and column numbers into the model's 0-based ones at every call. The view
 * owns the model through model_ and the delegate through Qt parenting. It passes the hovered and
 * pressed cell to the delegate so the delegate can paint them, and updateRow repaints only the
 * strip that changed. Presses record the pressed cell, releases clear it and emit CellClicked, and
 * moves, leaves and scrolls keep the hover in step with the pointer.
 */
#include "kit/SuperlistboxEx.h"

#include "kit/ReportCellDelegate.h"
#include "kit/ReportListModel.h"

#include <QCursor>
#include <QHeaderView>
#include <QMouseEvent>

#include <algorithm>

namespace {
// Every row has this height, so row positions follow from the index alone and the view never
// measures contents.
constexpr int RowHeight = 40;
constexpr int HeaderHeight = 28;

// The style for the frame, the header sections and slim scroll bars. Zero-sized add-line and
// sub-line parts remove the arrow buttons.
const char* const ListStyle = R"(
SuperlistboxEx { background: #ffffff; border: 1px solid #b8c6d8; }
QHeaderView { background: #eef2f7; border: none; }
QHeaderView::section {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fbfcfe, stop:1 #e2e9f2);
    color: #2a3646; border: none; border-right: 1px solid #d3dce8; border-bottom: 1px solid #b8c6d8;
    padding: 0 6px;
}
QScrollBar:vertical { background: #f1f4f8; width: 10px; margin: 0; border: none; }
QScrollBar:horizontal { background: #f1f4f8; height: 10px; margin: 0; border: none; }
QScrollBar::handle:vertical { background: #b7c5d8; border-radius: 4px; min-height: 24px; margin: 1px; }
QScrollBar::handle:horizontal { background: #b7c5d8; border-radius: 4px; min-width: 24px; margin: 1px; }
QScrollBar::handle:hover { background: #94a8c2; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
)";
} // namespace

SuperlistboxEx::SuperlistboxEx(QWidget* parent)
    : QTableView(parent), model_(std::make_unique<ReportListModel>()) {
    // The delegate is given the model, so model_ must already exist from the initialiser list. The
    // delegate is parented to the view, which deletes it.
    delegate_ = new ReportCellDelegate(*model_, this);
    setModel(model_.get());
    setItemDelegate(delegate_);

    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // There is no selection, editing or focus. Clicks reach the program only through CellClicked,
    // and the highlights come from the delegate, not from Qt's selection.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setStyleSheet(QString::fromLatin1(ListStyle));

    // Fixed sizes everywhere: the view never measures contents, so a hundred thousand rows cost nothing
    // to lay out.
    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // A minimum of 1 lets RowHeight stand even where the style would impose a larger minimum
    // section size.
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(RowHeight);
    QHeaderView* columns = horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Fixed);
    // Columns may be any width. A width of 0 is handled by hiding the column in applyColumnWidths.
    columns->setMinimumSectionSize(0);
    columns->setSectionsClickable(false);
    columns->setSectionsMovable(false);
    columns->setHighlightSections(false);
    columns->setStretchLastSection(false);
    columns->setFixedHeight(HeaderHeight);
}

SuperlistboxEx::~SuperlistboxEx() {
    // The view lets go of the model before the model goes.
    setModel(nullptr);
}

int SuperlistboxEx::insertColumn(int position, int width, const std::string& title, int cellKind,
                                 unsigned extraColour) {
    // Example: in a list of 3 columns, position 9 becomes 8, the model clips it to 3, and this
    // returns 4. Negative widths become 0 (hidden), and the colour keeps only its low 24 bits.
    const int column = model_->insertReportColumn(
        position - 1, {title, std::max(0, width), cellKind, extraColour & 0xFFFFFF});
    // Every width is reapplied because an insert shifts the later columns to new view indices.
    applyColumnWidths();
    return column + 1;
}

void SuperlistboxEx::applyColumnWidths() {
    for (int column = 0; column < model_->columnCount(); ++column) {
        const int width = model_->reportColumn(column).width;
        // A column of width 0 is hidden rather than sized to 0. Unhiding happens here too when a
        // later width is positive.
        setColumnHidden(column, width == 0);
        if (width > 0)
            setColumnWidth(column, width);
    }
}

int SuperlistboxEx::columnCount() const {
    return model_->columnCount();
}

std::string SuperlistboxEx::columnTitle(int column) const {
    // Out-of-range numbers (0, or past the count) read the default column: an empty title, width 0
    // and kind 0.
    return model_->reportColumn(column - 1).title;
}

int SuperlistboxEx::columnWidthPixels(int column) const {
    return model_->reportColumn(column - 1).width;
}

int SuperlistboxEx::columnKind(int column) const {
    return model_->reportColumn(column - 1).kind;
}

int SuperlistboxEx::addRow() {
    return model_->appendRows(std::vector<ReportRow>(1)) + 1;
}

int SuperlistboxEx::addRows(std::vector<ReportRow> rows) {
    // appendRows returns the first new 0-based row. With 5 rows and an empty vector this gives 6.
    return model_->appendRows(std::move(rows)) + 1;
}

int SuperlistboxEx::rowCount() const {
    return model_->rowCount();
}

void SuperlistboxEx::deleteAll() {
    // The hover, the press and the press flag are cleared before the rows go. This keeps stale
    // indices out of the emptied list and makes a pending release emit nothing.
    delegate_->setHovered(-1, -1);
    delegate_->setPressed(-1, -1);
    leftPressed_ = false;
    model_->removeAllRows();
}

void SuperlistboxEx::refresh() {
    viewport()->update();
}

void SuperlistboxEx::setCellTitle(int row, int column, const std::string& text) {
    model_->setCellTitle(row - 1, column - 1, text);
}

void SuperlistboxEx::setCellExtraText(int row, int column, const std::string& text) {
    model_->setCellExtraText(row - 1, column - 1, text);
}

std::string SuperlistboxEx::cellTitle(int row, int column) const {
    return model_->cell(row - 1, column - 1).title;
}

std::string SuperlistboxEx::cellExtraText(int row, int column) const {
    return model_->cell(row - 1, column - 1).extra;
}

QRect SuperlistboxEx::cellRect(int row, int column) const {
    if (row < 1 || row > rowCount() || column < 1 || column > columnCount())
        return {};
    return visualRect(model_->index(row - 1, column - 1));
}

void SuperlistboxEx::notePress(const QPoint& pos) {
    leftPressed_ = true;
    // A press outside the viewport (on the header or a scroll bar) records -1 for both. Inside it,
    // rowAt and columnAt give -1 below the last row or right of the last column.
    pressedRow_ = viewport()->rect().contains(pos) ? rowAt(pos.y()) : -1;
    pressedColumn_ = viewport()->rect().contains(pos) ? columnAt(pos.x()) : -1;
    delegate_->setPressed(pressedRow_, pressedColumn_);
    updateRow(pressedRow_);
}

void SuperlistboxEx::mousePressEvent(QMouseEvent* event) {
    QTableView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        notePress(event->position().toPoint());
}

void SuperlistboxEx::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    // A double click arrives in place of the second press, so it is noted as one.
    if (event->button() == Qt::LeftButton)
        notePress(event->position().toPoint());
}

void SuperlistboxEx::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !leftPressed_)
        return;
    leftPressed_ = false;
    // The column is copied before the fields are reset, because the comparison below still needs
    // it.
    const int pressedColumn = pressedColumn_;
    updateRow(pressedRow_);
    pressedRow_ = pressedColumn_ = -1;
    delegate_->setPressed(-1, -1);

    const QPoint pos = event->position().toPoint();
    if (!viewport()->rect().contains(pos))
        return;
    const int row = rowAt(pos.y());
    if (row < 0)
        return;
    const int column = columnAt(pos.x());
    // Example: a press and release in 0-based column 1 of 0-based row 4 emit (5, 2). A release in
    // another column, or right of the last column, emits (5, 0).
    emit CellClicked(row + 1, column >= 0 && column == pressedColumn ? column + 1 : 0);
}

void SuperlistboxEx::mouseMoveEvent(QMouseEvent* event) {
    QTableView::mouseMoveEvent(event);
    const QPoint pos = event->position().toPoint();
    if (viewport()->rect().contains(pos))
        setHovered(rowAt(pos.y()), columnAt(pos.x()));
    else
        setHovered(-1, -1);
}

bool SuperlistboxEx::viewportEvent(QEvent* event) {
    // Leave is caught on the viewport, where the pointer leaves the cells. The event still goes on
    // to QTableView.
    if (event->type() == QEvent::Leave)
        setHovered(-1, -1);
    return QTableView::viewportEvent(event);
}

void SuperlistboxEx::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // The rows move under a still pointer: the highlight follows the row now under it.
    const QPoint pos = viewport()->mapFromGlobal(QCursor::pos());
    // A scroll made by keys or code while the pointer is elsewhere leaves the hover as it was.
    if (viewport()->underMouse() && viewport()->rect().contains(pos))
        setHovered(rowAt(pos.y()), columnAt(pos.x()));
}

void SuperlistboxEx::setHovered(int row, int column) {
    const int oldRow = delegate_->hoveredRow();
    if (row == oldRow && column == delegate_->hoveredColumn())
        return;
    delegate_->setHovered(row, column);
    // A column change within one row repaints that row once. A row change repaints the old row and
    // the new one.
    updateRow(oldRow);
    if (row != oldRow)
        updateRow(row);
}

void SuperlistboxEx::updateRow(int row) {
    // Negative indices and rows already removed are skipped, so callers can pass any stored index.
    if (row < 0 || row >= model_->rowCount())
        return;
    // Only one full-width strip is repainted. rowViewportPosition accounts for the scroll offset.
    viewport()->update(QRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row)));
}
