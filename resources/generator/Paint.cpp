#include "Paint.h"

#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <vector>

QImage NewCanvas(int width, int height, QColor fill) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

namespace {

// One running-sum box pass over `count` pixels spaced `stride` apart, edges clamped.
void BoxLine(uint32_t* pixels, int count, int stride, int radius, std::vector<uint32_t>& line) {
    line.resize(count);
    for (int i = 0; i < count; ++i)
        line[i] = pixels[i * stride];
    const int window = 2 * radius + 1;
    auto at = [&](int i) { return line[std::clamp(i, 0, count - 1)]; };
    int sum[4] = {0, 0, 0, 0};
    for (int i = -radius; i <= radius; ++i)
        for (int c = 0; c < 4; ++c)
            sum[c] += (at(i) >> (8 * c)) & 0xFF;
    for (int i = 0; i < count; ++i) {
        uint32_t out = 0;
        for (int c = 0; c < 4; ++c)
            out |= uint32_t((sum[c] + window / 2) / window) << (8 * c);
        pixels[i * stride] = out;
        const uint32_t leaving = at(i - radius);
        const uint32_t entering = at(i + radius + 1);
        for (int c = 0; c < 4; ++c)
            sum[c] += int((entering >> (8 * c)) & 0xFF) - int((leaving >> (8 * c)) & 0xFF);
    }
}

} // namespace

void Blur(QImage& image, int radius) {
    if (radius <= 0)
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    const int stride = int(image.bytesPerLine() / 4);
    auto* bits = reinterpret_cast<uint32_t*>(image.bits());
    std::vector<uint32_t> line;
    // Three passes of a third of the radius each keep the total spread near `radius`.
    const int passRadius = std::max(1, int(std::lround(radius / 1.7)));
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            BoxLine(bits + y * stride, w, 1, passRadius, line);
        for (int x = 0; x < w; ++x)
            BoxLine(bits + x, h, stride, passRadius, line);
    }
}

QColor Mix(QColor a, QColor b, double t) {
    return QColor::fromRgbF(
        float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QColor WithAlpha(QColor colour, double alpha) {
    colour.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return colour;
}

void Glow(QPainter& painter, QPointF centre, double radius, QColor colour, double strength) {
    QRadialGradient gradient(centre, radius);
    // A smooth bell rather than a linear cone, so the light has no visible edge or peak.
    for (int i = 0; i <= 8; ++i) {
        const double t = i / 8.0;
        gradient.setColorAt(t, WithAlpha(colour, strength * std::exp(-4.5 * t * t) * (1.0 - t)));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(centre, radius, radius);
}

QImage ShapeShadow(QSize canvas, const QPainterPath& shape, QColor colour, QPointF offset, int blur,
                   double scale) {
    QImage layer = NewCanvas(canvas.width(), canvas.height());
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    p.translate(offset);
    p.fillPath(shape, colour);
    p.end();
    Blur(layer, blur);
    return layer;
}

bool SavePng(const QImage& image, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!image.save(&file, "PNG", 0)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
