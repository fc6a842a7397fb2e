#pragma once
// The texts of the report list: columns (title, width, cell kind, extra-text colour) and rows of cells.
// Rows and columns are 0-based here as Qt counts them; SuperlistboxEx turns the program's 1-based
// numbers into these. Texts stay UTF-8 as the program gave them and become Qt strings only when a view
// asks for them.
#include "kit/SuperlistboxEx.h"

#include <QAbstractTableModel>

#include <string>
#include <vector>

struct ReportColumn {
    std::string title;
    int width = 0;
    int kind = 0;
    unsigned extraColour = 0x808080;
};

class ReportListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // The extra text of a cell, for views that draw it.
    static constexpr int ExtraTextRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Inserts before `column` (clipped to 0 .. columnCount()); the cells of existing rows move along.
    // Returns the column it took.
    int insertReportColumn(int column, ReportColumn info);
    // A column out of range reads as a default column.
    const ReportColumn& reportColumn(int column) const;

    // Appends the rows with one notification; cells beyond the column count are dropped, as they have no
    // column to live in. Returns the first new row.
    int appendRows(std::vector<ReportRow> rows);
    void removeAllRows();

    // Out of range: an empty cell, and writes change nothing.
    const ReportCell& cell(int row, int column) const;
    void setCellTitle(int row, int column, const std::string& text);
    void setCellExtraText(int row, int column, const std::string& text);

  private:
    ReportCell* writableCell(int row, int column);

    std::vector<ReportColumn> columns_;
    // A row holds cells only up to the last one written; the rest read as empty.
    std::vector<ReportRow> rows_;
};
