/*
 * Draws a horizontal row of buttons laid out left to right by their own widths, each with an
 * optional icon, a title cut to fit, and translucent highlights. buttonRect and buttonAt both find
 * positions by summing the widths of the buttons before a given one. Mouse events feed tracker_,
 * whose hovered and pressed indices the painter reads. A release that the tracker turns into a
 * nonzero index emits ButtonClicked.
 */
#include "kit/ToolbarEx.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// Every icon is fitted into this box, so a larger icon lines up with the others.
constexpr int IconBoxWidth = 48;
// Together with IconTop, this fixes where titles start for buttons with icons: 4 + 50 = 54 pixels
// from the top.
constexpr int IconBoxHeight = 50;
constexpr int IconTop = 4;
} // namespace

ToolbarEx::ToolbarEx(QWidget* parent) : QWidget(parent) {
    // Only the highlights, icons and titles are painted, so whatever lies behind shows between
    // them.
    setAttribute(Qt::WA_TranslucentBackground);
    // Moves without a button held still reach mouseMoveEvent, which drives the hover highlight.
    setMouseTracking(true);
}

int ToolbarEx::addButton(const Bytes& pngIcon, const std::string& title, int width, quintptr value) {
    Button button;
    if (!pngIcon.empty())
        button.icon.loadFromData(reinterpret_cast<const uchar*>(pngIcon.data()),
                                 static_cast<uint>(pngIcon.size()));
    button.title = QString::fromStdString(title);
    // A negative width becomes 0. Such a button takes no space and buttonAt never finds it.
    button.width = std::max(0, width);
    button.value = value;
    buttons_.push_back(std::move(button));
    update();
    // The new button is last, so its 1-based index equals the count.
    return buttonCount();
}

std::string ToolbarEx::buttonTitle(int index) const {
    if (index < 1 || index > buttonCount())
        return {};
    return buttons_[static_cast<size_t>(index - 1)].title.toStdString();
}

void ToolbarEx::setButtonTitle(int index, const std::string& title) {
    if (index < 1 || index > buttonCount())
        return;
    buttons_[static_cast<size_t>(index - 1)].title = QString::fromStdString(title);
    update();
}

quintptr ToolbarEx::buttonValue(int index) const {
    if (index < 1 || index > buttonCount())
        return 0;
    return buttons_[static_cast<size_t>(index - 1)].value;
}

void ToolbarEx::setSelected(int index, bool selected, bool redraw) {
    if (index < 1 || index > buttonCount())
        return;
    // selected_ holds a single index. Unselecting a button that is not the selected one leaves
    // selected_ unchanged.
    if (selected)
        selected_ = index;
    else if (selected_ == index)
        selected_ = 0;
    // With redraw false, a caller can change several buttons and then repaint once.
    if (redraw)
        update();
}

void ToolbarEx::setTextColour(unsigned rgb) {
    textColour_ = rgb & 0xFFFFFF;
    update();
}

QRect ToolbarEx::buttonRect(int index) const {
    if (index < 1 || index > buttonCount())
        return {};
    int left = 0;
    // The left edge is the sum of the earlier widths: with widths 60, 80 and 70, button 3 starts
    // at 140 and spans the full height.
    for (int i = 1; i < index; ++i)
        left += buttons_[static_cast<size_t>(i - 1)].width;
    return QRect(left, 0, buttons_[static_cast<size_t>(index - 1)].width, height());
}

int ToolbarEx::buttonAt(const QPoint& pos) const {
    // Points above or below the bar, or right of the last button, hit nothing and give 0.
    if (pos.y() < 0 || pos.y() >= height())
        return 0;
    int left = 0;
    for (int i = 0; i < buttonCount(); ++i) {
        const int width = buttons_[static_cast<size_t>(i)].width;
        if (pos.x() >= left && pos.x() < left + width)
            return i + 1;
        left += width;
    }
    return 0;
}

void ToolbarEx::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QFontMetrics metrics(font());
    for (int index = 1; index <= buttonCount(); ++index) {
        const Button& button = buttons_[static_cast<size_t>(index - 1)];
        const QRect box = buttonRect(index);
        int alpha = 0;
        // Alpha is 80 when selected, 45 when hovered and 110 when hovered and pressed, with the
        // strongest winning. The border is 40 more opaque than the fill.
        if (index == selected_)
            alpha = 80;
        if (index == tracker_.hovered())
            alpha = std::max(alpha, tracker_.pressed() == index ? 110 : 45);
        if (alpha > 0) {
            painter.setPen(QPen(QColor(255, 255, 255, alpha + 40), 1));
            painter.setBrush(QColor(255, 255, 255, alpha));
            painter.drawRoundedRect(QRectF(box).adjusted(2.5, 1.5, -2.5, -1.5), 6, 6);
        }
        if (!button.icon.isNull()) {
            // An icon larger than the box in either direction shrinks to fit and keeps its shape.
            // A 96x64 icon becomes 48x32, centred at y = 4 + (50 - 32) / 2 = 13.
            const QSize size =
                button.icon.width() > IconBoxWidth || button.icon.height() > IconBoxHeight
                    ? button.icon.size().scaled(IconBoxWidth, IconBoxHeight, Qt::KeepAspectRatio)
                    : button.icon.size();
            const QPoint topLeft(box.left() + (box.width() - size.width()) / 2,
                                 IconTop + (IconBoxHeight - size.height()) / 2);
            painter.drawPixmap(QRect(topLeft, size), button.icon);
        }
        painter.setPen(QColor::fromRgb(textColour_));
        // A button without an icon has its title in the middle of the whole height.
        const int textTop = button.icon.isNull() ? 0 : IconTop + IconBoxHeight;
        const QRect textBox(box.left(), textTop, box.width(), height() - textTop);
        // The title is cut to the button width less 4 pixels and centred in the space left below
        // the icon box.
        painter.drawText(textBox, Qt::AlignHCenter | Qt::AlignVCenter,
                         metrics.elidedText(button.title, Qt::ElideRight, box.width() - 4));
    }
}

void ToolbarEx::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press between or beyond buttons passes 0 to the tracker.
    tracker_.press(buttonAt(event->position().toPoint()));
    update();
}

void ToolbarEx::mouseMoveEvent(QMouseEvent* event) {
    // The widget repaints only when the tracker reports a change, so plain pointer moves stay
    // cheap.
    if (tracker_.hover(buttonAt(event->position().toPoint())))
        update();
}

void ToolbarEx::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The tracker decides from the release position whether a click happened. A result of 0 emits
    // nothing.
    const int clicked = tracker_.release(buttonAt(event->position().toPoint()));
    update();
    if (clicked != 0)
        emit ButtonClicked(clicked);
}

void ToolbarEx::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    // The tracker is told that the pointer left, and the repaint then shows its new state.
    tracker_.leave();
    update();
}
