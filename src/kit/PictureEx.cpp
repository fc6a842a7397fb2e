#include "kit/PictureEx.h"

#include <QMouseEvent>
#include <QPainter>

PictureEx::PictureEx(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
}

void PictureEx::setPicture(const Bytes& picture) {
    pictureBytes_ = picture;
    pixmap_ = QPixmap();
    if (!picture.empty())
        pixmap_.loadFromData(reinterpret_cast<const uchar*>(picture.data()),
                             static_cast<uint>(picture.size()));
    update();
}

void PictureEx::paintEvent(QPaintEvent*) {
    if (pixmap_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize size = pixmap_.size().scaled(this->size(), Qt::KeepAspectRatio);
    const QRect target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                       size.height());
    painter.drawPixmap(target, pixmap_);
}

void PictureEx::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    emit MouseEntered();
}

void PictureEx::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    emit LeftButtonDown(pos.x(), pos.y());
}
