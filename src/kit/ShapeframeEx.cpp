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
    painter.setBrush(QColor(255, 255, 255, 170));
    painter.drawRoundedRect(box, 4, 4);
}
