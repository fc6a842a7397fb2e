/*
 * Draws the whole list in one widget rather than one widget per item. Items live in items_ and are
 * addressed from 1; selected_, hovered_ and pressed_ hold item numbers, with 0 for none. scroll_
 * is a pixel offset that scrollBy keeps between 0 and the content height less the widget height.
 * Painting turns the offset and the fixed item height into rows, and the mouse handlers map points
 * back through itemAt. Changes made through the public setters repaint only while not suppressed.
 */
#include "kit/ListboxEx.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace {
constexpr int IconSize = 18;
constexpr int SidePadding = 8;
constexpr int IconGap = 8;
constexpr int ScrollMarkWidth = 4;
} // namespace

ListboxEx::ListboxEx(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int ListboxEx::addItem(const std::string& caption, const QPixmap& icon) {
    items_.push_back({QString::fromStdString(caption), icon});
    repaintIfAllowed();
    return itemCount();
}

void ListboxEx::deleteAll() {
    items_.clear();
    // All three go to 0 together, since the numbers they held no longer name items.
    selected_ = hovered_ = pressed_ = 0;
    scroll_ = 0;
    repaintIfAllowed();
}

std::string ListboxEx::itemCaption(int item) const {
    if (item < 1 || item > itemCount())
        return {};
    return items_[static_cast<size_t>(item - 1)].caption.toStdString();
}

void ListboxEx::setItemCaption(int item, const std::string& caption) {
    if (item < 1 || item > itemCount())
        return;
    items_[static_cast<size_t>(item - 1)].caption = QString::fromStdString(caption);
    repaintIfAllowed();
}

void ListboxEx::setItemIcon(int item, const QPixmap& icon) {
    if (item < 1 || item > itemCount())
        return;
    items_[static_cast<size_t>(item - 1)].icon = icon;
    repaintIfAllowed();
}

QPixmap ListboxEx::itemIcon(int item) const {
    if (item < 1 || item > itemCount())
        return {};
    return items_[static_cast<size_t>(item - 1)].icon;
}

void ListboxEx::setSelected(int item, bool selected, bool scrollTo) {
    if (item < 1 || item > itemCount())
        return;
    if (selected)
        selected_ = item;
    else if (selected_ == item)
        selected_ = 0;
    // Example: 10 items of 30 pixels in a 200-pixel list at scroll 0. Item 8 has top 210 and
    // bottom 240, past 200, so the list scrolls by 40 and shows it at the bottom edge. An item
    // above the view scrolls up to its top instead.
    if (selected && scrollTo) {
        const int top = (item - 1) * itemHeight_;
        if (top < scroll_)
            scrollBy(top - scroll_);
        else if (top + itemHeight_ > scroll_ + height())
            scrollBy(top + itemHeight_ - height() - scroll_);
    }
    repaintIfAllowed();
}

void ListboxEx::suppressRefresh(bool suppress) {
    suppressed_ = suppress;
    if (!suppress)
        update();
}

QRect ListboxEx::itemRect(int item) const {
    if (item < 1 || item > itemCount())
        return {};
    const QRect box(0, (item - 1) * itemHeight_ - scroll_, width(), itemHeight_);
    // A partly visible item returns its full unclipped rectangle, which may start above 0.
    return box.intersects(rect()) ? box : QRect();
}

void ListboxEx::setItemHeight(int pixels) {
    itemHeight_ = std::max(1, pixels);
    // Re-clamps the scroll offset, because a new item height changes how far the list can scroll.
    scrollBy(0);
    repaintIfAllowed();
}

void ListboxEx::setTextColour(unsigned rgb) {
    textColour_ = rgb & 0xFFFFFF;
    repaintIfAllowed();
}

int ListboxEx::itemAt(const QPoint& pos) const {
    if (!rect().contains(pos))
        return 0;
    // Example: y 25 with scroll 40 gives 65 / 30 + 1 = item 3; a point below the last item gives
    // 0.
    const int item = (pos.y() + scroll_) / itemHeight_ + 1;
    return item <= itemCount() ? item : 0;
}

void ListboxEx::scrollBy(int pixels) {
    // 10 items of 30 in a 200-pixel list allow at most 100; a list that fits allows 0.
    const int maxScroll = std::max(0, itemCount() * itemHeight_ - height());
    scroll_ = std::clamp(scroll_ + pixels, 0, maxScroll);
}

void ListboxEx::repaintIfAllowed() {
    if (!suppressed_)
        update();
}

void ListboxEx::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(252, 253, 255));
    if (items_.empty())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QFontMetrics metrics(font());
    // Only the items inside the area to paint are drawn, so a long list costs what is on screen.
    const int first = std::max(1, (event->rect().top() + scroll_) / itemHeight_ + 1);
    // Rows are found as in itemAt, from the paint area's edges; the clamps keep a short list from
    // reaching past its last item.
    const int last = std::min(itemCount(), (event->rect().bottom() + scroll_) / itemHeight_ + 1);
    for (int index = first; index <= last; ++index) {
        const Item& item = items_[static_cast<size_t>(index - 1)];
        const QRect box(0, (index - 1) * itemHeight_ - scroll_, width(), itemHeight_);
        if (index == selected_) {
            painter.setPen(QPen(QColor(122, 160, 212), 1));
            painter.setBrush(QColor(214, 230, 250));
            painter.drawRoundedRect(QRectF(box).adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
        } else if (index == hovered_) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(234, 242, 252));
            painter.drawRoundedRect(QRectF(box).adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
        }
        int textLeft = SidePadding + 2;
        if (!item.icon.isNull()) {
            const QRect iconBox(SidePadding, box.top() + (itemHeight_ - IconSize) / 2, IconSize, IconSize);
            painter.drawPixmap(iconBox, item.icon);
            textLeft = iconBox.right() + 1 + IconGap;
        }
        painter.setPen(QColor::fromRgb(textColour_));
        const QRect textBox(textLeft, box.top(), std::max(0, width() - textLeft - SidePadding), itemHeight_);
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(item.caption, Qt::ElideRight, textBox.width()));
    }
    const int contentHeight = itemCount() * itemHeight_;
    if (contentHeight > height()) {
        // A slim mark shows that the list scrolls and where it stands.
        const int markHeight = std::max(16, height() * height() / contentHeight);
        const int markTop = (height() - markHeight) * scroll_ / std::max(1, contentHeight - height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(120, 140, 170, 120));
        painter.drawRoundedRect(
            QRectF(width() - ScrollMarkWidth - 2, markTop + 2, ScrollMarkWidth, markHeight - 4), 2, 2);
    }
}

void ListboxEx::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed_ = itemAt(event->position().toPoint());
    // A press on empty space keeps the current selection, and pressed_ 0 makes the release no
    // click.
    if (pressed_ != 0)
        selected_ = pressed_;
    update();
}

void ListboxEx::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const int pressed = pressed_;
    pressed_ = 0;
    // Pressing one item and releasing over another, or outside the list, emits nothing.
    const bool clicked = pressed != 0 && pressed == itemAt(event->position().toPoint());
    if (clicked)
        emit ItemClicked(pressed);
    // Painted after the handlers ran, so what they changed (icons, selection) shows at once.
    update();
}

void ListboxEx::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is a press as well, so its release is a click like any other.
    mousePressEvent(event);
    // pressed_ now holds the item under the second press, so the signal names that item, and the
    // release that follows still emits ItemClicked.
    if (event->button() == Qt::LeftButton && pressed_ != 0)
        emit ItemDoubleClicked(pressed_);
}

void ListboxEx::wheelEvent(QWheelEvent* event) {
    const int before = scroll_;
    const QPoint pixels = event->pixelDelta();
    if (!pixels.isNull())
        scrollBy(-pixels.y());
    else
        scrollBy(-event->angleDelta().y() * itemHeight_ / 40); // three items per notch
    if (scroll_ != before) {
        // The content moved under a still pointer, so the hovered item is found again.
        hovered_ = itemAt(event->position().toPoint());
        update();
        event->accept();
    } else {
        // At either end nothing moved, so the event is left for the parent.
        event->ignore();
    }
}

void ListboxEx::mouseMoveEvent(QMouseEvent* event) {
    const int hovered = itemAt(event->position().toPoint());
    if (hovered != hovered_) {
        hovered_ = hovered;
        update();
    }
}

void ListboxEx::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (hovered_ != 0) {
        hovered_ = 0;
        update();
    }
}

void ListboxEx::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A taller list may now scroll less; the clamp brings scroll_ back in range.
    scrollBy(0);
}

void ListboxEx::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    update();
}
