/*
 * Paints numbered window-frame backgrounds ("skins") and their rounded thumbnails with QPainter,
 * entirely from code. PaintSkin picks one of six scene functions by number. Each scene paints a
 * vertical base gradient and screen-blended glows, then its decoration, often drawn on separate
 * blurred layers. Each scene ends with PaintChrome, which darkens the title and footer bands and
 * draws the hairlines and edge over whatever the scene left. The kTitleBarHeight, kHeaderHeight
 * and kFooterHeight constants tie the decoration to those bands, so changing one moves both the
 * chrome and any placement derived from it.
 */
#include "Skins.h"

#include "Paint.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
// The rule under the title bar is drawn at this height minus one, and the title shade reaches 6 px
// below it.
constexpr int kTitleBarHeight = 27;
constexpr int kHeaderHeight = 108; // title bar and page toolbar; the pages start below it
constexpr int kFooterHeight = 22;  // the announcement strip

// Fills the whole canvas with a gradient from y = 0 to the picture's height, so stop positions are
// fractions of that height.
void FillVertical(QPainter& p, QSize s, std::initializer_list<std::pair<double, QColor>> stops) {
    QLinearGradient g(0, 0, 0, s.height());
    for (const auto& [at, colour] : stops)
        g.setColorAt(at, colour);
    p.fillRect(QRect(QPoint(0, 0), s), g);
}

// Out-of-focus lights: a soft disc whose rim is a little brighter than its middle, as a lens draws them.
void Bokeh(QPainter& p, Rng& rng, QRectF area, int count, std::initializer_list<QColor> colours, double rMin,
           double rMax, double aMin, double aMax) {
    // The initializer list is copied into a vector so a colour can be picked by index.
    const std::vector<QColor> palette(colours);
    for (int i = 0; i < count; ++i) {
        const QPointF c(rng.Range(area.left(), area.right()), rng.Range(area.top(), area.bottom()));
        // Raising the draw to the power 1.8 favours small discs; with DeepBlue's 14..46 range, a
        // draw of 0.5 gives 14 + 32 * 0.287 ≈ 23.2.
        const double r = rMin + (rMax - rMin) * std::pow(rng.Next(), 1.8);
        const double a = rng.Range(aMin, aMax);
        // The modulo keeps the index inside the palette even if the product reaches the palette
        // size.
        const QColor colour = palette[size_t(rng.Next() * palette.size()) % palette.size()];
        QRadialGradient g(c, r);
        // Alpha rises from 55% in the middle to full strength near the rim, then drops to zero at
        // the edge, which gives the brighter ring.
        g.setColorAt(0.0, WithAlpha(colour, a * 0.55));
        g.setColorAt(0.75, WithAlpha(colour, a * 0.70));
        g.setColorAt(0.92, WithAlpha(colour, a));
        g.setColorAt(1.0, WithAlpha(colour, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(c, r, r);
    }
}

void Stars(QPainter& p, Rng& rng, QRectF area, int count, double aMax) {
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const QPointF c(rng.Range(area.left(), area.right()), rng.Range(area.top(), area.bottom()));
        // Cubing the draw keeps most stars close to 0.45 px; the largest is 1.35 px, and a draw of
        // 0.5 gives 0.5625.
        const double r = 0.45 + 0.9 * std::pow(rng.Next(), 3);
        p.setBrush(WithAlpha(Qt::white, rng.Range(0.25, aMax)));
        p.drawEllipse(c, r, r);
    }
}

// A four-pointed glint with a faint halo.
void Sparkle(QPainter& p, QPointF c, double size, QColor colour, double alpha) {
    Glow(p, c, size * 1.6, colour, alpha * 0.5);
    QPainterPath star;
    // Each curve's control point sits only 16% of the size away from the centre, which pinches the
    // four arms into thin concave points.
    const double k = size * 0.16;
    star.moveTo(c.x(), c.y() - size);
    star.quadTo(c.x() + k, c.y() - k, c.x() + size, c.y());
    star.quadTo(c.x() + k, c.y() + k, c.x(), c.y() + size);
    star.quadTo(c.x() - k, c.y() + k, c.x() - size, c.y());
    star.quadTo(c.x() - k, c.y() - k, c.x(), c.y() - size);
    p.fillPath(star, WithAlpha(Qt::white, alpha));
}

QPainterPath WaveLine(double width, double base, double amp1, double len1, double phase1, double amp2,
                      double len2, double phase2) {
    QPainterPath path;
    // Sampling every 3 px from 10 px left of the picture to 10 px past its right edge keeps stroke
    // ends and closed fills out of view; for a width of 100, x runs -10, -7, … 110.
    for (double x = -10; x <= width + 10; x += 3) {
        const double y = base + amp1 * std::sin(2 * kPi * x / len1 + phase1) +
                         amp2 * std::sin(2 * kPi * x / len2 + phase2);
        // Only the first sample, x = -10, starts the subpath; every later sample extends it.
        if (x < -9)
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
    }
    return path;
}

// A layer that is painted, blurred and laid over the picture with `mode`.
template <typename Paint>
void Layer(QPainter& p, QSize s, int blur, QPainter::CompositionMode mode, Paint paint) {
    QImage layer = NewCanvas(s.width(), s.height());
    {
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        paint(lp);
    }
    Blur(layer, blur);
    // save/restore keeps the blend mode from leaking into the caller's later drawing.
    p.save();
    p.setCompositionMode(mode);
    p.drawImage(0, 0, layer);
    p.restore();
}

// Per-skin settings for PaintChrome; the two shades are alphas applied to black.
struct Chrome {
    double titleShade;  // darkening behind the title text
    double footerShade; // darkening behind the announcement
    QColor rule;        // the hairline under the toolbar and over the announcement
};

// What every skin shares: the title bar, the rule under the toolbar, the announcement strip and the edge.
void PaintChrome(QPainter& p, QSize s, const Chrome& c) {
    const int w = s.width();
    const int h = s.height();

    // Black at titleShade fades to clear 6 px below the title bar, so the bar blends into the
    // toolbar.
    QLinearGradient title(0, 0, 0, kTitleBarHeight + 6);
    title.setColorAt(0, WithAlpha(Qt::black, c.titleShade));
    title.setColorAt(1, WithAlpha(Qt::black, 0));
    p.fillRect(0, 0, w, kTitleBarHeight + 6, title);

    // A faint glass sheen over the toolbar.
    QLinearGradient sheen(0, kTitleBarHeight, 0, kHeaderHeight);
    sheen.setColorAt(0, WithAlpha(Qt::white, 0.07));
    sheen.setColorAt(0.45, WithAlpha(Qt::white, 0.02));
    sheen.setColorAt(1, WithAlpha(Qt::white, 0.0));
    p.fillRect(0, kTitleBarHeight, w, kHeaderHeight - kTitleBarHeight, sheen);

    // Draws a 1 px horizontal line that fades in over the first 20% of the width and out over the
    // last 20%.
    auto rule = [&](double y, QColor colour) {
        QLinearGradient g(0, 0, w, 0);
        g.setColorAt(0, WithAlpha(colour, 0));
        g.setColorAt(0.2, colour);
        g.setColorAt(0.8, colour);
        g.setColorAt(1, WithAlpha(colour, 0));
        p.fillRect(QRectF(0, y, w, 1), g);
    };
    // A fainter version of the rule colour at 45% of its alpha marks the bottom of the title bar.
    // The full-strength rule ends the toolbar, and a black line just under it acts as a shadow.
    rule(kTitleBarHeight - 1, WithAlpha(c.rule, c.rule.alphaF() * 0.45));
    rule(kHeaderHeight - 1, c.rule);
    rule(kHeaderHeight, WithAlpha(Qt::black, 0.25));

    // For a 400 px high picture, the footer spans y 378..400, with a dark line at 377 and the
    // coloured rule at 378.
    QLinearGradient footer(0, h - kFooterHeight, 0, h);
    footer.setColorAt(0, WithAlpha(Qt::black, c.footerShade * 0.8));
    footer.setColorAt(1, WithAlpha(Qt::black, c.footerShade));
    p.fillRect(0, h - kFooterHeight, w, kFooterHeight, footer);
    rule(h - kFooterHeight - 1, WithAlpha(Qt::black, 0.25));
    rule(h - kFooterHeight, c.rule);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(WithAlpha(Qt::black, 0.55), 1));
    // Half-pixel offsets centre the 1 px pens on pixel rows: a dark outer edge with a faint light
    // line one pixel inside.
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    p.setPen(QPen(WithAlpha(Qt::white, 0.12), 1));
    p.drawRect(QRectF(1.5, 1.5, w - 3, h - 3));
}

// 1: deep blue with soft light falling from the upper right.
void DeepBlue(QPainter& p, QSize s) {
    const double w = s.width(), h = s.height();
    // All random placement in this skin comes from this one generator, consumed in order across
    // the three layers. A draw added earlier changes what every later step receives.
    Rng rng(101);
    FillVertical(p, s,
                 {{0.0, QColor(0x09, 0x25, 0x63)},
                  {0.2, QColor(0x12, 0x4F, 0xB4)},
                  {0.55, QColor(0x0E, 0x44, 0x9C)},
                  {1.0, QColor(0x07, 0x24, 0x5E)}});
    // Screen mode only brightens, so the glows light the base without darkening it; SourceOver is
    // restored straight after.
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    Glow(p, {w * 0.68, -30}, 420, QColor(0x6C, 0xB8, 0xFF), 0.70);
    Glow(p, {w * 0.08, 70}, 260, QColor(0x3E, 0x9B, 0xFF), 0.35);
    Glow(p, {w * 0.5, h + 40}, 300, QColor(0x2A, 0x7B, 0xE8), 0.35);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);

    // Light shafts from above the window.
    Layer(p, s, 6, QPainter::CompositionMode_Screen, [&](QPainter& lp) {
        for (int i = 0; i < 5; ++i) {
            // Five beams start across the right half, at 0.42w to 0.86w. Each beam's bottom edge,
            // at 70% of the height, sits 140..160 px further left, so the shafts slant down toward
            // the lower left.
            const double x = w * (0.42 + i * 0.11);
            const double spread = rng.Range(18, 40);
            QPolygonF beam{
                {x, -10}, {x + spread * 0.4, -10}, {x - 140 + spread, h * 0.7}, {x - 160, h * 0.7}};
            QLinearGradient g(0, 0, 0, h * 0.7);
            g.setColorAt(0, WithAlpha(QColor(0xBF, 0xE2, 0xFF), rng.Range(0.10, 0.18)));
            g.setColorAt(1, WithAlpha(QColor(0xBF, 0xE2, 0xFF), 0));
            lp.setPen(Qt::NoPen);
            lp.setBrush(g);
            lp.drawPolygon(beam);
        }
    });
    Layer(p, s, 3, QPainter::CompositionMode_Screen, [&](QPainter& lp) {
        // Large, faint discs are spread over an area 20 px beyond the top and bottom, so some are
        // cut by the edges; the heavier blur softens them.
        Bokeh(lp, rng, QRectF(0, -20, w, h + 40), 26, {QColor(0x9E, 0xD0, 0xFF), QColor(0xFF, 0xFF, 0xFF)},
              14, 46, 0.06, 0.16);
    });
    Layer(p, s, 1, QPainter::CompositionMode_Screen, [&](QPainter& lp) {
        // Small, brighter lights are kept to the header band and a 90 px strip at the bottom, with
        // almost no blur.
        Bokeh(lp, rng, QRectF(0, 0, w, kHeaderHeight + 30), 34,
              {QColor(0xC8, 0xE6, 0xFF), QColor(0x7F, 0xC4, 0xFF)}, 2.5, 12, 0.12, 0.38);
        Bokeh(lp, rng, QRectF(0, h - 90, w, 90), 14, {QColor(0xC8, 0xE6, 0xFF)}, 2.5, 10, 0.10, 0.30);
    });
    PaintChrome(p, s, {0.28, 0.30, WithAlpha(QColor(0xBF, 0xE0, 0xFF), 0.35)});
}

// 2: teal, with silk-like waves drifting through the toolbar and the footer.
void Teal(QPainter& p, QSize s) {
    const double w = s.width(), h = s.height();
    FillVertical(p, s,
                 {{0.0, QColor(0x04, 0x3A, 0x40)},
                  {0.2, QColor(0x04, 0x52, 0x52)},
                  {0.6, QColor(0x07, 0x66, 0x60)},
                  {1.0, QColor(0x03, 0x38, 0x3A)}});
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    Glow(p, {w * 0.18, -10}, 360, QColor(0x6F, 0xF0, 0xC8), 0.38);
    Glow(p, {w * 0.9, 80}, 260, QColor(0x38, 0xC8, 0xF0), 0.30);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);

    // Soft bodies of water behind the threads.
    Layer(p, s, 4, QPainter::CompositionMode_Screen, [&](QPainter& lp) {
        for (int i = 0; i < 3; ++i) {
            // Three wave bands, 18 px apart and starting at y = 70, get shorter primary
            // wavelengths and shifted phases so they do not line up.
            QPainterPath body = WaveLine(w, 70 + i * 18, 14, 520 - i * 60, i * 1.7, 6, 230, i * 0.9);
            // Running the wave down past the bottom corners and closing it turns the line into a
            // filled body under the wave.
            body.lineTo(w + 10, h + 10);
            body.lineTo(-10, h + 10);
            body.closeSubpath();
            QLinearGradient g(0, 50 + i * 18, 0, 260);
            g.setColorAt(0, WithAlpha(QColor(0x8F, 0xFF, 0xE0), 0.10));
            g.setColorAt(1, WithAlpha(QColor(0x8F, 0xFF, 0xE0), 0.0));
            lp.fillPath(body, g);
        }
    });
    // Draws `count` wavy 1 px lines spread over `spread` px from `base`. t = i / (count - 1) runs
    // from 0 to 1, so count must be at least 2.
    auto threads = [&](QPainter& lp, double base, double spread, int count, double alpha, double seed) {
        for (int i = 0; i < count; ++i) {
            const double t = double(i) / (count - 1);
            // The main amplitude is 16 at the first and last thread and 26 in the middle one, so
            // the bundle swells in the middle like silk.
            QPainterPath line = WaveLine(w, base + spread * t, 16 + 10 * std::sin(t * kPi), 560,
                                         seed + t * 1.3, 7, 210, seed * 2 + t * 2.4);
            QLinearGradient g(0, 0, w, 0);
            const QColor mint(0xB4, 0xFF, 0xE8);
            g.setColorAt(0, WithAlpha(mint, 0));
            // The alpha at 30% of the width also follows the sine, so the outer threads fade in
            // later than the middle ones.
            g.setColorAt(0.3, WithAlpha(mint, alpha * (0.4 + 0.6 * std::sin(t * kPi))));
            g.setColorAt(0.75, WithAlpha(mint, alpha));
            g.setColorAt(1, WithAlpha(mint, alpha * 0.2));
            lp.strokePath(line, QPen(QBrush(g), 1.0));
        }
    };
    Layer(p, s, 1, QPainter::CompositionMode_Screen, [&](QPainter& lp) {
        threads(lp, 40, 46, 22, 0.22, 0.4);
        // The lower bundle is placed from the picture's bottom, so it follows the footer at any
        // height.
        threads(lp, h - 150, 60, 18, 0.16, 2.1);
    });
    // The generator is created only here, because nothing drawn before this point in the skin is
    // random.
    Rng rng(202);
    Layer(p, s, 1, QPainter::CompositionMode_Screen, [&](QPainter& lp) {
        Bokeh(lp, rng, QRectF(0, 0, w, kHeaderHeight + 20), 20, {QColor(0xC8, 0xFF, 0xEE)}, 2, 8, 0.10, 0.35);
    });
    PaintChrome(p, s, {0.26, 0.32, WithAlpha(QColor(0xB8, 0xFF, 0xE8), 0.32)});
}

// 3: a warm sunset over layered hills, dusk above the toolbar so white text stays clear.
void Sunset(QPainter& p, QSize s) {
    const double w = s.width(), h = s.height();
    FillVertical(p, s,
                 {{0.0, QColor(0x2A, 0x15, 0x4E)},
                  {0.12, QColor(0x5E, 0x23, 0x66)},
                  {0.22, QColor(0x9E, 0x37, 0x5C)},
                  {0.36, QColor(0xDC, 0x5F, 0x42)},
                  {0.55, QColor(0xF4, 0x9A, 0x4E)},
                  {0.70, QColor(0xFA, 0xC7, 0x7C)},
                  {1.0, QColor(0xF7, 0xB2, 0x6A)}});
    // The sun is placed from the bottom, like the hill bases, so it keeps its position relative to
    // the hills when the height changes.
    const QPointF sun(w * 0.3, h - 190); // just above the far hills at any height
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    Glow(p, sun, 420, QColor(0xFF, 0xA0, 0x50), 0.55);
    // A wide orange glow with a tighter, brighter one on the same centre makes the halo; the solid
    // disc is drawn over them in normal mode.
    Glow(p, sun, 120, QColor(0xFF, 0xE0, 0xA8), 0.8);
    Glow(p, {w * 0.85, -40}, 240, QColor(0x8A, 0x5A, 0xD8), 0.35);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QRadialGradient disc(sun, 34);
    disc.setColorAt(0, QColor(0xFF, 0xFB, 0xEA));
    disc.setColorAt(0.85, QColor(0xFF, 0xEB, 0xB8));
    disc.setColorAt(1, WithAlpha(QColor(0xFF, 0xE0, 0xA0), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(sun, 34, 34);

    Rng rng(303);
    // Stars are kept to the top 60 px, where the gradient is still dusk.
    Stars(p, rng, QRectF(0, 0, w, 60), 40, 0.7);
    // Long wisps of cloud, dark on top and lit from below by the low sun.
    Layer(p, s, 7, QPainter::CompositionMode_SourceOver, [&](QPainter& lp) {
        lp.setPen(Qt::NoPen);
        for (int i = 0; i < 11; ++i) {
            // The first six clouds fall in the toolbar band (y 26..112); the other five fall
            // between y 150 and the middle of the picture.
            const double y = i < 6 ? rng.Range(26, 112) : rng.Range(150, h * 0.52);
            const double x = rng.Range(-60, w - 80);
            const double span = rng.Range(140, 300);
            const double a = rng.Range(0.30, 0.50);
            for (int puff = 0; puff < 6; ++puff) {
                const double px = x + span * puff / 6.0 + rng.Range(-10, 10);
                const double pw = span * rng.Range(0.25, 0.45);
                // Puff height tapers toward both ends of the cloud: the factor is 0.375 for puffs
                // 0 and 5 and 0.875 for puffs 2 and 3.
                const double ph = rng.Range(3, 8) * (1.0 - std::abs(puff - 2.5) / 4.0);
                const QRectF r(px, y - ph, pw, ph * 2);
                QLinearGradient g(0, r.top(), 0, r.bottom());
                g.setColorAt(0, WithAlpha(QColor(0x6A, 0x26, 0x66), a));
                g.setColorAt(1, WithAlpha(QColor(0xFF, 0xA8, 0x8C), a * 1.15));
                lp.setBrush(g);
                lp.drawEllipse(r);
            }
        }
    });
    // Hills, far and hazy to near and dark.
    struct Hill {
        double base, amp, len, phase;
        QColor colour;
    };
    // Each hill is drawn over the previous one, so the list must run far to near, with lower bases
    // and darker colours.
    const Hill hills[] = {
        {h - 150, 26, 420, 0.8, QColor(0xB8, 0x55, 0x6A)},
        {h - 112, 22, 300, 2.4, QColor(0x7E, 0x33, 0x5E)},
        {h - 78, 18, 360, 4.1, QColor(0x4A, 0x1C, 0x4A)},
        {h - 46, 12, 250, 1.2, QColor(0x26, 0x0E, 0x30)},
    };
    for (const Hill& hill : hills) {
        // A second wave at 35% of the amplitude and about a third of the wavelength roughens each
        // ridge.
        QPainterPath ridge = WaveLine(w, hill.base, hill.amp, hill.len, hill.phase, hill.amp * 0.35,
                                      hill.len / 3.1, hill.phase * 1.7);
        ridge.lineTo(w + 10, h + 10);
        ridge.lineTo(-10, h + 10);
        ridge.closeSubpath();
        p.fillPath(ridge, hill.colour);
    }
    PaintChrome(p, s, {0.30, 0.30, WithAlpha(QColor(0xFF, 0xD0, 0xB0), 0.35)});
}

// 4: black, quiet: fine diagonal lines, one spotlight and silver hairlines.
void BlackMinimal(QPainter& p, QSize s) {
    const double w = s.width(), h = s.height();
    FillVertical(p, s,
                 {{0.0, QColor(0x1C, 0x1C, 0x1E)},
                  {0.2, QColor(0x22, 0x22, 0x24)},
                  {0.5, QColor(0x15, 0x15, 0x17)},
                  {1.0, QColor(0x0D, 0x0D, 0x0E)}});
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    Glow(p, {w * 0.5, -80}, 460, QColor(0xFF, 0xFF, 0xFF), 0.10);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);

    p.setPen(QPen(WithAlpha(Qt::white, 0.03), 1));
    // Lines run at 45° from the bottom to the top, spaced 6 px apart. Starting at x = -h lets the
    // lines also cover the lower-left corner.
    for (double x = -h; x < w; x += 6)
        p.drawLine(QPointF(x, h), QPointF(x + h, 0));

    // One broad sheen across the window, like light on brushed metal.
    QLinearGradient sweep(QPointF(w * 0.15, 0), QPointF(w * 0.55, h * 0.55));
    sweep.setColorAt(0, WithAlpha(Qt::white, 0));
    sweep.setColorAt(0.45, WithAlpha(Qt::white, 0.06));
    sweep.setColorAt(0.55, WithAlpha(Qt::white, 0.06));
    sweep.setColorAt(1, WithAlpha(Qt::white, 0));
    p.fillRect(QRectF(0, 0, w, h), sweep);

    // Concentric hairline arcs from the corners, fading outward.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 7; ++i) {
        const double r = 70 + i * 30;
        // Alpha drops for each outer ring. At i = 6 the upper arcs reach 0.04 and the lower ones
        // 0.016, both still above zero.
        p.setPen(QPen(WithAlpha(Qt::white, 0.13 - i * 0.015), 1));
        // The centres sit 10 px inside the top-right and bottom-left corners, so only arcs of each
        // circle fall inside the picture.
        p.drawEllipse(QPointF(w - 10, 10), r, r);
        p.setPen(QPen(WithAlpha(Qt::white, 0.07 - i * 0.009), 1));
        p.drawEllipse(QPointF(10, h - 10), r * 1.3, r * 1.3);
    }
    // A single silver accent line low in the picture.
    QLinearGradient accent(0, 0, w, 0);
    accent.setColorAt(0, WithAlpha(QColor(0xD8, 0xD8, 0xDC), 0));
    accent.setColorAt(0.7, WithAlpha(QColor(0xD8, 0xD8, 0xDC), 0.35));
    accent.setColorAt(1, WithAlpha(QColor(0xD8, 0xD8, 0xDC), 0));
    // The gradient is laid out across the full width but filled only from 0.35w, so the line
    // appears halfway up its fade-in and peaks at 0.7w.
    p.fillRect(QRectF(w * 0.35, h - 60, w * 0.65, 1), accent);
    PaintChrome(p, s, {0.20, 0.25, WithAlpha(QColor(0xC8, 0xC8, 0xCC), 0.30)});
}

// 5: purple dream, night sky: violet haze, pink and lilac lights, stars.
void PurpleBokeh(QPainter& p, QSize s) {
    const double w = s.width(), h = s.height();
    FillVertical(p, s,
                 {{0.0, QColor(0x1D, 0x0A, 0x46)},
                  {0.2, QColor(0x4A, 0x1E, 0x8C)},
                  {0.55, QColor(0x3A, 0x16, 0x74)},
                  {1.0, QColor(0x18, 0x08, 0x38)}});
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    Glow(p, {w * 0.12, 0}, 360, QColor(0xC0, 0x6C, 0xFF), 0.55);
    Glow(p, {w * 0.82, 100}, 300, QColor(0xFF, 0x6E, 0xC7), 0.35);
    Glow(p, {w * 0.6, h}, 320, QColor(0x7A, 0x5C, 0xFF), 0.35);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    Rng rng(505);
    // Stars go down before the bokeh layers, so the blurred lights screen over them.
    Stars(p, rng, QRectF(0, 0, w, h), 110, 0.85);
    Layer(p, s, 4, QPainter::CompositionMode_Screen, [&](QPainter& lp) {
        Bokeh(lp, rng, QRectF(0, -20, w, h + 40), 22,
              {QColor(0xE3, 0xA6, 0xFF), QColor(0xFF, 0x9C, 0xD8), QColor(0xA8, 0x9C, 0xFF)}, 16, 50, 0.08,
              0.20);
    });
    Layer(p, s, 1, QPainter::CompositionMode_Screen, [&](QPainter& lp) {
        Bokeh(lp, rng, QRectF(0, 0, w, kHeaderHeight + 40), 30,
              {QColor(0xF0, 0xC8, 0xFF), QColor(0xFF, 0xB8, 0xE4)}, 2.5, 11, 0.15, 0.42);
        Bokeh(lp, rng, QRectF(0, h - 80, w, 80), 12, {QColor(0xF0, 0xC8, 0xFF)}, 2.5, 9, 0.12, 0.32);
    });
    // Kept clear of the toolbar captions.
    const QPointF glints[] = {
        {w * 0.23, 14}, {w * 0.62, 14}, {w * 0.4, h - 40}, {w * 0.9, h * 0.5}, {w * 0.12, h * 0.4}};
    for (const QPointF& g : glints)
        Sparkle(p, g, 6 + rng.Range(0, 4), QColor(0xF4, 0xD8, 0xFF), 0.85);
    PaintChrome(p, s, {0.26, 0.30, WithAlpha(QColor(0xE8, 0xC8, 0xFF), 0.35)});
}

// 6: purple dream, aurora: ribbons of light over faceted glass.
void PurpleAurora(QPainter& p, QSize s) {
    const double w = s.width(), h = s.height();
    FillVertical(p, s,
                 {{0.0, QColor(0x22, 0x08, 0x3E)},
                  {0.22, QColor(0x57, 0x1D, 0x78)},
                  {0.55, QColor(0x40, 0x15, 0x5E)},
                  {1.0, QColor(0x1B, 0x07, 0x32)}});
    // One generator drives the grid jitter, the facet shades and the stars, in that order.
    Rng rng(606);
    // Low-poly facets: a jittered grid cut into triangles, each a touch lighter or darker.
    const int cols = 12, rows = 10;
    std::vector<QPointF> grid;
    // The grid has (rows + 1) x (cols + 1) = 11 x 13 points, stored row by row.
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= cols; ++c) {
            // Points on the border are not jittered, so the triangles always reach the picture's
            // edges and corners.
            const bool edgeX = c == 0 || c == cols, edgeY = r == 0 || r == rows;
            grid.emplace_back(c * w / cols + (edgeX ? 0 : rng.Range(-18, 18)),
                              r * h / rows + (edgeY ? 0 : rng.Range(-14, 14)));
        }
    p.setPen(Qt::NoPen);
    // Row-major lookup: a point's index is r * (cols + 1) + c.
    auto at = [&](int r, int c) { return grid[size_t(r * (cols + 1) + c)]; };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const QPointF a = at(r, c), b = at(r, c + 1), d = at(r + 1, c), e = at(r + 1, c + 1);
            // Each cell is cut along its a-e diagonal into two triangles that share that edge.
            for (const QPolygonF& tri : {QPolygonF{a, b, e}, QPolygonF{a, e, d}}) {
                const double shade = rng.Range(-1, 1);
                // A positive shade lightens with white at up to 4.5% alpha; a negative one darkens
                // with black at up to 9%.
                p.setBrush(shade > 0 ? WithAlpha(Qt::white, shade * 0.045)
                                     : WithAlpha(Qt::black, -shade * 0.09));
                p.drawPolygon(tri);
            }
        }
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    Glow(p, {w * 0.75, -20}, 340, QColor(0xD0, 0x7C, 0xFF), 0.45);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);

    struct Ribbon {
        double base, amp, len, phase, width;
        QColor colour;
    };
    // Three ribbons lie in the header band; the last is placed from the bottom, so it follows the
    // footer.
    const Ribbon ribbons[] = {
        {58, 20, 640, 0.3, 34, QColor(0xB0, 0x7C, 0xFF)},
        {84, 16, 520, 2.2, 24, QColor(0xFF, 0x7F, 0xC8)},
        {40, 12, 760, 4.0, 18, QColor(0x7F, 0xD8, 0xFF)},
        {h - 70, 18, 600, 1.4, 30, QColor(0xB0, 0x7C, 0xFF)},
    };
    // A wide, heavily blurred stroke of each ribbon makes the glow.
    Layer(p, s, 12, QPainter::CompositionMode_Screen, [&](QPainter& lp) {
        for (const Ribbon& r : ribbons) {
            QLinearGradient g(0, 0, w, 0);
            g.setColorAt(0, WithAlpha(r.colour, 0.05));
            g.setColorAt(0.45, WithAlpha(r.colour, 0.55));
            g.setColorAt(1, WithAlpha(r.colour, 0.15));
            lp.strokePath(WaveLine(w, r.base, r.amp, r.len, r.phase, r.amp * 0.3, r.len / 2.7, r.phase),
                          QPen(QBrush(g), r.width, Qt::SolidLine, Qt::RoundCap));
        }
    });
    // A thin, lightly blurred stroke uses the same wave parameters, so this bright core follows
    // the middle of each glow.
    Layer(p, s, 1, QPainter::CompositionMode_Screen, [&](QPainter& lp) {
        for (const Ribbon& r : ribbons) {
            QLinearGradient g(0, 0, w, 0);
            g.setColorAt(0, WithAlpha(Qt::white, 0));
            g.setColorAt(0.5, WithAlpha(Mix(r.colour, Qt::white, 0.6), 0.45));
            g.setColorAt(1, WithAlpha(Qt::white, 0.05));
            lp.strokePath(WaveLine(w, r.base, r.amp, r.len, r.phase, r.amp * 0.3, r.len / 2.7, r.phase),
                          QPen(QBrush(g), 1.2));
        }
    });
    // Stars come after the ribbons, so they stay crisp on top of the glow.
    Stars(p, rng, QRectF(0, 0, w, h), 60, 0.8);
    PaintChrome(p, s, {0.26, 0.30, WithAlpha(QColor(0xF0, 0xC8, 0xFF), 0.35)});
}

} // namespace

QImage PaintSkin(int number, QSize size) {
    // The canvas starts black, so every scene paints over an opaque base.
    QImage image = NewCanvas(size.width(), size.height(), Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    switch (number) {
    case 1:
        DeepBlue(p, size);
        break;
    case 2:
        Teal(p, size);
        break;
    case 3:
        Sunset(p, size);
        break;
    case 4:
        BlackMinimal(p, size);
        break;
    case 5:
        PurpleBokeh(p, size);
        break;
    case 6:
        PurpleAurora(p, size);
        break;
    default:
        // An unknown number returns a null QImage, and the painter ends when it goes out of scope.
        return {};
    }
    // Painting must end before the image is converted.
    p.end();
    // The frame is an opaque window: no alpha channel needed.
    return image.convertToFormat(QImage::Format_RGB32);
}

// Builds a thumbnail of a skin with rounded corners and a light inner and dark outer outline.
QImage PaintSkinThumbnail(int number) {
    // Painted at the thumbnail's own proportions so nothing is squashed or cut.
    const QSize canvas(kSkinSize.width(),
                       kSkinSize.width() * kThumbnailSize.height() / kThumbnailSize.width());
    const QImage skin =
        PaintSkin(number, canvas).scaled(kThumbnailSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage thumb = NewCanvas(kThumbnailSize.width(), kThumbnailSize.height());
    QPainter p(&thumb);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer(0.5, 0.5, thumb.width() - 1, thumb.height() - 1);
    QPainterPath frame;
    frame.addRoundedRect(outer, 4, 4);
    // Clipping to the rounded rectangle trims the square corners of the scaled picture before the
    // outlines are drawn.
    p.setClipPath(frame);
    p.drawImage(0, 0, skin);
    p.setClipping(false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(WithAlpha(Qt::white, 0.55), 1));
    // The light inner outline sits 1 px inside the dark outer one, with its corner radius reduced
    // from 4 to 3 to match.
    p.drawRoundedRect(outer.adjusted(1, 1, -1, -1), 3, 3);
    p.setPen(QPen(WithAlpha(Qt::black, 0.45), 1));
    p.drawRoundedRect(outer, 4, 4);
    return thumb;
}
