#include "kit/BalloonTip.h"

#include <QApplication>
#include <QBitmap>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <cstdlib>

#include <xcb/xcb.h>

namespace {
constexpr int TailHeight = 10;
constexpr int TailHalfWidth = 8;
constexpr int TailInset = 22; // distance of the tail tip from the popup's nearer side edge
constexpr int Radius = 7;
constexpr int MaxTextWidth = 320;

// The popup window: a rounded box with a tail on its top or bottom edge.
class BalloonPopup : public QWidget {
  public:
    explicit BalloonPopup(QWidget* owner)
        : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
        setObjectName(QStringLiteral("balloonPopup"));
        // Shaped by a window mask rather than see-through pixels: without a compositor (Xvfb, many light
        // desktops) see-through pixels show black, a mask cuts the corners away on every X server.
        setAttribute(Qt::WA_ShowWithoutActivating);
        auto* row = new QHBoxLayout(this);
        row->setSpacing(8);
        icon_ = new QLabel(this);
        icon_->setObjectName(QStringLiteral("balloonIcon"));
        text_ = new QLabel(this);
        text_->setObjectName(QStringLiteral("balloonText"));
        text_->setWordWrap(true);
        text_->setTextFormat(Qt::PlainText);
        text_->setStyleSheet(QStringLiteral("color: #1f2d3d;"));
        row->addWidget(icon_, 0, Qt::AlignTop);
        row->addWidget(text_, 1);
    }

    void setContent(const QString& text, const QPixmap& icon) {
        text_->setText(text);
        const int natural = text_->fontMetrics().horizontalAdvance(text);
        text_->setFixedWidth(std::min(natural + 2, MaxTextWidth));
        icon_->setPixmap(icon);
        icon_->setVisible(!icon.isNull());
    }

    // Tail on the top edge (balloon below the point) or the bottom edge; tailX in popup coordinates.
    void setTail(bool onTop, int tailX) {
        tailOnTop_ = onTop;
        tailX_ = tailX;
        layout()->setContentsMargins(12, 8 + (onTop ? TailHeight : 0), 12, 8 + (onTop ? 0 : TailHeight));
        updateMask();
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The fill under the outline's smoothed edge, so the pixels the mask keeps blend into the balloon.
        painter.fillRect(rect(), Fill);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Border, 1));
        painter.setBrush(Fill);
        painter.drawPath(outline());
    }
    void resizeEvent(QResizeEvent*) override { updateMask(); }
    void mousePressEvent(QMouseEvent*) override { hide(); }

  private:
    static constexpr QColor Fill = QColor(255, 255, 225);
    static constexpr QColor Border = QColor(118, 118, 118);

    // The rounded box with its tail, on pixel centres so the one-pixel border is sharp.
    QPainterPath outline() const {
        const QRectF body = QRectF(rect()).adjusted(0.5, tailOnTop_ ? TailHeight + 0.5 : 0.5, -0.5,
                                                    tailOnTop_ ? -0.5 : -TailHeight - 0.5);
        QPainterPath path;
        path.addRoundedRect(body, Radius, Radius);
        QPainterPath tail;
        const qreal edge = tailOnTop_ ? body.top() + 1 : body.bottom() - 1;
        const qreal tip = tailOnTop_ ? 0.5 : height() - 0.5;
        tail.moveTo(tailX_ - TailHalfWidth, edge);
        tail.lineTo(tailX_ + 0.5, tip);
        tail.lineTo(tailX_ + TailHalfWidth, edge);
        tail.closeSubpath();
        return path.united(tail);
    }

    // Every pixel the outline and its border touch is kept; the rest of the rectangle is cut away.
    void updateMask() {
        if (size().isEmpty())
            return;
        QBitmap shape(size());
        shape.fill(Qt::color0);
        QPainter painter(&shape);
        painter.setPen(QPen(Qt::color1, 1));
        painter.setBrush(Qt::color1);
        painter.drawPath(outline());
        painter.end();
        setMask(shape);
    }

    QLabel* icon_ = nullptr;
    QLabel* text_ = nullptr;
    bool tailOnTop_ = true;
    int tailX_ = TailInset;
};

// An X server shows a newly mapped window's background until the program's first paint arrives: without a
// compositor that is whatever the screen held there, or black, so the balloon's first frames were a hole or
// a black box. With the painted balloon as the window's background the server shows it from its first frame.
void PaintBeforeMap(QWidget* popup) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* connection = x11->connection();
    const auto window = static_cast<xcb_window_t>(popup->winId());
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (!geometry)
        return;
    const uint8_t depth = geometry->depth;
    std::free(geometry);
    // 32 bits a pixel, lowest byte first, as a QImage holds them; any other layout keeps the old way.
    bool fourBytes = false;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        fourBytes |= it.data->depth == depth && it.data->bits_per_pixel == 32;
    if (!fourBytes || (depth != 24 && depth != 32) || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return;
    const QImage picture = popup->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (picture.sizeInBytes() + 64 > qsizetype(xcb_get_maximum_request_length(connection)) * 4)
        return; // more than one request carries
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    xcb_create_pixmap(connection, depth, pixmap, window, picture.width(), picture.height());
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, pixmap, 0, nullptr);
    xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, picture.width(), picture.height(), 0, 0,
                  0, depth, picture.sizeInBytes(), picture.constBits());
    xcb_change_window_attributes(connection, window, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_free_gc(connection, gc);
    xcb_free_pixmap(connection, pixmap); // the window keeps its own reference
    xcb_flush(connection);
}

QPixmap IconFor(int icon) {
    if (icon < 0)
        return {};
    QStyle::StandardPixmap kind = QStyle::SP_MessageBoxInformation;
    if (icon == 1)
        kind = QStyle::SP_MessageBoxWarning;
    else if (icon == 2)
        kind = QStyle::SP_MessageBoxCritical;
    return QApplication::style()->standardIcon(kind).pixmap(20, 20);
}
} // namespace

BalloonTip::BalloonTip(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    closeTimer_.setSingleShot(true);
    connect(&closeTimer_, &QTimer::timeout, this, &BalloonTip::closeBalloon);
    firstFrameTimer_.setSingleShot(true);
    connect(&firstFrameTimer_, &QTimer::timeout, this, &BalloonTip::mapPopup);
    hide();
}

BalloonTip::~BalloonTip() {
    delete popup_.data();
}

void BalloonTip::ShowBalloon(int x, int y, const std::string& text, int icon, bool autoClose) {
    closeTimer_.stop();
    lastText_ = text;
    lastPoint_ = QPoint(x, y);
    if (!popup_)
        popup_ = new BalloonPopup(this);
    auto* popup = static_cast<BalloonPopup*>(popup_.data());
    popup->hide();
    popup->setContent(QString::fromStdString(text), IconFor(icon));
    popup->setWindowTitle(QString::fromStdString(text)); // what screen readers and window tools name it by
    placePopup();
    autoClose_ = autoClose;

    // Without a compositor a window shows black until its first paint reaches the server. A balloon mapped
    // over its window before then (the start's balloon comes as that window maps) shows that black around
    // its outline, so it waits for the window's first exposure, which Qt paints before it returns.
    QWindow* beneath = window() != this && window()->isVisible() ? window()->windowHandle() : nullptr;
    if (beneath && !beneath->isExposed()) {
        if (awaited_ != beneath) {
            stopWaiting();
            awaited_ = beneath;
            beneath->installEventFilter(this);
        }
        awaitedFrom_ = window()->pos();
        firstFrameTimer_.start(FirstFrameWaitMs);
        return;
    }
    mapPopup();
}

// Below and to the right of the point by default; flipped where the screen ends.
void BalloonTip::placePopup() {
    auto* popup = static_cast<BalloonPopup*>(popup_.data());
    popup->setTail(true, TailInset);
    popup->adjustSize();
    const QSize size = popup->size();

    const QScreen* screen = QGuiApplication::screenAt(lastPoint_);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area =
        screen ? screen->availableGeometry() : QRect(lastPoint_ - QPoint(2000, 2000), QSize(4000, 4000));
    const int x = lastPoint_.x();
    const int y = lastPoint_.y();
    const bool onTop = y + size.height() <= area.bottom() + 1 || y - size.height() < area.top();
    int left = x - TailInset;
    if (left + size.width() > area.right() + 1)
        left = x - size.width() + TailInset;
    left = std::max(area.left(), std::min(left, area.right() + 1 - size.width()));
    const int tailX = std::clamp(x - left, TailHalfWidth + Radius, size.width() - TailHalfWidth - Radius);
    popup->setTail(onTop, tailX);
    popup->move(left, onTop ? y : y - size.height());
}

bool BalloonTip::eventFilter(QObject* watched, QEvent* event) {
    // Queued, so the balloon maps after the paint that the window makes while it handles the exposure.
    if (watched == awaited_ && event->type() == QEvent::Expose && awaited_->isExposed())
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (firstFrameTimer_.isActive())
                    mapPopup();
            },
            Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void BalloonTip::stopWaiting() {
    firstFrameTimer_.stop();
    if (awaited_)
        awaited_->removeEventFilter(this);
    awaited_ = nullptr;
}

void BalloonTip::mapPopup() {
    // A window not yet on screen may be placed as it maps (by a window manager): a point read off it
    // meanwhile moves with it.
    const bool waited = awaited_ != nullptr;
    stopWaiting();
    if (!popup_)
        return;
    if (waited && window()->pos() != awaitedFrom_) {
        lastPoint_ += window()->pos() - awaitedFrom_;
        placePopup();
    }
    PaintBeforeMap(popup_);
    popup_->show();
    popup_->raise();
    if (autoClose_)
        closeTimer_.start(AutoCloseMs);
}

void BalloonTip::closeBalloon() {
    closeTimer_.stop();
    stopWaiting();
    if (popup_)
        popup_->hide();
}

bool BalloonTip::isBalloonShown() const {
    return popup_ && (popup_->isVisible() || firstFrameTimer_.isActive());
}
