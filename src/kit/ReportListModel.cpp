/*
 * Keeps the report as column descriptions plus rows of cells, where a row may hold fewer cells
 * than there are columns. Readers go through cell and reportColumn, which answer out-of-range
 * requests with shared empty or default values. Writers go through writableCell, which lengthens a
 * short row on demand. Each row or column change is wrapped in the matching begin and end calls so
 * attached views stay in step.
 */
#include "kit/ReportListModel.h"

#include <algorithm>

namespace {
// Returned by reference for missing cells, so they live as long as the program.
const ReportCell EmptyCell;
const ReportColumn DefaultColumn;
} // namespace

int ReportListModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows and columns.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ReportListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant ReportListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(cell(index.row(), index.column()).title);
    case ExtraTextRole:
        return QString::fromStdString(cell(index.row(), index.column()).extra);
    default:
        return {};
    }
}

QVariant ReportListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const ReportColumn& column = columns_[static_cast<size_t>(section)];
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(column.title);
    case Qt::TextAlignmentRole:
        // Titles line up with what the cells draw: button cells centred, text cells from the left.
        return QVariant::fromValue(column.kind == 2 ? Qt::Alignment(Qt::AlignCenter)
                                                    : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

Qt::ItemFlags ReportListModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

int ReportListModel::insertReportColumn(int column, ReportColumn info) {
    // Example: with 4 columns, -3 inserts at 0 and 99 appends at 4; the return value is where the
    // column went.
    column = std::clamp(column, 0, columnCount());
    beginInsertColumns(QModelIndex(), column, column);
    columns_.insert(columns_.begin() + column, std::move(info));
    // Only rows that reach the new position get a cell shifted in; shorter rows already read the
    // new column as empty.
    for (ReportRow& row : rows_)
        if (static_cast<int>(row.size()) > column)
            row.insert(row.begin() + column, ReportCell{});
    endInsertColumns();
    return column;
}

const ReportColumn& ReportListModel::reportColumn(int column) const {
    if (column < 0 || column >= columnCount())
        return DefaultColumn;
    return columns_[static_cast<size_t>(column)];
}

int ReportListModel::appendRows(std::vector<ReportRow> rows) {
    const int first = rowCount();
    if (rows.empty())
        return first;
    const size_t columns = columns_.size();
    // Cells past the last column are dropped, so no row is longer than the column list.
    for (ReportRow& row : rows)
        if (row.size() > columns)
            row.resize(columns);
    // Views are told the range before rows_ changes: 5 existing rows plus 3 new ones gives rows 5
    // to 7.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    // An empty model takes the whole vector, skipping the per-row moves.
    if (rows_.empty()) {
        rows_ = std::move(rows);
    } else {
        rows_.reserve(rows_.size() + rows.size());
        std::move(rows.begin(), rows.end(), std::back_inserter(rows_));
    }
    endInsertRows();
    return first;
}

void ReportListModel::removeAllRows() {
    beginResetModel();
    rows_.clear();
    // The memory is handed back, not just the count, and a reset tells views to drop everything at
    // once.
    rows_.shrink_to_fit();
    endResetModel();
}

const ReportCell& ReportListModel::cell(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return EmptyCell;
    const ReportRow& cells = rows_[static_cast<size_t>(row)];
    return static_cast<size_t>(column) < cells.size() ? cells[static_cast<size_t>(column)] : EmptyCell;
}

ReportCell* ReportListModel::writableCell(int row, int column) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    ReportRow& cells = rows_[static_cast<size_t>(row)];
    // Writing column 5 of a 2-cell row grows the row to 6 cells, the new ones empty.
    if (cells.size() <= static_cast<size_t>(column))
        cells.resize(static_cast<size_t>(column) + 1);
    return &cells[static_cast<size_t>(column)];
}

void ReportListModel::setCellTitle(int row, int column, const std::string& text) {
    if (ReportCell* target = writableCell(row, column)) {
        target->title = text;
        const QModelIndex changed = index(row, column);
        // Only the display role is named, so views refresh just that cell's title.
        emit dataChanged(changed, changed, {Qt::DisplayRole});
    }
}

void ReportListModel::setCellExtraText(int row, int column, const std::string& text) {
    if (ReportCell* target = writableCell(row, column)) {
        target->extra = text;
        const QModelIndex changed = index(row, column);
        emit dataChanged(changed, changed, {ExtraTextRole});
    }
}
