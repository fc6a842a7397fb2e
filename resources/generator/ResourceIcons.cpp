/*
 * Paints the resource icons: each drawing function fills paths back to front in a shared 48 x 48
 * design space, so later fills cover earlier ones. Render gives each drawing a scaled, antialiased
 * painter with no pen, then builds a shadow from the finished art's alpha, blurs it, and puts the
 * art over it. PaintResourceIcons pairs each output path with a Render call at that icon's pixel
 * size. The small helpers Polygon, Line, Star and Gear build the shapes the drawings fill or
 * stroke.
 */
#include "ResourceIcons.h"

#include "Paint.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <cmath>
#include <initializer_list>
#include <numbers>

namespace {

// Every icon is drawn in a 48 x 48 design space and scaled to its picture size.
constexpr double kDesign = 48;

QPainterPath Polygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    // Closing the outline lets the polygon be filled or united with other shapes.
    path.closeSubpath();
    return path;
}

QPainterPath Line(QPointF from, QPointF to) {
    // An open segment, meant to be stroked.
    QPainterPath path;
    path.moveTo(from);
    path.lineTo(to);
    return path;
}

QPainterPath Star(QPointF centre, double outer, double inner, double turn = -90) {
    // Ten points alternate between the outer and inner radius, 36 degrees apart, starting at
    // `turn`; with −90 the first point is straight up because y grows downward, so centre (24,
    // 14.8) with outer 3.8 starts at (24, 11).
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = (turn + i * 36) * std::numbers::pi / 180;
        const QPointF point(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
        i ? path.lineTo(point) : path.moveTo(point);
    }
    path.closeSubpath();
    return path;
}

QPainterPath Gear(QPointF centre, double outer, double inner, double hole, int teeth) {
    // The inner disc plus `teeth` rounded bars, each reaching from the outer radius to 1.5 units
    // inside the disc so it merges with it, turned 360 / teeth degrees apart, with the hole cut
    // last; for outer 9, inner 6.8 and 8 teeth, each tooth is 3.6 wide, 3.7 long and 45 degrees
    // from the next.
    QPainterPath gear = Circle(centre, inner);
    for (int i = 0; i < teeth; ++i) {
        QPainterPath tooth = RoundedRect(
            {centre.x() - outer * 0.2, centre.y() - outer, outer * 0.4, outer - inner + 1.5}, outer * 0.08);
        gear = gear.united(Rotated(tooth, centre, 360.0 * i / teeth));
    }
    return gear.subtracted(Circle(centre, hole)).simplified();
}

void Fill(QPainter& p, const QPainterPath& path, QColor colour) {
    // Fills without touching the painter's pen or brush.
    p.fillPath(path, colour);
}

// ---- shared by the three pages ----

void Package(QPainter& p) {
    // An isometric box whose lid diamond has its lower corner at `front`, where both side faces
    // meet; the sides are filled first and the lid last, the right face darker and the lid
    // lighter.
    const QColor card(0xD9, 0x9A, 0x4E);
    const QPointF top(24, 6), left(6, 15), right(42, 15), front(24, 24);
    const QPointF bottomLeft(6, 34), bottomFront(24, 43), bottomRight(42, 34);
    const QPainterPath lid = Polygon({top, right, front, left});
    const QPainterPath leftFace = Polygon({left, front, bottomFront, bottomLeft});
    const QPainterPath rightFace = Polygon({front, right, bottomRight, bottomFront});
    Fill(p, leftFace, card);
    Fill(p, rightFace, card.darker(125));
    Fill(p, lid, card.lighter(122));
    // Parcel tape over the lid and down the front edge.
    Fill(p, Polygon({{13.2, 11.4}, {16.8, 9.6}, {34.8, 18.6}, {31.2, 20.4}}), QColor(0xF3, 0xD9, 0xA4));
    // The tape's continuation down the front edge, a shade darker like the vertical faces it
    // crosses.
    Fill(p, Polygon({{31.2, 20.4}, {34.8, 18.6}, {34.8, 25.6}, {31.2, 27.4}}), QColor(0xE0, 0xBE, 0x82));
    // A shipping label on the left face.
    const QPainterPath label = Polygon({{9.5, 25}, {18.5, 29.5}, {18.5, 36}, {9.5, 31.5}});
    // Slightly translucent white; the two bars filled next lie on it.
    Fill(p, label, QColor(0xFF, 0xFF, 0xFF, 235));
    Fill(p, Polygon({{10.8, 27.6}, {17.2, 30.8}, {17.2, 31.8}, {10.8, 28.6}}), QColor(0x42, 0x7F, 0xD8));
    Fill(p, Polygon({{10.8, 30.0}, {15.2, 32.2}, {15.2, 33.2}, {10.8, 31.0}}), QColor(0x9E, 0xA7, 0xB3));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(card.darker(200), 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // One outline around the union traces only the box's silhouette; the inner edges follow as
    // fainter, thinner lines.
    p.drawPath(lid.united(leftFace).united(rightFace));
    p.setPen(QPen(WithAlpha(card.darker(200), 0.6), 0.7));
    p.drawLine(front, bottomFront);
    p.drawLine(left, front);
    p.drawLine(front, right);
}

// ---- programming page ----

void SourceFile(QPainter& p) {
    // A page whose top-right corner is cut off between (29, 7) and (38, 16); the triangle filled
    // next is the folded corner.
    QPainterPath page;
    page.moveTo(10, 7);
    page.lineTo(29, 7);
    page.lineTo(38, 16);
    page.lineTo(38, 41);
    page.quadTo(38, 43, 36, 43);
    page.lineTo(12, 43);
    page.quadTo(10, 43, 10, 41);
    page.lineTo(10, 9);
    page.quadTo(10, 7, 12, 7);
    page.closeSubpath();
    FillShaded(p, page, QColor(0xF4, 0xF6, 0xFA), 0.9);
    Fill(p, Polygon({{29, 7}, {29, 16}, {38, 16}}), QColor(0xC9, 0xD2, 0xE0));
    // Lines of code in syntax colours.
    struct Bar {
        double x, y, w;
        QColor colour;
    };
    // x is the indent, y the row and w the length; bars are 2.2 tall and rows lie at least 4
    // apart, so they never touch.
    const Bar bars[] = {{13, 12, 9, QColor(0x7E, 0x57, 0xC2)},  {13, 17, 13, QColor(0x1E, 0x88, 0xE5)},
                        {16, 21, 14, QColor(0x43, 0xA0, 0x47)}, {16, 25, 9, QColor(0xFB, 0x8C, 0x00)},
                        {13, 29, 6, QColor(0x1E, 0x88, 0xE5)},  {13, 33, 10, QColor(0x90, 0xA4, 0xAE)}};
    for (const Bar& bar : bars)
        Fill(p, RoundedRect({bar.x, bar.y, bar.w, 2.2}, 1.1), bar.colour);
    // A round badge with the angle brackets.
    const QPointF c(34, 35);
    FillShaded(p, Circle(c, 8.5), QColor(0x3F, 0x51, 0xB5), 0.8);
    // Three open subpaths, two chevrons and a slash, stroked together into one white shape.
    QPainterPath marks;
    marks.moveTo(31.3, 32);
    marks.lineTo(28.4, 35);
    marks.lineTo(31.3, 38);
    marks.moveTo(36.7, 32);
    marks.lineTo(39.6, 35);
    marks.lineTo(36.7, 38);
    marks.moveTo(35.2, 31);
    marks.lineTo(32.8, 39);
    Fill(p, Stroked(marks, 1.7), Qt::white);
}

// A jigsaw piece `side` units square at `at`: knobs on top and on the right, sockets on the left and below,
// each knob a round head on a short neck so the piece reads as a puzzle piece even when small.
QPainterPath JigsawPiece(QPointF at, double side) {
    // For side 17 this gives head radius 3.23, reach 3.4 and neck width 3.4.
    const double head = side * 0.19, reach = side * 0.2, neck = side * 0.2;
    const QPointF centre = at + QPointF(side / 2, side / 2);
    // `grow` widens the head and neck; sockets use 0.3, so each hole is slightly larger than a
    // knob.
    auto lug = [&](double degrees, double grow) {
        // Drawn for the top edge, then turned to its side.
        QPainterPath knob = Circle({centre.x(), at.y() - reach}, head + grow);
        knob = knob.united(
            RoundedRect({centre.x() - neck / 2 - grow, at.y() - reach, neck + 2 * grow, reach + 0.8}, 0));
        return Rotated(knob, centre, degrees);
    };
    QPainterPath body = RoundedRect({at.x(), at.y(), side, side}, side * 0.12);
    // Turning by 90 degrees moves the top knob to the right edge, since positive angles turn
    // clockwise when y points down.
    body = body.united(lug(0, 0)).united(lug(90, 0));
    // A socket is the knob of the next piece, pushed in from below; turned a quarter, from the left.
    const QPainterPath socket = QTransform::fromTranslate(0, side).map(lug(0, 0.3));
    // Turning the bottom socket by 90 degrees about the centre places it on the left edge.
    return body.subtracted(socket).subtracted(Rotated(socket, centre, 90)).simplified();
}

void PuzzlePiece(QPainter& p) {
    // Two pieces about to join: the orange one lifts away from the green one's knob.
    const QPainterPath green = JigsawPiece({3.5, 22.5}, 17);
    // (32, 19.5) is the orange piece's own centre (23.5 + 8.5, 11 + 8.5), so it tilts in place.
    const QPainterPath orange = Rotated(JigsawPiece({23.5, 11}, 17), {32, 19.5}, 10);
    FillShaded(p, orange, QColor(0xFF, 0x98, 0x1F), 1.0);
    FillShaded(p, green, QColor(0x2E, 0xB8, 0x6E), 1.0);
    Fill(p, RoundedRect({6, 25, 8, 2.2}, 1.1), WithAlpha(Qt::white, 0.5));
    // Each highlight uses the same angle and centre as its piece.
    Fill(p, Rotated(RoundedRect({26, 13.5, 8, 2.2}, 1.1), {32, 19.5}, 10), WithAlpha(Qt::white, 0.5));
}

void Palette(QPainter& p) {
    QPainterPath board;
    board.addEllipse(QPointF(24, 25), 19.5, 16.5);
    // The board's ellipse loses a thumb hole and a large bite at its lower right.
    board = board.subtracted(Circle({33.5, 33}, 3.4)).subtracted(Circle({44, 38}, 7.5)).simplified();
    FillShaded(p, board, QColor(0xE8, 0xC0, 0x86), 1.0);
    struct Blob {
        QPointF c;
        QColor colour;
    };
    const Blob blobs[] = {{{12.5, 25}, QColor(0xE5, 0x39, 0x35)},
                          {{16.5, 16}, QColor(0xFD, 0xD8, 0x35)},
                          {{26, 12.8}, QColor(0x43, 0xA0, 0x47)},
                          {{35, 16.5}, QColor(0x1E, 0x88, 0xE5)},
                          {{17, 34}, QColor(0x8E, 0x24, 0xAA)}};
    for (const Blob& blob : blobs) {
        FillShaded(p, Circle(blob.c, 3.9), blob.colour, 0.6);
        // Each blob's highlight sits up and to the left of its centre.
        Fill(p, Circle(blob.c + QPointF(-1.2, -1.3), 1.1), WithAlpha(Qt::white, 0.7));
    }
    // A brush resting across the board.
    const QPainterPath handle = Rotated(RoundedRect({22.5, 24, 3.2, 21}, 1.6), {24, 34}, 40);
    const QPainterPath ferrule = Rotated(RoundedRect({22.3, 19.5, 3.6, 5.5}, 0.6), {24, 34}, 40);
    // Handle, ferrule and tip are built upright and all turned 40 degrees about (24, 34), so the
    // brush stays in one piece; they are filled handle first, tip last.
    const QPainterPath tip = Rotated(
        [] {
            QPainterPath t;
            t.moveTo(22.3, 20);
            t.cubicTo(22.3, 15, 24, 12, 24, 12);
            t.cubicTo(24, 12, 25.9, 15, 25.9, 20);
            t.closeSubpath();
            return t;
        }(),
        {24, 34}, 40);
    FillShaded(p, handle, QColor(0x6D, 0x4C, 0x41), 0.6);
    FillShaded(p, ferrule, QColor(0xB0, 0xBE, 0xC5), 0.6);
    FillShaded(p, tip, QColor(0xE5, 0x39, 0x35), 0.6);
}

// ---- game-tools page ----

void Crosshair(QPainter& p) {
    const QPointF c(24, 24);
    // The gradient's centre sits 4 left and 5 up from the scope's centre, so the lit part is at
    // the upper left.
    QRadialGradient scope(c + QPointF(-4, -5), 22);
    scope.setColorAt(0, QColor(0x45, 0x5A, 0x64));
    scope.setColorAt(1, QColor(0x1C, 0x25, 0x2B));
    p.fillPath(Circle(c, 19.5), scope);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x90, 0xA4, 0xAE), 1.6));
    p.drawEllipse(c, 19.5, 19.5);
    p.setPen(Qt::NoPen);
    const QColor red(0xFF, 0x3D, 0x3D);
    QPainterPath ring;
    ring.addEllipse(c, 11, 11);
    QPainterPath ticks;
    for (int i = 0; i < 4; ++i)
        ticks.addPath(Rotated(Line({24, 6.5}, {24, 16.5}), c, 90 * i));
    Fill(p, Stroked(ring, 2.4).united(Stroked(ticks, 2.4)), red);
    Fill(p, Circle(c, 2.1), red);
    // A faint white glint at the upper left of the lens.
    Fill(p, Circle({17, 16}, 3.5), WithAlpha(Qt::white, 0.12));
}

void Shield(QPainter& p) {
    // The outline is symmetric about x = 24, from the top point at y 5 down to the tip at y 44.
    QPainterPath shield;
    shield.moveTo(24, 5);
    shield.cubicTo(29, 8, 34, 9, 40, 9);
    shield.cubicTo(40, 27, 35, 37, 24, 44);
    shield.cubicTo(13, 37, 8, 27, 8, 9);
    shield.cubicTo(14, 9, 19, 8, 24, 5);
    shield.closeSubpath();
    FillShaded(p, shield, QColor(0xF2, 0xB8, 0x22), 1.0);
    // The inner field is the same outline scaled 0.78 by 0.8 about (24, 24.5), leaving a gold
    // border around it.
    const QPainterPath inner =
        QTransform().translate(24, 24.5).scale(0.78, 0.8).translate(-24, -24.5).map(shield);
    // An outline width of 0 skips the edge line.
    FillShaded(p, inner, QColor(0xC6, 0x28, 0x28), 0);
    // The right half a shade darker, as if lit from the left.
    Fill(p, inner.intersected(RoundedRect({24, 0, 24, 48}, 0)), WithAlpha(Qt::black, 0.14));
    QPainterPath chevron;
    chevron.moveTo(15, 29);
    chevron.lineTo(24, 21);
    chevron.lineTo(33, 29);
    Fill(p, Stroked(chevron, 4.2), QColor(0xFF, 0xD5, 0x4F));
    Fill(p, Star({24, 14.8}, 3.8, 1.6), QColor(0xFF, 0xD5, 0x4F));
}

void Sword(QPainter& p) {
    // Every part is built upright and turned 45 degrees about the centre, so the pieces stay
    // joined; the blade is filled first and the gem last.
    const QPointF c(24, 24);
    QPainterPath blade;
    blade.moveTo(24, 3);
    blade.lineTo(27, 8);
    blade.lineTo(27, 30);
    blade.lineTo(21, 30);
    blade.lineTo(21, 8);
    blade.closeSubpath();
    const QPainterPath guard = RoundedRect({13.5, 29, 21, 4.2}, 2.1);
    const QPainterPath grip = RoundedRect({22, 33, 4, 8.5}, 1.2);
    const QPainterPath pommel = Circle({24, 43.5}, 2.8);
    FillShaded(p, Rotated(blade, c, 45), QColor(0xCF, 0xD8, 0xDC), 0.9);
    // A darker groove down the middle of the blade.
    Fill(p, Rotated(RoundedRect({23.3, 8, 1.4, 20}, 0.7), c, 45), WithAlpha(QColor(0x60, 0x7D, 0x8B), 0.7));
    FillShaded(p, Rotated(grip, c, 45), QColor(0x79, 0x4B, 0x2E), 0.8);
    FillShaded(p, Rotated(guard, c, 45), QColor(0xF2, 0xB3, 0x1B), 0.9);
    FillShaded(p, Rotated(pommel, c, 45), QColor(0xF2, 0xB3, 0x1B), 0.9);
    // The gem sits at the guard's centre height, 29 + 4.2 / 2 = 31.1.
    Fill(p, Rotated(Circle({24, 31.1}, 1.3), c, 45), QColor(0xD3, 0x2F, 0x2F));
}

void Wheel(QPainter& p, QPointF c, double r) {
    // A dark tyre, a shaded hub at half the radius and an axle cap at 0.18 of it.
    Fill(p, Circle(c, r), QColor(0x26, 0x26, 0x2B));
    FillShaded(p, Circle(c, r * 0.5), QColor(0xB0, 0xBE, 0xC5), 0);
    Fill(p, Circle(c, r * 0.18), QColor(0x45, 0x4F, 0x55));
}

void RaceCar(QPainter& p) {
    // Speed streaks behind the car.
    for (const auto& [y, w] : {std::pair{21.0, 5.0}, {26.0, 3.5}, {31.0, 4.5}})
        Fill(p, RoundedRect({1.5, y, w, 1.4}, 0.7), WithAlpha(QColor(0x90, 0xA4, 0xAE), 0.9));
    QPainterPath body;
    body.moveTo(8, 34);
    body.lineTo(8, 26);
    body.quadTo(8, 23.5, 11, 23);
    body.lineTo(19, 22);
    body.lineTo(24, 16.5);
    body.quadTo(25, 15.5, 27, 15.5);
    body.lineTo(32, 15.5);
    body.lineTo(37, 22);
    body.quadTo(45, 23, 45.5, 27);
    body.lineTo(45.5, 32);
    body.quadTo(45.5, 34, 43.5, 34);
    body.closeSubpath();
    // The rear wing and its post, filled before the body so the body covers the post's lower end.
    const QPainterPath wing = RoundedRect({6.5, 17.5, 8, 2.4}, 1).united(RoundedRect({9, 19, 2.2, 5}, 0.6));
    FillShaded(p, wing, QColor(0x37, 0x47, 0x4F), 0.6);
    FillShaded(p, body, QColor(0xE5, 0x39, 0x35), 0.9);
    Fill(p, Polygon({{21.5, 22}, {25.2, 17.8}, {28.5, 17.8}, {28.5, 22}}), QColor(0xB3, 0xE5, 0xFC));
    Fill(p, Polygon({{30.3, 17.8}, {31.3, 17.8}, {34.5, 22}, {30.3, 22}}), QColor(0xB3, 0xE5, 0xFC));
    // A white stripe along the side, over the body and windows.
    Fill(p, RoundedRect({9, 26.5, 35.5, 2.2}, 1.1), Qt::white);
    // The headlight at the nose.
    Fill(p, RoundedRect({42.5, 24.5, 2.5, 1.8}, 0.9), QColor(0xFF, 0xEB, 0x3B));
    // Wheel centres lie on the body's bottom edge at y 34, so each tyre covers the body and the
    // space below it.
    Wheel(p, {15.5, 34}, 5.2);
    Wheel(p, {37.5, 34}, 5.2);
}

void Scroll(QPainter& p) {
    const QColor paper(0xF6, 0xE3, 0xB4);
    // The sheet carries four text lines, the last shorter (11 against 18).
    FillShaded(p, RoundedRect({11, 11, 26, 26}, 1), paper, 0.9);
    for (int i = 0; i < 4; ++i)
        Fill(p, RoundedRect({15, 16.5 + i * 4.2, i == 3 ? 11.0 : 18.0, 1.6}, 0.8), QColor(0x9C, 0x6B, 0x3E));
    // Draws one rolled edge across the sheet with a wooden knob at each end; it is called for the
    // top and bottom edges after the text, so the rolls cover the sheet's ends.
    auto roll = [&](double y) {
        FillShaded(p, RoundedRect({8, y, 32, 6}, 3), paper.darker(112), 0.9);
        FillShaded(p, RoundedRect({4.5, y + 0.7, 5, 4.6}, 1.6), QColor(0x8D, 0x5A, 0x34), 0.7);
        FillShaded(p, RoundedRect({38.5, y + 0.7, 5, 4.6}, 1.6), QColor(0x8D, 0x5A, 0x34), 0.7);
    };
    roll(6.5);
    roll(35.5);
    // A wax seal.
    FillShaded(p, Star({32, 31.5}, 5.2, 4.1, -90).united(Circle({32, 31.5}, 4.2)), QColor(0xC6, 0x28, 0x28),
               0.7);
    // The star and circle united give the seal a wavy rim; the pale centre is drawn on top.
    Fill(p, Circle({32, 31.5}, 2.2), WithAlpha(QColor(0xFF, 0xCD, 0xD2), 0.7));
}

void Helmet(QPainter& p) {
    // A plume first, so the helm sits in front of it.
    QPainterPath plume;
    plume.moveTo(24, 12);
    plume.cubicTo(25, 4, 33, 2.5, 41, 5.5);
    plume.cubicTo(35, 6.5, 33, 9, 31, 13);
    plume.closeSubpath();
    FillShaded(p, plume, QColor(0xE5, 0x39, 0x35), 0.8);
    // A dome of radius 13 over a rounded body, merged into one outline so a single edge line goes
    // around both.
    QPainterPath helm = Circle({24, 22}, 13).united(RoundedRect({11, 22, 26, 21}, 4)).simplified();
    FillShaded(p, helm, QColor(0xB0, 0xBE, 0xC5), 1.1);
    // A highlight down the crest.
    Fill(p, RoundedRect({22.8, 9.5, 2.4, 13}, 1.2), WithAlpha(Qt::white, 0.55));
    // Eye slit and nose guard as one T shape.
    const QPainterPath visor =
        RoundedRect({14, 23.5, 20, 4.4}, 2.2).united(RoundedRect({21.8, 26, 4.4, 11}, 2.2));
    Fill(p, visor, QColor(0x26, 0x32, 0x38));
    for (const QPointF rivet : {QPointF(15, 34), QPointF(33, 34), QPointF(15, 39), QPointF(33, 39)})
        Fill(p, Circle(rivet, 1.0), QColor(0x60, 0x7D, 0x8B));
}

void BlockAndPickaxe(QPainter& p) {
    // Corners of the top diamond; `down` is the block's height, so each lower corner is the
    // matching corner moved 11 units down.
    const QPointF top(26, 18.5), right(42, 26.5), front(26, 34.5), left(10, 26.5);
    const QPointF down(0, 11);
    const QPointF downLeft = left + down, downFront = front + down, downRight = right + down;
    const QColor dirt(0x8D, 0x5B, 0x3A), grass(0x5C, 0xB8, 0x3A);
    const QPainterPath leftFace = Polygon({left, front, downFront, downLeft});
    const QPainterPath rightFace = Polygon({front, right, downRight, downFront});
    Fill(p, leftFace, dirt);
    Fill(p, rightFace, dirt.darker(125));
    // Pixel speckles in the dirt.
    Rng rng(7);
    for (int i = 0; i < 14; ++i) {
        // u runs along the face's top edge and v down its height; even steps use the left face and
        // odd steps the right, seven each.
        const double u = rng.Range(0.08, 0.8), v = rng.Range(0.4, 0.72);
        const bool onLeft = i % 2 == 0;
        const QPointF a = onLeft ? left : front, b = onLeft ? front : right;
        // E.g. u = 0.5 on the left face is halfway from (10, 26.5) to (26, 34.5), at (18, 30.5),
        // then v · 11 lower.
        const QPointF at = a + (b - a) * u + down * v;
        Fill(p, Polygon({at, at + QPointF(2.4, 1.2), at + QPointF(2.4, 3.6), at + QPointF(0, 2.4)}),
             onLeft ? dirt.darker(130) : dirt.lighter(112));
    }
    // Grass over the top, hanging a little down both sides with a stepped edge.
    Fill(p, Polygon({top, right, front, left}), grass);
    // The fringe runs under the diamond's two lower edges, dropping 2.6 or 4.2 units at
    // alternating points so its edge steps, then returns along those edges to close.
    QPainterPath fringe;
    fringe.moveTo(left);
    for (int i = 0; i <= 6; ++i) {
        const double u = i / 6.0;
        const QPointF edge = left + (front - left) * u;
        fringe.lineTo(edge + QPointF(0, i % 2 ? 4.2 : 2.6));
    }
    for (int i = 0; i <= 6; ++i) {
        const double u = i / 6.0;
        const QPointF edge = front + (right - front) * u;
        fringe.lineTo(edge + QPointF(0, i % 2 ? 2.6 : 4.2));
    }
    fringe.lineTo(right);
    fringe.lineTo(front);
    fringe.closeSubpath();
    Fill(p, fringe, grass.darker(115));
    // The top is painted again, so it lies over the fringe wherever they meet.
    Fill(p, Polygon({top, right, front, left}), grass);
    // A lighter diamond inset 2 units vertically and 4 horizontally.
    Fill(p,
         Polygon({top + QPointF(0, 2), right - QPointF(4, 0), front - QPointF(0, 2), left + QPointF(4, 0)}),
         WithAlpha(grass.lighter(125), 0.5));
    p.setBrush(Qt::NoBrush);
    p.setPen(
        QPen(WithAlpha(QColor(0x2E, 0x1C, 0x10), 0.75), 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The outline traces only the block's outer hexagon; the inner edges show through the colour
    // changes alone.
    p.drawPath(Polygon({top, right, downRight, downFront, downLeft, left}));
    p.setPen(Qt::NoPen);

    // The pickaxe, leaning over the block.
    const QPainterPath handle = Rotated(RoundedRect({23, 6, 3.2, 32}, 1.4), {24.6, 22}, 42);
    QPainterPath head;
    head.moveTo(11, 12);
    head.quadTo(22, 1.5, 37, 6);
    head.quadTo(24, 5.5, 13, 15);
    head.closeSubpath();
    head = Rotated(head, {24, 10}, 42);
    head = QTransform::fromTranslate(3.5, 3).map(head);
    FillShaded(p, QTransform::fromTranslate(3.5, 3).map(handle), QColor(0x9C, 0x6B, 0x3E), 0.8);
    // The head is filled after the handle, so it covers the handle's top.
    FillShaded(p, head, QColor(0x4D, 0xD0, 0xE1), 0.9);
}

void StarCar(QPainter& p) {
    const QColor blue(0x1E, 0x88, 0xE5);
    QPainterPath body = RoundedRect({5, 23, 37, 12}, 5);
    QPainterPath cabin;
    cabin.moveTo(11, 24);
    cabin.lineTo(15, 15);
    cabin.quadTo(16, 13, 18.5, 13);
    cabin.lineTo(29, 13);
    cabin.quadTo(31.5, 13, 33, 15);
    cabin.lineTo(38, 24);
    cabin.closeSubpath();
    // Body and cabin are merged, so one outline goes around both.
    FillShaded(p, body.united(cabin).simplified(), blue, 0.9);
    Fill(p, Polygon({{14.5, 23}, {17.3, 16}, {23.3, 16}, {23.3, 23}}), QColor(0xE1, 0xF5, 0xFE));
    Fill(p, Polygon({{25.5, 23}, {25.5, 16}, {30.6, 16}, {34.6, 23}}), QColor(0xE1, 0xF5, 0xFE));
    // A yellow light at the left end and an orange one at the right.
    Fill(p, RoundedRect({5.5, 26.5, 3.5, 2.4}, 1.2), QColor(0xFF, 0xEB, 0x3B));
    Fill(p, RoundedRect({38.5, 26.5, 3.3, 2.4}, 1.2), QColor(0xFF, 0x70, 0x43));
    Fill(p, RoundedRect({22.5, 26.5, 4, 1.2}, 0.6), WithAlpha(Qt::white, 0.8));
    Wheel(p, {14, 35}, 5);
    Wheel(p, {33.5, 35}, 5);
    // The star, as if awarded to the car.
    const QPainterPath star = Star({38.5, 10.5}, 8, 3.6, -90);
    FillShaded(p, star, QColor(0xFF, 0xC1, 0x07), 1.0);
    // A smaller, paler star offset up and left as a highlight.
    Fill(p, Star({37.6, 9.6}, 3, 1.3, -90), WithAlpha(Qt::white, 0.5));
}

void Speedometer(QPainter& p) {
    const QPointF c(24, 26);
    FillShaded(p, Circle(c, 19.5), QColor(0x90, 0xA4, 0xAE), 1.0);
    QRadialGradient face(c, 17);
    face.setColorAt(0, QColor(0x37, 0x47, 0x4F));
    face.setColorAt(1, QColor(0x1B, 0x22, 0x26));
    p.fillPath(Circle(c, 17), face);
    // The scale: green, amber, red over 270 degrees.
    const QRectF arc(c.x() - 13, c.y() - 13, 26, 26);
    const struct {
        double from, span;
        QColor colour;
    } bands[] = {{225, -135, QColor(0x4C, 0xAF, 0x50)},
                 {90, -80, QColor(0xFF, 0xC1, 0x07)},
                 {10, -55, QColor(0xF4, 0x43, 0x36)}};
    for (const auto& band : bands) {
        QPainterPath path;
        // Moving to the arc's start first keeps the path from beginning with a line out of the
        // origin.
        path.arcMoveTo(arc, band.from);
        path.arcTo(arc, band.from, band.span);
        Fill(p, Stroked(path, 3.2), band.colour);
    }
    for (int i = 0; i <= 8; ++i) {
        // Nine ticks 33.75 degrees apart, from 225 to 225 − 8 · 33.75 = −45, matching the bands'
        // ends; the sine is negated because y grows downward.
        const double a = (225 - i * 33.75) * std::numbers::pi / 180;
        const QPointF dir(std::cos(a), -std::sin(a));
        Fill(p, Stroked(Line(c + dir * 8.2, c + dir * 10), 1.1), WithAlpha(Qt::white, 0.85));
    }
    // The needle near the top of the scale.
    const double a = 25 * std::numbers::pi / 180;
    const QPointF tip = c + QPointF(std::cos(a), -std::sin(a)) * 13;
    // `side` is perpendicular to the needle (their dot product is cos·sin − sin·cos = 0), giving a
    // base 3.6 wide; the 25-degree needle lies in the amber band.
    const QPointF side = QPointF(std::sin(a), std::cos(a)) * 1.8;
    Fill(p, Polygon({c + side, tip, c - side}), QColor(0xFF, 0x52, 0x52));
    FillShaded(p, Circle(c, 3), QColor(0xEC, 0xEF, 0xF1), 0.6);
    // A readout bar below the hub.
    Fill(p, RoundedRect({19, 35.5, 10, 3.2}, 1.6), QColor(0x4D, 0xD0, 0xE1));
}

void Tank(QPainter& p) {
    const QColor olive(0x6B, 0x8E, 0x23);
    // Barrel and muzzle come first, so the turret covers the barrel's inner end.
    FillShaded(p, RoundedRect({26, 18.5, 20, 3.4}, 1.2), olive.darker(120), 0.8); // barrel
    FillShaded(p, RoundedRect({44, 17.8, 3, 4.8}, 0.8), olive.darker(140), 0.6);  // muzzle
    QPainterPath turret;
    turret.moveTo(14, 25);
    turret.lineTo(16, 17.5);
    turret.quadTo(17, 15, 20, 15);
    turret.lineTo(28, 15);
    turret.quadTo(31, 15, 32, 17.5);
    turret.lineTo(34, 25);
    turret.closeSubpath();
    FillShaded(p, turret, olive, 0.9);
    // The hull is a trapezoid between turret and track.
    FillShaded(p, Polygon({{5, 25}, {43, 25}, {40, 31}, {8, 31}}), olive.darker(108), 0.9);
    Fill(p, Circle({23, 20}, 2.4), QColor(0xF1, 0xF8, 0xE9));
    const QPainterPath track = RoundedRect({4, 30, 40, 12}, 6);
    FillShaded(p, track, QColor(0x42, 0x42, 0x42), 0.9);
    // Five road wheels 7 apart, centres from 10 to 38.
    for (int i = 0; i < 5; ++i)
        FillShaded(p, Circle({10 + i * 7.0, 36}, 3.2), QColor(0x9E, 0x9E, 0x9E), 0.6);
    // Thirteen tread marks 3 apart along the track's top, from x 6 to 42.
    for (int i = 0; i < 13; ++i)
        Fill(p, RoundedRect({6 + i * 3.0, 30.6, 1.2, 1.6}, 0.4), WithAlpha(QColor(0x75, 0x75, 0x75), 0.9));
}

// ---- general-tools page ----

QPainterPath Bubble(QRectF box, bool tailLeft) {
    // A corner radius of height / 2.4 makes the bubble nearly pill-shaped; the tail starts 5 units
    // in from the chosen side and points 3.5 outward to 5.5 below the box: for (4, 16, 30, 21)
    // with the tail left, its points are (6.5, 34), (5.5, 42.5) and (13, 35).
    QPainterPath bubble = RoundedRect(box, box.height() / 2.4);
    const double x = tailLeft ? box.left() + 5 : box.right() - 5;
    const double dx = tailLeft ? -3.5 : 3.5;
    bubble = bubble.united(
        Polygon({{x - 2.5, box.bottom() - 3}, {x + dx, box.bottom() + 5.5}, {x + 4, box.bottom() - 2}}));
    return bubble.simplified();
}

void ChatBubbles(QPainter& p) {
    // The green bubble, tail right, is filled first and sits behind; the blue one in front, tail
    // left, carries three dots 7.5 apart.
    FillShaded(p, Bubble({17, 7, 27, 19}, false), QColor(0x43, 0xA0, 0x47), 0.9);
    Fill(p, RoundedRect({23, 12.5, 14, 2}, 1), WithAlpha(Qt::white, 0.75));
    const QRectF front(4, 16, 30, 21);
    FillShaded(p, Bubble(front, true), QColor(0x1E, 0x88, 0xE5), 0.9);
    for (int i = 0; i < 3; ++i)
        Fill(p, Circle({11.5 + i * 7.5, 26.5}, 2.3), Qt::white);
}

void Headset(QPainter& p) {
    const QColor dark(0x37, 0x47, 0x4F), accent(0x7E, 0x57, 0xC2);
    QPainterPath band;
    band.moveTo(9.5, 27);
    band.cubicTo(9.5, 7, 38.5, 7, 38.5, 27);
    // The headband is an open curve stroked 3.6 wide and then shaded as a shape.
    FillShaded(p, Stroked(band, 3.6), dark, 0.6);
    // The microphone on its boom.
    QPainterPath boom;
    boom.moveTo(10, 35);
    boom.cubicTo(10, 42, 16, 43, 21, 43);
    FillShaded(p, Stroked(boom, 2.2), dark, 0.5);
    FillShaded(p, RoundedRect({20, 40.5, 7, 5}, 2.5), dark.darker(120), 0.6);
    // Ear cups come last, so they cover the band's ends and the boom's start.
    for (const double x : {5.0, 34.5}) {
        FillShaded(p, RoundedRect({x, 22, 8.5, 16}, 4), accent, 0.9);
        Fill(p, RoundedRect({x + 2, 24.5, 2, 11}, 1), WithAlpha(Qt::white, 0.4));
    }
}

void MonitorWithGear(QPainter& p) {
    // Stand neck and base come first, so the bezel covers the neck's top.
    FillShaded(p, RoundedRect({17.5, 34, 13, 5}, 0.5), QColor(0x78, 0x90, 0x9C), 0.6);
    FillShaded(p, RoundedRect({12, 38.5, 24, 4}, 2), QColor(0x90, 0xA4, 0xAE), 0.7);
    FillShaded(p, RoundedRect({4, 7, 40, 29}, 3), QColor(0x37, 0x47, 0x4F), 0.9);
    QLinearGradient screen(0, 9.5, 0, 33.5);
    screen.setColorAt(0, QColor(0x4F, 0xC3, 0xF7));
    screen.setColorAt(1, QColor(0x02, 0x77, 0xBD));
    const QPainterPath glass = RoundedRect({6.5, 9.5, 35, 24}, 1.5);
    p.fillPath(glass, screen);
    // A faint white wedge over the screen's left side, clipped to the glass.
    Fill(p, Polygon({{6.5, 9.5}, {26, 9.5}, {14, 33.5}, {6.5, 33.5}}).intersected(glass),
         WithAlpha(Qt::white, 0.1));
    const QPainterPath gear = Gear({24, 21.5}, 9, 6.8, 2.8, 8);
    // The gear's shadow: a translucent dark copy 0.8 lower, beneath the white gear.
    Fill(p, QTransform::fromTranslate(0, 0.8).map(gear), WithAlpha(QColor(0x01, 0x44, 0x6E), 0.5));
    Fill(p, gear, Qt::white);
}

void Phone(QPainter& p) {
    const QPainterPath body = RoundedRect({13, 3.5, 22, 41}, 4.5);
    FillShaded(p, body, QColor(0x26, 0x32, 0x38), 0.9);
    QLinearGradient screen(0, 8.5, 0, 37);
    screen.setColorAt(0, QColor(0x26, 0xC6, 0xDA));
    screen.setColorAt(1, QColor(0x3F, 0x51, 0xB5));
    p.fillPath(RoundedRect({15, 8.5, 18, 28.5}, 1), screen);
    const QColor apps[] = {QColor(0xFF, 0xCA, 0x28), QColor(0x66, 0xBB, 0x6A), QColor(0xEF, 0x53, 0x50),
                           QColor(0xFF, 0xFF, 0xFF), QColor(0xAB, 0x47, 0xBC), QColor(0x29, 0xB6, 0xF6)};
    // Six app squares in 3 columns 5 apart and 2 rows 5.5 apart: i = 4 lands at (22, 17.5).
    for (int i = 0; i < 6; ++i)
        Fill(p, RoundedRect({17 + (i % 3) * 5.0, 12 + (i / 3) * 5.5, 3.6, 3.6}, 1), apps[i]);
    Fill(p, RoundedRect({17, 31, 14, 3}, 1.5), WithAlpha(Qt::white, 0.35));
    // The speaker slot above the screen; the home button sits below it.
    Fill(p, RoundedRect({21, 5.4, 6, 1.3}, 0.65), QColor(0x54, 0x6E, 0x7A));
    Fill(p, Circle({24, 40.8}, 1.8), QColor(0x54, 0x6E, 0x7A));
}

// The drawing scaled to the picture, over a soft shadow of its own outline.
QImage Render(int size, void (*draw)(QPainter&)) {
    // Drawings work in 48 units, so a 74-pixel picture uses scale 74 / 48, about 1.54.
    const double scale = size / kDesign;
    QImage art = NewCanvas(size, size);
    {
        // Scoped so this painter finishes with `art` before `art` is read below.
        QPainter p(&art);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.scale(scale, scale);
        // Every drawing starts with no pen, so its fills carry no outline unless it sets one.
        draw(p);
    }
    QImage shadow = NewCanvas(size, size);
    {
        QPainter p(&shadow);
        // The art moved down by size / 36 pixels, at least 1: about 2.06 for 74, 1.33 for 48 and 1
        // for 32.
        p.drawImage(QPointF(0, std::max(1.0, size / 36.0)), art);
        // SourceIn keeps the copied art's alpha but replaces its colour with the translucent dark
        // tint.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(shadow.rect(), WithAlpha(QColor(0x10, 0x18, 0x20), 0.32));
    }
    // size / 40 is integer division, so 74, 48 and 32 all blur by 1 pixel.
    Blur(shadow, std::max(1, size / 40));
    QImage image = NewCanvas(size, size);
    QPainter p(&image);
    // The shadow goes down first and the art over it.
    p.drawImage(0, 0, shadow);
    p.drawImage(0, 0, art);
    p.end();
    return image;
}

} // namespace

std::vector<NamedPicture> PaintResourceIcons() {
    // Each entry pairs an output path with its picture; sizes differ (74, 48 and one 32), and
    // every drawing is scaled from the same 48-unit design.
    return {
        {"icons/common0.png", Render(74, Package)},
        {"icons/programming1.png", Render(74, SourceFile)},
        {"icons/programming2.png", Render(74, PuzzlePiece)},
        {"icons/programming3.png", Render(74, Palette)},
        {"icons/gametools1.png", Render(48, Crosshair)},
        {"icons/gametools2.png", Render(48, Shield)},
        {"icons/gametools3.png", Render(48, Sword)},
        {"icons/gametools4.png", Render(48, RaceCar)},
        {"icons/gametools5.png", Render(48, Scroll)},
        {"icons/gametools6.png", Render(32, Helmet)},
        {"icons/gametools7.png", Render(74, BlockAndPickaxe)},
        {"icons/gametools8.png", Render(48, StarCar)},
        {"icons/gametools9.png", Render(48, Speedometer)},
        {"icons/gametools10.png", Render(48, Tank)},
        {"icons/generaltools1.png", Render(48, ChatBubbles)},
        {"icons/generaltools2.png", Render(48, Headset)},
        {"icons/generaltools3.png", Render(48, MonitorWithGear)},
        {"icons/generaltools4.png", Render(48, Phone)},
    };
}
