/*
 * Paints a window frame from a skin picture or a fallback gradient, a bold title cut short of the
 * caption buttons, and up to three caption buttons drawn as vector shapes at the top right.
 * captionButtonRect is the only source of button geometry: buttonAt hit-tests with it, and
 * paintEvent uses it both to place the buttons and to end the title. A left press either goes to a
 * caption button through tracker_ or starts a window drag that lasts until the release. A release
 * on a clicked button emits ControlButtonClicked and then, for buttons 2 and 3, minimises or
 * closes the window.
 */
#include "kit/WindowEx.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {
constexpr int ButtonWidth = 30;
constexpr int ButtonHeight = 24;
// Buttons sit in fixed slots counted from the right edge, so hiding one leaves a gap instead of
// shifting the others.
constexpr int ButtonCount = 3;
constexpr int ButtonsRightMargin = 4;
} // namespace

WindowEx::WindowEx(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
}

void WindowEx::setBackgroundPicture(const Bytes& picture) {
    // The bytes are kept as given, so backgroundPicture returns them even if they do not load as a
    // picture.
    backgroundBytes_ = picture;
    // The old picture is cleared first, so bytes that fail to load fall back to the gradient
    // instead of keeping the previous skin.
    background_ = QPixmap();
    if (!picture.empty())
        background_.loadFromData(reinterpret_cast<const uchar*>(picture.data()),
                                 static_cast<uint>(picture.size()));
    update();
}

// The frame paints its own title; the window's caption is the template's and stays as it is.
void WindowEx::setTitleText(const std::string& text) {
    title_ = QString::fromStdString(text);
    update();
}

void WindowEx::setTitleTextColour(unsigned rgb) {
    titleColour_ = rgb & 0xFFFFFF;
    update();
}

void WindowEx::setCaptionButtonVisible(int index, bool visible) {
    // Indices outside 1..3 are ignored, which keeps the write inside the three entries of
    // buttonShown_.
    if (index < 1 || index > ButtonCount)
        return;
    buttonShown_[index - 1] = visible;
    update();
}

QRect WindowEx::captionButtonRect(int index) const {
    if (index < 1 || index > ButtonCount || !buttonShown_[index - 1])
        return {};
    // Example: at width 400, button 3 starts at 400 - 4 - 30 = 366, button 2 at 336 and button 1
    // at 306. Each is 30 by 24 at the top.
    const int left = width() - ButtonsRightMargin - (ButtonCount - index + 1) * ButtonWidth;
    return QRect(left, 0, ButtonWidth, ButtonHeight);
}

int WindowEx::buttonAt(const QPoint& pos) const {
    // Hidden buttons have empty rectangles, so they are never hit.
    for (int index = 1; index <= ButtonCount; ++index)
        if (captionButtonRect(index).contains(pos))
            return index;
    return 0;
}

void WindowEx::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!background_.isNull()) {
        // The picture is stretched over the whole widget; its aspect ratio is not kept.
        painter.drawPixmap(rect(), background_);
    } else {
        // The template look until a skin is applied.
        QLinearGradient sky(0, 0, 0, height());
        // The close stops at 0.22 and 0.23 make a sharp edge between a dark top band and a light
        // body.
        sky.setColorAt(0.0, QColor(0x2b, 0x5f, 0x9e));
        sky.setColorAt(0.22, QColor(0x4a, 0x86, 0xc8));
        sky.setColorAt(0.23, QColor(0xe9, 0xf0, 0xf8));
        sky.setColorAt(1.0, QColor(0xf7, 0xf9, 0xfc));
        painter.fillRect(rect(), sky);
    }
    if (!title_.isEmpty()) {
        QFont font = this->font();
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor::fromRgb(titleColour_));
        // The title box runs from x 8 to 4 pixels short of the leftmost shown button. At width 400
        // with all buttons shown it spans 8 to 302, before 306. With none shown it ends at width -
        // 4.
        int buttonsLeft = width();
        for (int index = 1; index <= ButtonCount; ++index)
            if (!captionButtonRect(index).isEmpty())
                buttonsLeft = std::min(buttonsLeft, captionButtonRect(index).left());
        const QRect titleBox(8, 0, std::max(0, buttonsLeft - 12), ButtonHeight);
        painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(font).elidedText(title_, Qt::ElideRight, titleBox.width()));
    }
    for (int index = 1; index <= ButtonCount; ++index)
        if (!captionButtonRect(index).isEmpty())
            paintCaptionButton(painter, index);
}

void WindowEx::paintCaptionButton(QPainter& painter, int index) const {
    const QRectF box = captionButtonRect(index);
    // A button is tinted while it is hovered or pressed. Full strength comes only while it is both
    // pressed and under the pointer, so moving off a pressed button weakens the tint. The close
    // button is tinted red, the others white.
    if (index == tracker_.hovered() || index == tracker_.pressed()) {
        const bool pressed = index == tracker_.pressed() && index == tracker_.hovered();
        QColor fill =
            index == 3 ? QColor(232, 17, 35, pressed ? 255 : 210) : QColor(255, 255, 255, pressed ? 110 : 60);
        painter.fillRect(box, fill);
    }
    // save and restore keep this pen and brush from carrying over to the next button.
    painter.save();
    painter.setPen(QPen(QColor(255, 255, 255), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    const QPointF c = box.center();
    if (index == 1) {
        // A shirt: the skin button.
        QPainterPath shirt;
        shirt.moveTo(c + QPointF(-3, -6));
        shirt.lineTo(c + QPointF(-8, -3));
        shirt.lineTo(c + QPointF(-6, 1));
        shirt.lineTo(c + QPointF(-4, 0));
        shirt.lineTo(c + QPointF(-4, 6));
        shirt.lineTo(c + QPointF(4, 6));
        shirt.lineTo(c + QPointF(4, 0));
        shirt.lineTo(c + QPointF(6, 1));
        shirt.lineTo(c + QPointF(8, -3));
        shirt.lineTo(c + QPointF(3, -6));
        shirt.quadTo(c + QPointF(0, -3), c + QPointF(-3, -6));
        painter.drawPath(shirt);
    } else if (index == 2) {
        // Minimise is drawn as a low horizontal stroke, and close as a cross through the centre.
        painter.drawLine(c + QPointF(-5, 3), c + QPointF(5, 3));
    } else {
        painter.drawLine(c + QPointF(-4.5, -4.5), c + QPointF(4.5, 4.5));
        painter.drawLine(c + QPointF(-4.5, 4.5), c + QPointF(4.5, -4.5));
    }
    painter.restore();
}

void WindowEx::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press on a shown caption button only repaints. A press anywhere else starts a drag.
    tracker_.press(buttonAt(event->position().toPoint()));
    if (tracker_.pressed() != 0) {
        update();
        return;
    }
    dragging_ = true;
    // The offset from the window's corner is kept so the window follows the pointer without
    // jumping its corner under it.
    dragOffset_ = event->globalPosition().toPoint() - window()->pos();
}

void WindowEx::mouseMoveEvent(QMouseEvent* event) {
    // During a drag, moves only reposition the window; the hover is not updated.
    if (dragging_) {
        window()->move(event->globalPosition().toPoint() - dragOffset_);
        return;
    }
    if (tracker_.hover(buttonAt(event->position().toPoint())))
        update();
}

void WindowEx::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Any left release ends a drag. The tracker then decides whether a caption button was clicked.
    dragging_ = false;
    const int pressed = tracker_.release(buttonAt(event->position().toPoint()));
    update();
    if (pressed == 0)
        return;
    QPointer<WindowEx> self(this);
    emit ControlButtonClicked(pressed);
    // A handler may have closed or deleted the window already.
    if (!self)
        return;
    // The tracker is reset as on a leave before the window is minimised or closed. Button 1 does
    // nothing here beyond the signal.
    tracker_.leave();
    if (pressed == 2)
        window()->showMinimized();
    else if (pressed == 3)
        window()->close();
}

void WindowEx::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    // Leaving resets the tracker, and the repaint drops any button tint.
    tracker_.leave();
    update();
}
