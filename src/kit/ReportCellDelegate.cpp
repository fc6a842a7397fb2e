/*
 * Paints each cell from the model's column description and cell text rather than from QModelIndex
 * data, with the column's kind choosing the branch. Hover and press state arrive through
 * setHovered and setPressed, which the view must keep current. The delegate only reads them while
 * painting.
 */
#include "kit/ReportCellDelegate.h"

#include "kit/ButtonEx.h"
#include "kit/FitFont.h"
#include "kit/ReportListModel.h"

#include <QPainter>

#include <algorithm>

namespace {
constexpr int TextPadding = 6;
constexpr int ActionButtonWidth = 64;
constexpr int ActionButtonHeight = 26;
const QColor TitleColour(32, 32, 32);
} // namespace

ReportCellDelegate::ReportCellDelegate(const ReportListModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

void ReportCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const int row = index.row();
    const int column = index.column();
    const QRect box = option.rect;
    // Even rows are white and odd rows tinted; the hovered row overrides both.
    QColor background = row % 2 == 0 ? QColor(255, 255, 255) : QColor(245, 248, 252);
    if (row == hoveredRow_)
        background = QColor(229, 239, 251);
    painter->fillRect(box, background);

    const ReportColumn& info = model_.reportColumn(column);
    const ReportCell& cell = model_.cell(row, column);
    const QString title = QString::fromStdString(cell.title);
    const QRect textBox = box.adjusted(TextPadding, 0, -TextPadding, 0);
    // Font and pen changes stay inside this cell, since restore gives the painter back as it came.
    painter->save();
    painter->setFont(option.font);
    switch (info.kind) {
    case 2: {
        // The button keeps at least 4 pixels of margin on each side, shrinking below 64 by 26 only
        // in smaller cells.
        const int width = std::min(ActionButtonWidth, box.width() - 8);
        const int height = std::min(ActionButtonHeight, box.height() - 8);
        const QRectF button(box.left() + (box.width() - width) / 2.0,
                            box.top() + (box.height() - height) / 2.0, width, height);
        const bool over = row == hoveredRow_ && column == hoveredColumn_;
        const bool held = row == pressedRow_ && column == pressedColumn_;
        // A held cell looks pressed only while the pointer is still over it; once the pointer
        // moves off, the cell draws normal.
        PaintButtonLook(*painter, button, title,
                        held && over ? ButtonLook::Pressed
                                     : (over ? ButtonLook::Hovered : ButtonLook::Normal));
        break;
    }
    case 7: {
        QFont small = option.font;
        // A point-sized font loses 1.5 points, down to 6, so 9 becomes 7.5; a pixel-sized one
        // loses 2 pixels, down to 8.
        if (small.pointSizeF() > 0)
            small.setPointSizeF(std::max(6.0, small.pointSizeF() - 1.5));
        else
            small.setPixelSize(std::max(8, small.pixelSize() - 2));
        const QString extra = QString::fromStdString(cell.extra);
        // The line keeps its height; only a text too wide for it is drawn smaller.
        const QFont extraFont = FontToFit(small, extra, textBox.width());
        const QFontMetrics titleMetrics(option.font);
        const QFontMetrics extraMetrics(small);
        // The block is measured with the reduced font, not the fitted one, so both lines stay put
        // however far FontToFit shrinks the extra text.
        const int blockHeight = titleMetrics.height() + extraMetrics.height();
        const int top = box.top() + std::max(0, (box.height() - blockHeight) / 2);
        painter->setPen(TitleColour);
        painter->drawText(QRect(textBox.left(), top, textBox.width(), titleMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          titleMetrics.elidedText(title, Qt::ElideRight, textBox.width()));
        painter->setFont(extraFont);
        // Only the low 24 bits of the column colour are used.
        painter->setPen(QColor::fromRgb(info.extraColour & 0xFFFFFF));
        painter->drawText(
            QRect(textBox.left(), top + titleMetrics.height(), textBox.width(), extraMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(extraFont).elidedText(extra, Qt::ElideRight, textBox.width()));
        break;
    }
    default: {
        const QFontMetrics metrics(option.font);
        painter->setPen(TitleColour);
        painter->drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(title, Qt::ElideRight, textBox.width()));
        break;
    }
    }
    painter->restore();
}

QSize ReportCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Rows have a fixed height; the hint only matters to code that asks for it.
    return {model_.reportColumn(index.column()).width, 40};
}
