#pragma once
// Draws every cell of the report list by its column's kind: 0 a plain title; 2 the title as a button;
// 7 the title with the extra text below it, smaller, in the column's colour. One delegate for the whole
// list, so a cell costs no widget.
#include <QStyledItemDelegate>

class ReportListModel;

class ReportCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    ReportCellDelegate(const ReportListModel& model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where the pointer is and which cell the left button holds down (0-based, -1 for none); the view
    // keeps these current so rows light up under the pointer and button cells look pressed.
    void setHovered(int row, int column) {
        hoveredRow_ = row;
        hoveredColumn_ = column;
    }
    void setPressed(int row, int column) {
        pressedRow_ = row;
        pressedColumn_ = column;
    }
    int hoveredRow() const { return hoveredRow_; }
    int hoveredColumn() const { return hoveredColumn_; }

  private:
    const ReportListModel& model_;
    int hoveredRow_ = -1;
    int hoveredColumn_ = -1;
    int pressedRow_ = -1;
    int pressedColumn_ = -1;
};
