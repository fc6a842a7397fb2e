/*
 * Paints the detail page's share icons and badges, the catalogue category icons and the home
 * carousel dots as QImages, each paired with the relative path it is saved under. Every picture
 * starts as a Sketch, a square canvas whose painter is scaled from design units to pixels; every
 * call here passes equal size and design, so one unit is one pixel. Shapes come from small local
 * path builders such as Star, ShieldShape and Chevron and from the shared helpers in Paint.h.
 * PaintCarouselDots also passes its two dots through Quantized, which reduces their colours before
 * they are returned.
 */
#include "DetailPictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <cmath>
#include <numbers>

namespace {

// Builds ten points alternating between `outer` and `inner` radius, 36° apart, starting at -90° so
// the first outer point is straight up; for example i = 1 lies at -54° with radius `inner`.
QPainterPath Star(QPointF centre, double outer, double inner) {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = (-90 + i * 36) * std::numbers::pi / 180;
        const QPointF point(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
        // The first point starts the subpath and every later one extends it, so closeSubpath joins
        // point 9 back to point 0.
        i ? path.lineTo(point) : path.moveTo(point);
    }
    path.closeSubpath();
    return path;
}

// The gradient runs along y in the painter's design coordinates, so its colour depends only on
// height; x is ignored.
QLinearGradient Vertical(double top, double bottom, QColor from, QColor to) {
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    return g;
}

// A canvas `size` pixels square with an antialiased painter drawing in a `design`-unit space.
struct Sketch {
    // Declared before `p` so it is constructed first; the painter's initialiser then binds to an
    // image that already exists.
    QImage image;
    QPainter p;
    Sketch(int size, double design, QColor fill = Qt::transparent)
        : image(NewCanvas(size, size, fill)), p(&image) {
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        p.setPen(Qt::NoPen);
        // With size equal to design, as in every call here, the scale is 1 and coordinates are
        // pixels.
        p.scale(size / design, size / design);
    }
    // Ends the painter before handing back the image, so every stroke is finished; call it once
    // and last.
    QImage done() {
        p.end();
        return image;
    }
};

// ---- share icons, 20 x 20 ----

QImage ShareBubble() {
    Sketch s(20, 20);
    QPainterPath bubble = RoundedRect({1.5, 2, 17, 12.8}, 6);
    QPainterPath tail;
    tail.moveTo(4.5, 12.5);
    tail.quadTo(4.8, 16.5, 2.6, 18.4);
    tail.quadTo(7.4, 17.4, 9.6, 14.2);
    tail.closeSubpath();
    // Merging the tail into the bubble and simplifying gives a single outline, so the stroke drawn
    // next has no seam where the tail joins.
    bubble = bubble.united(tail).simplified();
    s.p.fillPath(bubble, Vertical(2, 18, QColor(0x5A, 0xB4, 0xFF), QColor(0x14, 0x74, 0xD8)));
    s.p.setPen(QPen(WithAlpha(QColor(0x0B, 0x4F, 0x9C), 0.7), 0.7));
    s.p.drawPath(bubble);
    s.p.setPen(Qt::NoPen);
    s.p.fillPath(Star({10, 8.6}, 4.7, 2.0), Qt::white);
    return s.done();
}

QImage ShareWave() {
    Sketch s(20, 20);
    const QPainterPath tile = RoundedRect({1, 1, 18, 18}, 5);
    s.p.fillPath(tile, Vertical(1, 19, QColor(0xFF, 0xE0, 0x5A), QColor(0xFF, 0xAE, 0x00)));
    s.p.setPen(QPen(WithAlpha(QColor(0xB2, 0x6A, 0x00), 0.7), 0.7));
    s.p.drawPath(tile);
    s.p.setPen(Qt::NoPen);
    // Six bar heights; each bar is 1.5 wide at a 2.2 pitch from x = 4.1 and centred on y = 10. For
    // example, i = 2 with h = 11 spans x 8.5 to 10 and y 4.5 to 15.5.
    const double heights[] = {3.5, 7.5, 11, 6.5, 9, 4};
    for (int i = 0; i < 6; ++i) {
        const double h = heights[i];
        s.p.fillPath(RoundedRect({4.1 + i * 2.2, 10 - h / 2, 1.5, h}, 0.75), QColor(0x4E, 0x2E, 0x12));
    }
    return s.done();
}

QImage ShareEye() {
    Sketch s(20, 20);
    const QPointF c(10, 10);
    s.p.fillPath(Circle(c, 9.2), Vertical(0.8, 19.2, QColor(0xFF, 0x8A, 0x3D), QColor(0xE0, 0x1F, 0x2C)));
    s.p.setPen(QPen(WithAlpha(QColor(0x9A, 0x10, 0x18), 0.6), 0.7));
    s.p.drawEllipse(c, 9.2, 9.2);
    s.p.setPen(Qt::NoPen);
    QPainterPath eye;
    // Two quadratic curves between the same end points, one bowed up to a control at y 2.6 and one
    // down to 16.4, enclose an almond-shaped eye.
    eye.moveTo(3.6, 10.4);
    eye.quadTo(10, 2.6, 16.4, 10.4);
    eye.quadTo(10, 16.4, 3.6, 10.4);
    eye.closeSubpath();
    s.p.fillPath(eye, Qt::white);
    // Iris, pupil, then a highlight set up and to the right; the order matters, because each fill
    // covers the one before.
    s.p.fillPath(Circle({10, 9.9}, 2.9), QColor(0xFF, 0x9E, 0x2C));
    s.p.fillPath(Circle({10, 9.9}, 1.6), QColor(0x2B, 0x14, 0x10));
    s.p.fillPath(Circle({10.9, 9.0}, 0.65), Qt::white);
    return s.done();
}

QImage ShareWing() {
    Sketch s(20, 20);
    const QPointF c(10, 10);
    s.p.fillPath(Circle(c, 9.2), Vertical(0.8, 19.2, QColor(0x4D, 0xD8, 0xF5), QColor(0x10, 0x78, 0xD0)));
    s.p.setPen(QPen(WithAlpha(QColor(0x0A, 0x4E, 0x90), 0.6), 0.7));
    s.p.drawEllipse(c, 9.2, 9.2);
    s.p.setPen(Qt::NoPen);
    // A wing sweeping up to the right, its trailing edge cut into three feathers.
    QPainterPath wing;
    wing.moveTo(3.8, 14.2);
    wing.cubicTo(6.4, 8.4, 10.6, 5.0, 16.6, 4.4);
    wing.lineTo(14.0, 7.6);
    wing.lineTo(15.8, 8.2);
    wing.lineTo(12.4, 10.6);
    wing.lineTo(14.2, 11.4);
    wing.lineTo(10.4, 13.2);
    wing.lineTo(11.8, 14.4);
    wing.cubicTo(9, 14.6, 6.2, 14.2, 3.8, 14.2);
    wing.closeSubpath();
    s.p.fillPath(wing, Qt::white);
    return s.done();
}

// ---- badges ----

QPainterPath ShieldShape(double w, double h, QPointF at) {
    // Fits a shield into the w × h box at `at`: it starts at top centre, dips to shoulders at 13%
    // of the height on both sides and ends in a point at bottom centre, using four cubic segments.
    QPainterPath shield;
    shield.moveTo(at.x() + w / 2, at.y());
    shield.cubicTo(at.x() + w * 0.7, at.y() + h * 0.1, at.x() + w * 0.85, at.y() + h * 0.13, at.x() + w,
                   at.y() + h * 0.13);
    shield.cubicTo(at.x() + w, at.y() + h * 0.62, at.x() + w * 0.8, at.y() + h * 0.85, at.x() + w / 2,
                   at.y() + h);
    shield.cubicTo(at.x() + w * 0.2, at.y() + h * 0.85, at.x(), at.y() + h * 0.62, at.x(), at.y() + h * 0.13);
    shield.cubicTo(at.x() + w * 0.15, at.y() + h * 0.13, at.x() + w * 0.3, at.y() + h * 0.1, at.x() + w / 2,
                   at.y());
    shield.closeSubpath();
    return shield;
}

QImage BadgeShield() {
    Sketch s(32, 32);
    // Spans x 3 to 29 and y 1.5 to 30.5, the same range the gradient on the next fill uses.
    const QPainterPath outer = ShieldShape(26, 29, {3, 1.5});
    // The shadow is drawn first so that the shield fill covers all of it except the offset fringe.
    s.p.drawImage(QPointF(0, 0), ShapeShadow({32, 32}, outer, WithAlpha(Qt::black, 0.3), {0, 0.8}, 1));
    s.p.fillPath(outer, Vertical(1.5, 30.5, QColor(0xEC, 0xF8, 0xEE), QColor(0xB9, 0xDD, 0xC0)));
    // A smaller shield set inside the outer one, leaving a pale rim about 2.5 units wide.
    const QPainterPath inner = ShieldShape(21, 23.6, {5.5, 4.2});
    s.p.fillPath(inner, Vertical(4, 28, QColor(0x4C, 0xD0, 0x6A), QColor(0x14, 0x8A, 0x3E)));
    // A zero-radius rounded rect is a plain rectangle; clipping the inner shield to x ≥ 16, the
    // canvas centre, darkens only its right half.
    s.p.fillPath(inner.intersected(RoundedRect({16, 0, 16, 32}, 0)), WithAlpha(Qt::black, 0.1));
    QPainterPath tick;
    tick.moveTo(10.4, 15.8);
    tick.lineTo(14.4, 19.8);
    tick.lineTo(21.8, 11.2);
    // A copy of the tick moved 0.7 down is filled dark first, then the white tick on top, so the
    // shadow shows only below it.
    s.p.fillPath(QTransform::fromTranslate(0, 0.7).map(Stroked(tick, 3.2)),
                 WithAlpha(QColor(0x0A, 0x50, 0x22), 0.4));
    s.p.fillPath(Stroked(tick, 3.2), Qt::white);
    return s.done();
}

QImage BadgeRosette() {
    Sketch s(20, 20);
    const QPointF c(10, 10);
    QPainterPath seal;
    // Thirty-two points alternate between radius 9.6 and 8.2 at π/16 steps, giving a seal edge
    // with sixteen points.
    for (int i = 0; i < 32; ++i) {
        const double r = i % 2 ? 8.2 : 9.6;
        const double a = i * std::numbers::pi / 16;
        const QPointF point(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        i ? seal.lineTo(point) : seal.moveTo(point);
    }
    seal.closeSubpath();
    s.p.fillPath(seal, Vertical(0.4, 19.6, QColor(0x5C, 0xDB, 0x78), QColor(0x16, 0x96, 0x45)));
    s.p.setPen(QPen(WithAlpha(Qt::white, 0.75), 0.8));
    s.p.drawEllipse(c, 6.6, 6.6);
    s.p.setPen(Qt::NoPen);
    QPainterPath tick;
    tick.moveTo(6.6, 10.2);
    tick.lineTo(9, 12.6);
    tick.lineTo(13.6, 7.4);
    s.p.fillPath(Stroked(tick, 2.2), Qt::white);
    return s.done();
}

// A stamp on white: `text` in `ink` inside a double border of `shape`.
QImage Stamp(const QString& family, const QString& text, QColor ink, bool round) {
    // The layout depends on the character count: one character gets a large bold glyph, and two or
    // more get a smaller, normal-weight pair.
    const bool pair = text.size() > 1;
    Sketch s(32, 32, Qt::white);
    QPainterPath outer, inner;
    // `round` takes precedence; otherwise a pair gets a wider, flatter frame (29.6 × 19.6) than a
    // single character (28.8 × 22.8).
    if (round) {
        outer = Circle({16, 16}, 14.6);
        inner = Circle({16, 16}, 11.6);
    } else if (pair) {
        outer = RoundedRect({1.2, 6.2, 29.6, 19.6}, 4);
        inner = RoundedRect({3.6, 8.6, 24.8, 14.8}, 2.5);
    } else {
        outer = RoundedRect({1.6, 4.6, 28.8, 22.8}, 5);
        inner = RoundedRect({4.3, 7.3, 23.4, 17.4}, 3);
    }
    // With no brush, drawPath strokes the two borders only and leaves the white ground inside.
    s.p.setBrush(Qt::NoBrush);
    s.p.setPen(QPen(ink, 2.2));
    s.p.drawPath(outer);
    s.p.setPen(QPen(ink, 0.8));
    s.p.drawPath(inner);
    s.p.setPen(Qt::NoPen);
    QFont font(family);
    // Two characters side by side must stay open enough to read at this size.
    font.setPixelSize(pair ? 11 : 17);
    font.setWeight(pair ? QFont::Normal : QFont::Bold);
    QPainterPath glyphs;
    // The text is laid out at the origin, and then its bounding-box centre is moved onto the
    // canvas centre (16, 16), so centring does not depend on font metrics.
    glyphs.addText(0, 0, font, text);
    const QRectF box = glyphs.boundingRect();
    glyphs = QTransform::fromTranslate(16 - box.center().x(), 16 - box.center().y()).map(glyphs);
    // A slight outline thickens the strokes, as ink spreads on paper.
    s.p.fillPath(pair ? glyphs : glyphs.united(Stroked(glyphs, 0.5)), ink);
    return s.done();
}

// ---- category items, 18 x 18 ----

QPainterPath Chevron() {
    // An open path of two strokes; it is never filled as it stands, only through Stroked into an
    // outline of the chosen width.
    QPainterPath chevron;
    chevron.moveTo(7.6, 5.4);
    chevron.lineTo(11.2, 9);
    chevron.lineTo(7.6, 12.6);
    return chevron;
}

QImage CategorySelected() {
    Sketch s(18, 18);
    const QPointF c(9, 9);
    s.p.fillPath(Circle(c, 8), Vertical(1, 17, QColor(0xFF, 0xA7, 0x26), QColor(0xF0, 0x5A, 0x0A)));
    s.p.setPen(QPen(WithAlpha(QColor(0xA8, 0x3A, 0x00), 0.6), 0.7));
    s.p.drawEllipse(c, 8, 8);
    s.p.setPen(Qt::NoPen);
    // The selected chevron is stroked wider (2.1) than the normal one (1.6) so that it reads on
    // the orange disc.
    s.p.fillPath(Stroked(Chevron(), 2.1), Qt::white);
    return s.done();
}

QImage CategoryNormal() {
    Sketch s(18, 18);
    const QColor muted(0x9A, 0xA3, 0xAD);
    // Setting both brush and pen lets the one drawEllipse call fill a faint white disc and outline
    // it in grey.
    s.p.setBrush(WithAlpha(Qt::white, 0.35));
    s.p.setPen(QPen(muted, 1.2));
    s.p.drawEllipse(QPointF(9, 9), 7.4, 7.4);
    s.p.setPen(Qt::NoPen);
    s.p.fillPath(Stroked(Chevron(), 1.6), muted);
    return s.done();
}

} // namespace

// The paths are relative to the output folder; Main saves entries ending in ".jpg" as JPEG and all
// others as PNG. Only the first stamp is round.
std::vector<NamedPicture> PaintDetailPictures(const QString& family) {
    return {
        {"detail/share1.png", ShareBubble()},
        {"detail/share2.png", ShareWave()},
        {"detail/share3.png", ShareEye()},
        {"detail/share4.png", ShareWing()},
        {"detail/badge1.png", BadgeShield()},
        {"detail/badge2.png", BadgeRosette()},
        {"detail/badge3.jpg", Stamp(family, QString::fromUtf8("安"), QColor(0xD3, 0x2F, 0x2F), true)},
        {"detail/badge4.jpg", Stamp(family, QString::fromUtf8("净"), QColor(0x15, 0x65, 0xC0), false)},
        {"detail/badge5.jpg", Stamp(family, QString::fromUtf8("无毒"), QColor(0x2E, 0x7D, 0x32), false)},
        {"catalogue/category-selected.png", CategorySelected()},
        {"catalogue/category-normal.png", CategoryNormal()},
    };
}

namespace {

// Every channel rounded to one of `levels` steps: a handful of colours fits a small palette, which keeps
// the tiny dots' files tiny.
QImage Quantized(const QImage& source, int levels) {
    // Converting to non-premultiplied ARGB32 makes pixel() return straight colour values that can
    // be snapped independently of alpha.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const double step = 255.0 / (levels - 1);
    // Rounds to the nearest step index and back. With levels = 6 the step is 51, so 200 → 3.92 → 4
    // → 204.
    auto snap = [&](int v) { return int(std::lround(std::lround(v / step) * step)); };
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int alpha = snap(qAlpha(p));
            // Any pixel whose alpha snaps to 0 (below about 26 with six levels) becomes all zero,
            // so every invisible pixel shares one colour.
            image.setPixel(x, y, alpha ? qRgba(snap(qRed(p)), snap(qGreen(p)), snap(qBlue(p)), alpha) : 0);
        }
    return image;
}

} // namespace

std::vector<NamedPicture> PaintCarouselDots() {
    std::vector<NamedPicture> dots;
    {
        // Each dot's Sketch lives in its own block; done() ends the painter before the image is
        // quantized and stored.
        Sketch s(10, 10);
        // A grey rim keeps the white dot visible where the slide behind it is pale.
        s.p.setBrush(Qt::white);
        s.p.setPen(QPen(WithAlpha(QColor(0x40, 0x40, 0x40), 0.45), 1.0));
        s.p.drawEllipse(QPointF(5, 5), 4.2, 4.2);
        dots.push_back({"home/dot-active.png", Quantized(s.done(), 6)});
    }
    {
        // The inactive dot is half the size, 60% white and without a rim.
        Sketch s(5, 5);
        s.p.setBrush(WithAlpha(Qt::white, 0.6));
        s.p.drawEllipse(QPointF(2.5, 2.5), 2.2, 2.2);
        dots.push_back({"home/dot-inactive.png", Quantized(s.done(), 6)});
    }
    return dots;
}
