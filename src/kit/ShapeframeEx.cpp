#include "kit/ShapeframeEx.h"

#include <QPainter>

ShapeframeEx::ShapeframeEx(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::NoFrame);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ShapeframeEx::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(QColor(120, 140, 170, 150), 1));
    // Opaque inside the rounded corners: a frame laid over another control (the detail page over a list)
    // must hide it.
    painter.setBrush(QColor(250, 251, 253));
    painter.drawRoundedRect(box, 4, 4);
}
