/*
 * Paints the numbered page-toolbar icons and the in-use tick as premultiplied images. Each glyph
 * function builds a Glyph in a 48-unit design space: one white silhouette made by uniting stroked
 * and filled paths, plus coloured detail paths. PaintPageIcon picks the tile colours and glyph by
 * number, then paints in a fixed order: drop shadow, gradient tile, gloss, rim, the glyph's faint
 * shadow, the white shape, then the details in list order, so later layers cover earlier ones.
 * PaintTick builds its badge the same way, from stacked discs and a doubled check stroke.
 */
#include "PageIcons.h"

#include "Paint.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <numbers>

namespace {

// Design-space width; the picture width divided by this gives the paint scale, e.g. 96 / 48 = 2
// for icon 4.
constexpr double kDesignWidth = 48;
// The tile's rectangle in design units; PaintPageIcon moves it down by its computed drop before
// painting.
constexpr QRectF kTile(4, 2.5, 40, 40);

// The tile's vertical gradient, `top` at the tile's upper edge and `bottom` at its lower edge;
// `bottom` also yields the darker `deep` shade handed to each glyph.
struct Tile {
    QColor top;
    QColor bottom;
};

// Each glyph: the white shape plus coloured details painted over it.
struct Glyph {
    // Painted in solid white after the glyph's shadow, and also the source of that shadow.
    QPainterPath white;
    // Filled in vector order over the white shape, so a later entry covers an earlier one; Tools
    // relies on this.
    std::vector<std::pair<QPainterPath, QColor>> details;
};

// The roof is an open line stroked 3.4 wide, so its ends get round caps; the house body and the
// chimney rectangle are merged with it into one white shape, and `deep` colours the door.
Glyph Home(QColor deep) {
    Glyph g;
    QPainterPath roof;
    roof.moveTo(11.5, 23.5);
    roof.lineTo(24, 12.5);
    roof.lineTo(36.5, 23.5);
    QPainterPath house;
    house.moveTo(15.5, 22);
    house.lineTo(24, 14.8);
    house.lineTo(32.5, 22);
    house.lineTo(32.5, 32.5);
    house.quadTo(32.5, 34.5, 30.5, 34.5);
    house.lineTo(17.5, 34.5);
    house.quadTo(15.5, 34.5, 15.5, 32.5);
    house.closeSubpath();
    g.white = Stroked(roof, 3.4).united(house).united(RoundedRect({29.5, 13.5, 3.6, 7}, 0.8)).simplified();
    QPainterPath door = RoundedRect({21.3, 26.5, 5.4, 8.6}, 1.6);
    g.details.push_back({door, deep});
    // Filled after the door, so the translucent knob sits on it.
    g.details.push_back({Circle({25.4, 31}, 0.7), WithAlpha(Qt::white, 0.9)});
    return g;
}

// Two angle brackets and a slash, each an open line stroked with round caps; this glyph has no
// details.
Glyph Code(QColor) {
    Glyph g;
    QPainterPath lt, gt, slash;
    lt.moveTo(17, 16.5);
    lt.lineTo(10.5, 23);
    lt.lineTo(17, 29.5);
    gt.moveTo(31, 16.5);
    gt.lineTo(37.5, 23);
    gt.lineTo(31, 29.5);
    slash.moveTo(26.8, 14);
    slash.lineTo(21.2, 32);
    g.white = Stroked(lt, 3.6).united(Stroked(gt, 3.6)).united(Stroked(slash, 3.4));
    return g;
}

// The two grips tilt outward by 16 degrees about points near their lower ends; the D-pad is a plus
// made of two crossed bars in `deep`, and the four buttons sit 3.2 units from (31.2, 23.8) in a
// diamond.
Glyph Gamepad(QColor deep) {
    Glyph g;
    QPainterPath body = RoundedRect({11, 15.5, 26, 13.5}, 6.7);
    QPainterPath left = Rotated(RoundedRect({8.8, 19, 10.5, 15.5}, 5.2), {14, 26.7}, 16);
    QPainterPath right = Rotated(RoundedRect({28.7, 19, 10.5, 15.5}, 5.2), {34, 26.7}, -16);
    g.white = body.united(left).united(right).simplified();
    QPainterPath pad =
        RoundedRect({13.2, 21.1, 8.2, 2.8}, 0.9).united(RoundedRect({15.9, 18.4, 2.8, 8.2}, 0.9));
    g.details.push_back({pad, deep});
    g.details.push_back({Circle({31.2, 20.6}, 1.75), QColor(0xFF, 0x4F, 0x7B)});
    g.details.push_back({Circle({34.4, 23.8}, 1.75), QColor(0xFF, 0xB3, 0x2E)});
    g.details.push_back({Circle({28.0, 23.8}, 1.75), QColor(0x2E, 0xC4, 0x8A)});
    g.details.push_back({Circle({31.2, 27.0}, 1.75), QColor(0x3D, 0x9B, 0xFF)});
    return g;
}

Glyph Tools(QColor) {
    Glyph g;
    const QPointF centre(24, 23);
    // The wrench, drawn upright about the centre and then laid at 45 degrees.
    QPainterPath head = Circle({24, 12.2}, 6.6);
    QPainterPath jaw = RoundedRect({21.6, 3.5, 4.8, 9.2}, 1.0);
    QPainterPath handle = RoundedRect({21.3, 14, 5.4, 20.8}, 2.7);
    // The jaw rectangle cuts the open slot out of the head before the handle is added, and a small
    // circle near the handle's end is cut out as a hole.
    QPainterPath wrench = head.subtracted(jaw).united(handle);
    wrench = wrench.subtracted(Circle({24, 31.3}, 1.3));
    wrench = Rotated(wrench, centre, 45);
    // The screwdriver crosses it the other way.
    QPainterPath shaft = RoundedRect({22.9, 8.5, 2.2, 15}, 0.8);
    QPainterPath tip = RoundedRect({22.3, 7, 3.4, 3.2}, 0.8);
    QPainterPath grip = RoundedRect({20.6, 22, 6.8, 13.5}, 3.0);
    // Shaft and tip join the white shape; the grip goes to the details so it can take its own
    // colour.
    const QPainterPath driverMetal = Rotated(shaft.united(tip), centre, -45);
    const QPainterPath driverGrip = Rotated(grip, centre, -45);
    g.white = driverMetal.united(wrench).simplified();
    g.details.push_back({driverGrip, QColor(0xFF, 0xC1, 0x3B)});
    QPainterPath ridges;
    // Three ridges across the grip, turned with it so they stay aligned.
    for (double y : {25.0, 28.0, 31.0})
        ridges.addRoundedRect(QRectF(22.6, y, 2.8, 1.0), 0.5, 0.5);
    g.details.push_back({Rotated(ridges, centre, -45), WithAlpha(QColor(0xB5, 0x6B, 0x00), 0.55)});
    // The wrench lies on top of the grip.
    g.details.push_back({wrench, Qt::white});
    return g;
}

Glyph Clapper(QColor deep) {
    Glyph g;
    QPainterPath body = RoundedRect({11.5, 21.5, 25, 14}, 2.4);
    QPainterPath strip = RoundedRect({11.5, 18, 25, 4.6}, 1.2);
    QPainterPath stick = Rotated(RoundedRect({11.5, 12.8, 25, 4.6}, 1.2), {12.5, 17.4}, -14);
    g.white = body.united(strip).united(stick).simplified();
    // Diagonal stripes on the strip and the stick.
    QPainterPath stripes;
    // x takes 13.5, 19.7, 25.9 and 32.1, giving four slanted bands across the strip's rows 18 to
    // 22.6, each closed as its own subpath.
    for (double x = 13.5; x < 37; x += 6.2) {
        QPolygonF band{{x, 18}, {x + 3, 18}, {x + 1.4, 22.6}, {x - 1.6, 22.6}};
        stripes.addPolygon(band);
        stripes.closeSubpath();
    }
    // The same bands moved up 5.2 units onto the stick's unrotated rectangle (18 − 5.2 = 12.8, its
    // top), then turned with the stick by −14 degrees about the hinge (12.5, 17.4).
    QPainterPath stickStripes = Rotated(QTransform::fromTranslate(0, -5.2).map(stripes), {12.5, 17.4}, -14);
    // Intersecting clips each set of bands to the piece it lies on.
    g.details.push_back({stripes.intersected(strip), deep});
    g.details.push_back({stickStripes.intersected(stick), deep});
    QPainterPath play;
    play.moveTo(21.8, 24.8);
    play.lineTo(28.8, 28.6);
    play.lineTo(21.8, 32.4);
    play.closeSubpath();
    // Stroking the closed triangle and uniting the stroke with its fill rounds the triangle's
    // corners.
    g.details.push_back({Stroked(play, 1.4).united(play), deep});
    return g;
}

// Both note heads are ellipses turned −22 degrees about their own centres; the stems and the
// slanted beam overlap them and are merged into one white shape.
Glyph Music(QColor) {
    Glyph g;
    QPainterPath head1;
    head1.addEllipse(QPointF(17.2, 31.2), 4.6, 3.4);
    head1 = Rotated(head1, {17.2, 31.2}, -22);
    QPainterPath head2;
    head2.addEllipse(QPointF(31.2, 28.2), 4.6, 3.4);
    head2 = Rotated(head2, {31.2, 28.2}, -22);
    QPainterPath stem1 = RoundedRect({19.9, 15.5, 2.5, 16}, 0.6);
    QPainterPath stem2 = RoundedRect({33.9, 12.5, 2.5, 16}, 0.6);
    QPainterPath beam;
    beam.moveTo(19.9, 15.2);
    beam.lineTo(36.4, 11.4);
    beam.lineTo(36.4, 16.2);
    beam.lineTo(19.9, 20.0);
    beam.closeSubpath();
    g.white = head1.united(head2).united(stem1).united(stem2).united(beam).simplified();
    return g;
}

Glyph Laugh(QColor) {
    Glyph g;
    const QPointF c(24, 23);
    // The whole face is the white disc; eyes, mouth, tongue and cheeks are all details on it.
    g.white = Circle(c, 12.8);
    const QColor ink(0x7A, 0x3A, 0x06);
    QPainterPath eyes;
    // Each eye is an upward arch stroked 2.1 wide; both go into one path.
    for (double x : {19.0, 29.0}) {
        QPainterPath eye;
        eye.moveTo(x - 3, 20.6);
        eye.quadTo(x, 15.6, x + 3, 20.6);
        eyes.addPath(Stroked(eye, 2.1));
    }
    g.details.push_back({eyes, ink});
    QPainterPath mouth;
    mouth.moveTo(16.2, 24.2);
    mouth.lineTo(31.8, 24.2);
    mouth.cubicTo(31.8, 31.5, 16.2, 31.5, 16.2, 24.2);
    mouth.closeSubpath();
    // Stroking, then uniting with the fill, swells the mouth by half the stroke width and rounds
    // its corners.
    mouth = Stroked(mouth, 1.2).united(mouth);
    g.details.push_back({mouth, ink});
    QPainterPath tongue;
    tongue.addEllipse(QPointF(24, 30.2), 4.6, 3.0);
    // Clipping the ellipse to the mouth keeps the tongue inside the mouth outline.
    g.details.push_back({tongue.intersected(mouth), QColor(0xFF, 0x6B, 0x6B)});
    // Translucent cheeks at both sides, mirrored about x = 24.
    g.details.push_back({Circle({15.6, 26.6}, 2.2), WithAlpha(QColor(0xFF, 0x8A, 0x80), 0.55)});
    g.details.push_back({Circle({32.4, 26.6}, 2.2), WithAlpha(QColor(0xFF, 0x8A, 0x80), 0.55)});
    return g;
}

} // namespace

// Returns a null image for a number outside 1 to kPageIconCount; otherwise uses the tile at index
// number − 1 and the matching glyph.
QImage PaintPageIcon(int number) {
    // Listed in icon order; as a static local the array is built only once.
    static const Tile tiles[kPageIconCount] = {
        {QColor(0x4F, 0xC8, 0xFF), QColor(0x03, 0x7F, 0xD0)}, // home: sky
        {QColor(0x7C, 0x8C, 0xFF), QColor(0x3F, 0x3D, 0xD8)}, // code: indigo
        {QColor(0xC0, 0x84, 0xFC), QColor(0x7E, 0x3A, 0xE8)}, // games: violet
        {QColor(0x5C, 0xD6, 0x8A), QColor(0x16, 0x8F, 0x4E)}, // tools: green
        {QColor(0xFF, 0x7A, 0x6E), QColor(0xD9, 0x2D, 0x3A)}, // films: red
        {QColor(0xFF, 0x78, 0xB6), QColor(0xD0, 0x24, 0x7E)}, // music: pink
        {QColor(0xFF, 0xCF, 0x4A), QColor(0xF0, 0x86, 0x10)}, // fun: amber
    };
    if (number < 1 || number > kPageIconCount)
        return {};
    const Tile& tile = tiles[number - 1];
    // darker(125) divides the bottom colour's brightness by 1.25; this shade colours glyph details
    // and, darkened further, the glyph's shadow.
    const QColor deep = tile.bottom.darker(125);
    Glyph glyph;
    switch (number) {
    case 1:
        glyph = Home(deep);
        break;
    case 2:
        glyph = Code(deep);
        break;
    case 3:
        glyph = Gamepad(deep);
        break;
    case 4:
        glyph = Tools(deep);
        break;
    case 5:
        glyph = Clapper(deep);
        break;
    case 6:
        glyph = Music(deep);
        break;
    // After the range check only number 7 reaches here.
    default:
        glyph = Laugh(deep);
        break;
    }

    // Icon 4 is painted at 96 x 96, so its scale is 2; every other icon is 48 x 50 at scale 1.
    const QSize size = number == 4 ? QSize(96, 96) : QSize(48, 50);
    const double scale = size.width() / kDesignWidth;
    QImage image = NewCanvas(size.width(), size.height());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Centred in the picture, leaving room under the tile for its shadow.
    const double drop = (size.height() / scale - kTile.height()) / 2 - 0.8 - kTile.top();
    const QPainterPath tilePath = RoundedRect(kTile, 10.5);
    // Painted before the painter is scaled, since ShapeShadow applies `scale` itself; the offset
    // includes `drop` so the shadow follows the tile, and the blur is 2 pixels at scale 1 and 4 at
    // scale 2.
    p.drawImage(
        0, 0,
        ShapeShadow(size, tilePath, WithAlpha(Qt::black, 0.38), {0, 1.6 + drop}, int(2 * scale), scale));
    // Scaling before translating keeps `drop` in design units.
    p.scale(scale, scale);
    p.translate(0, drop);

    QLinearGradient fill(kTile.topLeft(), kTile.bottomLeft());
    fill.setColorAt(0, tile.top);
    fill.setColorAt(1, tile.bottom);
    p.fillPath(tilePath, fill);

    // Gloss over the upper half, and a light rim at the top edge.
    QPainterPath gloss;
    // The gloss's lower edge curves from 10 units down on the left to 17 down on the right;
    // intersecting with the tile keeps it inside the rounded corners.
    gloss.moveTo(kTile.left(), kTile.top() + 10);
    gloss.cubicTo(kTile.left() + 12, kTile.top() + 22, kTile.right() - 10, kTile.top() + 14, kTile.right(),
                  kTile.top() + 17);
    gloss.lineTo(kTile.right(), kTile.top());
    gloss.lineTo(kTile.left(), kTile.top());
    gloss.closeSubpath();
    QLinearGradient glossFill(kTile.topLeft(), QPointF(kTile.left(), kTile.top() + 20));
    glossFill.setColorAt(0, WithAlpha(Qt::white, 0.28));
    glossFill.setColorAt(1, WithAlpha(Qt::white, 0.04));
    p.fillPath(gloss.intersected(tilePath), glossFill);
    QLinearGradient rim(kTile.topLeft(), kTile.bottomLeft());
    rim.setColorAt(0, WithAlpha(Qt::white, 0.55));
    rim.setColorAt(0.5, WithAlpha(Qt::white, 0.08));
    rim.setColorAt(1, WithAlpha(Qt::black, 0.12));
    p.setBrush(Qt::NoBrush);
    // The width is in design units: 1 unit is 1 pixel at scale 1, and at scale 2 the width of 0.75
    // units comes to 1.5 pixels.
    p.setPen(QPen(QBrush(rim), 1.0 / scale * (scale > 1 ? 1.5 : 1)));
    // Inset by half a unit so the rim stays within the tile's edge, with the corner radius shrunk
    // from 10.5 to 10 to match.
    p.drawPath(RoundedRect(kTile.adjusted(0.5, 0.5, -0.5, -0.5), 10));

    // The glyph sits on a faint shadow of itself so it reads as raised.
    p.fillPath(QTransform::fromTranslate(0, 0.9).map(glyph.white), WithAlpha(deep.darker(150), 0.35));
    p.fillPath(glyph.white, Qt::white);
    for (const auto& [path, colour] : glyph.details)
        p.fillPath(path, colour);
    p.end();
    return image;
}

// A 22 x 22 badge: the shadow of a 9.6-radius disc moved 0.8 down and blurred by 1, a white disc
// of radius 10.2, then a green gradient disc of radius 8.7, which leaves a white ring 1.5 wide.
QImage PaintTick() {
    const int size = 22;
    QImage image = NewCanvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(11, 11);
    p.drawImage(0, 0,
                ShapeShadow(
                    {size, size},
                    [&] {
                        QPainterPath path;
                        path.addEllipse(c, 9.6, 9.6);
                        return path;
                    }(),
                    WithAlpha(Qt::black, 0.35), {0, 0.8}, 1));
    // White ring first, so the badge stays distinct on any thumbnail.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(c, 10.2, 10.2);
    QLinearGradient fill(0, 2, 0, 20);
    fill.setColorAt(0, QColor(0x4C, 0xD9, 0x6E));
    fill.setColorAt(1, QColor(0x15, 0x9E, 0x48));
    p.setBrush(fill);
    p.drawEllipse(c, 8.7, 8.7);
    QPainterPath check;
    check.moveTo(6.6, 11.4);
    check.lineTo(9.7, 14.4);
    check.lineTo(15.5, 8.0);
    p.setBrush(Qt::NoBrush);
    p.setPen(
        QPen(WithAlpha(QColor(0x0B, 0x5E, 0x2A), 0.35), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A translucent dark copy, 0.6 lower and slightly wider (2.4 against 2.3), goes first, so the
    // white check on top appears to cast a shadow.
    p.drawPath(QTransform::fromTranslate(0, 0.6).map(check));
    p.setPen(QPen(Qt::white, 2.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(check);
    p.end();
    return image;
}
