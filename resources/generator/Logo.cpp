/*
 * Paints the logo in one pass. The two characters are turned into a path, sheared, centred at (50,
 * 27) and thickened by uniting them with a thin stroke; a closed swoosh lies beneath. A shared
 * drop shadow of both shapes goes down first, then the text fill, the swoosh fill, a four-pointed
 * glint and finally the caption, drawn as a darker offset copy under a white one.
 */
#include "Logo.h"

#include "Paint.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

QImage PaintLogo(const QString& family) {
    QImage image = NewCanvas(kLogoSize.width(), kLogoSize.height());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QFont font(family);
    font.setPixelSize(37);
    font.setWeight(QFont::Black);
    QPainterPath text;
    text.addText(0, 0, font, QString::fromUtf8("澄岚"));
    // Lean the characters forward and centre them over the swoosh.
    text = QTransform(1, 0, -0.14, 1, 0, 0).map(text);
    const QRectF box = text.boundingRect();
    // Centring is done after the shear because the shear moves the bounding box.
    text = QTransform::fromTranslate(50 - box.center().x(), 27 - box.center().y()).map(text);
    // A thin outline thickens the strokes; the face has no bold cut of its own.
    QPainterPathStroker stroker;
    stroker.setWidth(1.3);
    stroker.setJoinStyle(Qt::RoundJoin);
    // simplified() merges the overlapping glyph and stroke outlines into one path, so the fill has
    // no overlapping regions.
    const QPainterPath heavy = text.united(stroker.createStroke(text)).simplified();

    QPainterPath swoosh;
    // Two cubic curves run out to (93, 44.5) and back on slightly different arcs, enclosing a
    // crescent that is wide at the left and comes to a point at the right.
    swoosh.moveTo(9, 53);
    swoosh.cubicTo(30, 45.5, 62, 43.5, 93, 44.5);
    swoosh.cubicTo(64, 46.5, 36, 50, 12, 56.5);
    swoosh.closeSubpath();

    const QSize size = kLogoSize;
    p.drawImage(
        0, 0,
        ShapeShadow(size, heavy.united(swoosh), WithAlpha(QColor(0x05, 0x10, 0x30), 0.65), {0, 1.4}, 3));

    QLinearGradient face(0, box.top() + 27 - box.center().y() + 0, 0, 46);
    face.setColorAt(0, Qt::white);
    face.setColorAt(0.55, QColor(0xF2, 0xF8, 0xFF));
    face.setColorAt(1, QColor(0xBF, 0xE0, 0xFF));
    p.fillPath(heavy, face);

    QLinearGradient sweep(9, 0, 93, 0);
    sweep.setColorAt(0, QColor(0xFF, 0xC8, 0x4A));
    sweep.setColorAt(0.55, QColor(0xFF, 0xE0, 0x8A));
    sweep.setColorAt(1, QColor(0x5E, 0xE0, 0xFF));
    p.fillPath(swoosh, sweep);

    // A glint at the end of the sweep.
    const QPointF glint(88, 38.5);
    QPainterPath star;
    // `r` is the glint's reach, and `k` pulls each quadratic's control point near the centre,
    // pinching the sides into a four-pointed star.
    const double r = 4.2, k = 0.8;
    star.moveTo(glint.x(), glint.y() - r);
    star.quadTo(glint.x() + k, glint.y() - k, glint.x() + r, glint.y());
    star.quadTo(glint.x() + k, glint.y() + k, glint.x(), glint.y() + r);
    star.quadTo(glint.x() - k, glint.y() + k, glint.x() - r, glint.y());
    star.quadTo(glint.x() - k, glint.y() - k, glint.x(), glint.y() - r);
    p.fillPath(star, QColor(0xFF, 0xF4, 0xC8));

    QFont small(family);
    small.setPixelSize(8);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    small.setWeight(QFont::Bold);
    p.setFont(small);
    p.setPen(WithAlpha(QColor(0x05, 0x10, 0x30), 0.5));
    const QRectF line(0, 58, 100, 11);
    // The darker copy sits 0.8 lower, so the white caption drawn next looks raised.
    p.drawText(line.translated(0, 0.8), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("CHENGLAN TOOLS"));
    p.setPen(WithAlpha(Qt::white, 0.92));
    p.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("CHENGLAN TOOLS"));
    p.end();
    return image;
}
