/*
 * Paints a rounded trough and a gradient fill whose width follows position_. setPosition clamps
 * the value and repaints only on a change.
 */
#include "kit/ProgressbarEx.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

ProgressbarEx::ProgressbarEx(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void ProgressbarEx::setPosition(int position) {
    const int clipped = std::clamp(position, 0, 100);
    // A value that clamps to the current one, such as 150 while at 100, causes no repaint.
    if (clipped == position_)
        return;
    position_ = clipped;
    update();
}

void ProgressbarEx::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel outline on whole pixels.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = std::min<qreal>(4, track.height() / 2);
    QLinearGradient trough(track.topLeft(), track.bottomLeft());
    trough.setColorAt(0, QColor(222, 228, 236));
    trough.setColorAt(1, QColor(244, 246, 249));
    painter.setPen(QPen(QColor(150, 168, 192), 1));
    painter.setBrush(trough);
    painter.drawRoundedRect(track, radius, radius);

    const QRectF inside = track.adjusted(1, 1, -1, -1);
    // Example: a 200-pixel control gives a 199-wide track and 197 inside, so 50 fills 98.5 pixels.
    const qreal fillWidth = inside.width() * position_ / 100.0;
    if (fillWidth <= 0)
        return;
    const QRectF fill(inside.left(), inside.top(), fillWidth, inside.height());
    QLinearGradient bar(fill.topLeft(), fill.bottomLeft());
    bar.setColorAt(0, QColor(122, 196, 255));
    bar.setColorAt(0.5, QColor(58, 150, 232));
    bar.setColorAt(1, QColor(34, 120, 206));
    painter.setPen(Qt::NoPen);
    painter.setBrush(bar);
    // The full rounded shape is clipped to the fill, so the left end keeps its rounding and the
    // right edge is a straight cut.
    painter.setClipRect(fill);
    painter.drawRoundedRect(inside, std::max<qreal>(0, radius - 1), std::max<qreal>(0, radius - 1));
}
