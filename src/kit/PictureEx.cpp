/*
 * Keeps the picture's bytes and a decoded QImage side by side. The one-argument setPicture decodes
 * through DecodePicture, while the two-argument one takes a ready image. paintEvent draws only the
 * image.
 */
#include "kit/PictureEx.h"

#include "kit/DecodePicture.h"

#include <QMouseEvent>
#include <QPainter>

PictureEx::PictureEx(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
}

void PictureEx::setPicture(const Bytes& picture) {
    // An empty result from DecodePicture becomes a null image, which paintEvent draws as nothing.
    setPicture(picture, DecodePicture(picture).value_or(QImage()));
}

void PictureEx::setPicture(const Bytes& picture, const QImage& decoded) {
    pictureBytes_ = picture;
    image_ = decoded;
    update();
}

void PictureEx::paintEvent(QPaintEvent*) {
    if (image_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // As the picture box does: never larger than the picture itself, only smaller to fit.
    QSize size = image_.size();
    // Example: a 64 by 48 image in a 32 by 32 control is drawn at 32 by 24, placed at (0, 4).
    if (size.width() > width() || size.height() > height())
        size = size.scaled(this->size(), Qt::KeepAspectRatio);
    const QRect target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                       size.height());
    painter.drawImage(target, image_);
}

void PictureEx::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    emit MouseEntered();
}

void PictureEx::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        // Other buttons go to the base handler and emit nothing.
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    emit LeftButtonDown(pos.x(), pos.y());
}
