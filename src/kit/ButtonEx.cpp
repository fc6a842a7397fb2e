/*
 * Draws the kit's button in four looks and drives it from a QAbstractButton. PaintButtonLook fills
 * a rounded frame with a vertical gradient whose colours depend on the look. ButtonEx chooses the
 * look from its enabled, down and hover state, tracks hover through enter and leave events, and
 * re-emits clicked as Clicked.
 */
#include "kit/ButtonEx.h"

#include <QLinearGradient>
#include <QPainter>

void PaintButtonLook(QPainter& painter, const QRectF& box, const QString& caption, ButtonLook look) {
    // Paired with restore at the end, so pen, brush and render hints set here do not leak into the
    // caller's painter, such as a list painting its cells.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor top(253, 254, 255), bottom(221, 231, 243), border(143, 166, 195), text(30, 42, 58);
    // Normal keeps the default colours set above.
    switch (look) {
    case ButtonLook::Normal:
        break;
    case ButtonLook::Hovered:
        top = QColor(255, 255, 255);
        bottom = QColor(232, 241, 252);
        border = QColor(93, 138, 194);
        break;
    case ButtonLook::Pressed:
        top = QColor(200, 216, 236);
        bottom = QColor(226, 235, 246);
        border = QColor(80, 118, 170);
        break;
    case ButtonLook::Disabled:
        top = bottom = QColor(238, 240, 243);
        border = QColor(190, 196, 204);
        text = QColor(150, 154, 160);
        break;
    }
    // The half-pixel inset puts the one-pixel border on pixel centres, so it stays sharp.
    const QRectF frame = box.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(frame.topLeft(), frame.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(frame, 4, 4);
    if (look != ButtonLook::Pressed && look != ButtonLook::Disabled) {
        // A light line under the top edge gives the raised look; pressed, the button reads as sunk.
        painter.setPen(QPen(QColor(255, 255, 255, 170), 1));
        painter.drawLine(QPointF(frame.left() + 3, frame.top() + 1),
                         QPointF(frame.right() - 3, frame.top() + 1));
    }
    painter.setPen(text);
    // Pressed, the caption drops one pixel to match the sunk look.
    const QRectF textBox = look == ButtonLook::Pressed ? box.translated(0, 1) : box;
    const QFontMetrics metrics(painter.font());
    painter.drawText(textBox, Qt::AlignCenter,
                     metrics.elidedText(caption, Qt::ElideRight, std::max(0, int(box.width()) - 6)));
    painter.restore();
}

ButtonEx::ButtonEx(QWidget* parent) : QAbstractButton(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::TabFocus);
    // QAbstractButton already counts a click only for a release over the pressed button.
    connect(this, &QAbstractButton::clicked, this, [this] { emit Clicked(); });
}

void ButtonEx::setCaption(const std::string& text) {
    setText(QString::fromStdString(text));
}

QSize ButtonEx::sizeHint() const {
    const QFontMetrics metrics(font());
    // For example, a caption 40 pixels wide in a 17-pixel font gives max(64, 56) by max(24, 27),
    // that is 64 by 27.
    return {std::max(64, metrics.horizontalAdvance(text()) + 16), std::max(24, metrics.height() + 10)};
}

void ButtonEx::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Disabled wins over pressed, and pressed wins over hovered.
    ButtonLook look = ButtonLook::Normal;
    if (!isEnabled())
        look = ButtonLook::Disabled;
    else if (isDown())
        look = ButtonLook::Pressed;
    else if (hovered_)
        look = ButtonLook::Hovered;
    PaintButtonLook(painter, QRectF(rect()), text(), look);
}

void ButtonEx::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    hovered_ = true;
    // Repaints so the hover look appears at once; leaveEvent does the same to drop it.
    update();
}

void ButtonEx::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    hovered_ = false;
    update();
}
