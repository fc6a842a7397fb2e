/*
 * Paints the caption itself instead of using a text label. paintEvent lays the text out with
 * QTextLayout and keeps as many lines as whole line heights fit in the widget. It then draws them
 * as a vertically centred block. Setters only store the value and schedule a repaint; nothing is
 * measured until painting.
 */
#include "kit/LabelEx.h"

#include "kit/FitFont.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <vector>

LabelEx::LabelEx(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void LabelEx::setCaption(const std::string& text) {
    caption_ = QString::fromStdString(text);
    update();
}

void LabelEx::fitCaptionToWidth() {
    setFont(FontToFit(font(), caption_, width()));
}

void LabelEx::setTextColour(unsigned rgb) {
    // Only the low 24 bits are kept, so textColour() returns 0x123456 after
    // setTextColour(0xFF123456).
    textColour_ = rgb & 0xFFFFFF;
    update();
}

void LabelEx::paintEvent(QPaintEvent*) {
    if (caption_.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(QColor::fromRgb(textColour_));
    const QFontMetricsF metrics(font());
    const qreal lineHeight = metrics.lineSpacing();
    // Whole lines only, and at least one: a 40-pixel label with 17-pixel lines gets 2.
    const int maxLines = std::max(1, static_cast<int>(height() / lineHeight));

    QString text = caption_;
    // Line breaks become line separators, so the layout breaks there while treating the caption as
    // one paragraph.
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);

    QTextLayout layout(text, font());
    QTextOption option;
    option.setWrapMode(maxLines > 1 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    struct Piece {
        int start;
        int length;
    };
    std::vector<Piece> lines;
    bool more = false;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width());
        // One line past the limit is created only to learn that text remains. It is not kept, and
        // `more` asks for an ellipsis on the last kept line.
        if (static_cast<int>(lines.size()) == maxLines) {
            more = true;
            break;
        }
        lines.push_back({line.textStart(), line.textLength()});
    }
    layout.endLayout();

    const qreal blockHeight = lineHeight * static_cast<qreal>(lines.size());
    // Baseline of the first line: 40 pixels with two 17-pixel lines leaves 6, so the block starts
    // 3 pixels down plus the ascent.
    qreal y = std::max<qreal>(0, (height() - blockHeight) / 2) + metrics.ascent();
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool last = i + 1 == lines.size();
        // The last line carries everything not shown, so eliding marks the cut.
        QString piece = last ? text.mid(lines[i].start) : text.mid(lines[i].start, lines[i].length);
        piece.replace(QChar::LineSeparator, QLatin1Char(' '));
        if (!last)
            piece = piece.trimmed();
        if (last && (more || metrics.horizontalAdvance(piece) > width()))
            piece = metrics.elidedText(piece, Qt::ElideRight, width());
        painter.drawText(QPointF(0, std::round(y)), piece);
        y += lineHeight;
    }
}
