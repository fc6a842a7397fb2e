#pragma once
// The report list: columns with a title, a width and a cell kind; rows of cells, each cell holding a
// title and an extra text. Rows and columns are 1-based as the program sees them. Built on model/view:
// one model holds the texts (UTF-8, turned into Qt strings only when painted) and one delegate draws
// every cell, so a list of a hundred thousand rows costs its texts and nothing per cell beyond them.
//
// Cell kinds: 0 plain title; 2 the title drawn as a button (an action cell); 7 the title with the extra
// text below it in the column's colour.
#include <QTableView>

#include <memory>
#include <string>
#include <vector>

struct ReportCell {
    std::string title;
    std::string extra;
};
// The cells of one row, column 1 first; missing cells read as empty.
using ReportRow = std::vector<ReportCell>;

class ReportCellDelegate;
class ReportListModel;

class SuperlistboxEx : public QTableView {
    Q_OBJECT
  public:
    explicit SuperlistboxEx(QWidget* parent = nullptr);
    ~SuperlistboxEx() override;

    // Inserts a column at the 1-based `position` (clipped to 1 .. columnCount() + 1) and returns the
    // position it took. A width of 0 hides the column; its cells still keep their texts. `extraColour`
    // (0xRRGGBB) is the colour of the extra text of kind 7.
    int insertColumn(int position, int width, const std::string& title, int cellKind,
                     unsigned extraColour = 0x808080);
    int columnCount() const;
    std::string columnTitle(int column) const;
    int columnWidthPixels(int column) const;
    int columnKind(int column) const;

    // Appends one empty row and returns its 1-based number.
    int addRow();
    // Appends many rows with one notification of the view; returns the number of the first new row
    // (or rowCount() + 1 when `rows` is empty).
    int addRows(std::vector<ReportRow> rows);
    int rowCount() const;
    void deleteAll();
    // Redraws the visible part of the list.
    void refresh();

    // Out-of-range rows or columns: setting changes nothing, reading gives "".
    void setCellTitle(int row, int column, const std::string& text);
    void setCellExtraText(int row, int column, const std::string& text);
    std::string cellTitle(int row, int column) const;
    std::string cellExtraText(int row, int column) const;

    void setElementVisible(bool visible) { setVisible(visible); }
    bool elementVisible() const { return !isHidden(); }
    // The cell's rectangle in viewport coordinates (empty when out of range).
    QRect cellRect(int row, int column) const;

  signals:
    // On release of the left button: the 1-based row and column, column 0 when the press and the
    // release fell in different columns. Nothing comes for a release below the last row or outside the
    // list. The second press of a double click counts as a press, so its release reports a click too.
    void CellClicked(int row, int column);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    void notePress(const QPoint& pos);
    void setHovered(int row, int column);
    void updateRow(int row);
    void applyColumnWidths();

    std::unique_ptr<ReportListModel> model_;
    ReportCellDelegate* delegate_ = nullptr;
    bool leftPressed_ = false;
    // 0-based; -1 when the press fell outside every column or row.
    int pressedColumn_ = -1;
    int pressedRow_ = -1;
};
