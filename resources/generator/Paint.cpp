/*
 * Provides the painting and saving helpers the artwork generators share. Canvases are
 * premultiplied ARGB32, which Blur reads directly as four 8-bit channels per 32-bit pixel;
 * ShapeShadow paints a shape on such a canvas and blurs it. The path helpers return shapes that
 * callers unite, subtract and fill. The writers go through QSaveFile so a failed write is
 * discarded: SavePng and SaveJpeg use Qt's codecs, and SaveMinimalPng builds each PNG itself from
 * filtered rows, zlib streams and CRC-tagged chunks, keeping the smallest.
 */
#include "Paint.h"

#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QTransform>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

QImage NewCanvas(int width, int height, QColor fill) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // The fill colour is stored in the premultiplied format.
    image.fill(fill);
    return image;
}

namespace {

// One running-sum box pass over `count` pixels spaced `stride` apart, edges clamped.
void BoxLine(uint32_t* pixels, int count, int stride, int radius, std::vector<uint32_t>& line) {
    // The line is copied first because results are written back into `pixels` while later window
    // sums still need the original values.
    line.resize(count);
    for (int i = 0; i < count; ++i)
        line[i] = pixels[i * stride];
    const int window = 2 * radius + 1;
    // Indices past either end read the end pixel, which clamps the edges.
    auto at = [&](int i) { return line[std::clamp(i, 0, count - 1)]; };
    // Each of the four bytes of a pixel is summed separately; byte order does not matter, since
    // every channel is treated alike.
    int sum[4] = {0, 0, 0, 0};
    // Primes the window for pixel 0: with radius 1 over values 0, 255, 0 it reads 0, 0, 255 (the
    // left edge repeated), and the first output is (255 + 1) / 3 = 85.
    for (int i = -radius; i <= radius; ++i)
        for (int c = 0; c < 4; ++c)
            sum[c] += (at(i) >> (8 * c)) & 0xFF;
    for (int i = 0; i < count; ++i) {
        uint32_t out = 0;
        for (int c = 0; c < 4; ++c)
            out |= uint32_t((sum[c] + window / 2) / window) << (8 * c);
        pixels[i * stride] = out;
        // Slides the window by one: drop its leftmost value and add the next one in.
        const uint32_t leaving = at(i - radius);
        const uint32_t entering = at(i + radius + 1);
        for (int c = 0; c < 4; ++c)
            sum[c] += int((entering >> (8 * c)) & 0xFF) - int((leaving >> (8 * c)) & 0xFF);
    }
}

} // namespace

void Blur(QImage& image, int radius) {
    // Radii of zero or below leave the image unchanged; other formats are converted first, because
    // BoxLine assumes premultiplied 32-bit pixels.
    if (radius <= 0)
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    // Rows are addressed through bytesPerLine, so any row padding is skipped.
    const int stride = int(image.bytesPerLine() / 4);
    auto* bits = reinterpret_cast<uint32_t*>(image.bits());
    std::vector<uint32_t> line;
    // Three passes of a third of the radius each keep the total spread near `radius`.
    const int passRadius = std::max(1, int(std::lround(radius / 1.7)));
    for (int pass = 0; pass < 3; ++pass) {
        // Each pass blurs every row and then every column, in place.
        for (int y = 0; y < h; ++y)
            BoxLine(bits + y * stride, w, 1, passRadius, line);
        for (int x = 0; x < w; ++x)
            BoxLine(bits + x, h, stride, passRadius, line);
    }
}

QColor Mix(QColor a, QColor b, double t) {
    // Straight per-channel interpolation in floating point: t = 0 gives `a` and t = 1 gives `b`; t
    // is not clamped here.
    return QColor::fromRgbF(
        float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QColor WithAlpha(QColor colour, double alpha) {
    // The alpha is clamped to 0..1 before it is set.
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
    // Leaves the painter with no pen and the gradient brush.
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(centre, radius, radius);
}

QImage ShapeShadow(QSize canvas, const QPainterPath& shape, QColor colour, QPointF offset, int blur,
                   double scale) {
    // Draws on a fresh transparent canvas of `canvas` size and returns it on its own, for the
    // caller to draw beneath its art.
    QImage layer = NewCanvas(canvas.width(), canvas.height());
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling comes first, so `offset` is in shape units: an offset of (0, 1.6) at scale 2 moves
    // the shadow 3.2 pixels.
    p.scale(scale, scale);
    p.translate(offset);
    p.fillPath(shape, colour);
    p.end();
    // The blur radius is in pixels, applied to the already scaled layer.
    Blur(layer, blur);
    return layer;
}

bool SavePng(const QImage& image, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Quality 0 asks Qt's PNG writer for its highest compression; a failed encode discards the
    // temporary file, and only commit replaces `path`.
    if (!image.save(&file, "PNG", 0)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QPainterPath RoundedRect(QRectF rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath Circle(QPointF centre, double radius) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QPainterPath Stroked(const QPainterPath& line, double width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(line).simplified();
}

QPainterPath Rotated(const QPainterPath& path, QPointF centre, double degrees) {
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.rotate(degrees);
    t.translate(-centre.x(), -centre.y());
    return t.map(path);
}

bool SaveJpeg(const QImage& image, const QString& path, int quality) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The same temporary-file pattern as SavePng, with `quality` handed to the JPEG codec.
    if (!image.save(&file, "JPEG", quality)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

namespace {

// Writes four bytes, most significant first, as PNG requires: 48 becomes 00 00 00 30.
void AppendBigEndian(QByteArray& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xFF));
}

// A PNG chunk: data length, four-byte type, data, then a CRC-32 over type and data only; crc32(0,
// nullptr, 0) yields zlib's starting value.
void AppendChunk(QByteArray& out, const char* type, const QByteArray& data) {
    AppendBigEndian(out, uint32_t(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    out += typed;
    AppendBigEndian(out,
                    uint32_t(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(typed.constData()),
                                   uInt(typed.size()))));
}

// PNG's Paeth predictor picks whichever of left a, up b and up-left c lies nearest to a + b − c,
// ties going to a, then b: for a = 10, b = 20, c = 15, p = 15 with distances 5, 5 and 0, so c.
int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The rows filtered with one filter type, each prefixed by its type byte; `step` is the bytes per pixel
// (at least 1).
QByteArray Filtered(const std::vector<QByteArray>& rows, int step, int type) {
    QByteArray out;
    // A zero row stands in for the row above the first; every row is expected to be as long as the
    // first.
    const QByteArray none(rows.empty() ? 0 : rows[0].size(), '\0');
    for (size_t y = 0; y < rows.size(); ++y) {
        const auto* cur = reinterpret_cast<const uint8_t*>(rows[y].constData());
        const auto* up = reinterpret_cast<const uint8_t*>((y ? rows[y - 1] : none).constData());
        out.append(char(type));
        for (int i = 0; i < rows[y].size(); ++i) {
            // Bytes left of the first pixel count as 0.
            const int a = i >= step ? cur[i - step] : 0;
            const int b = up[i];
            const int c = i >= step ? up[i - step] : 0;
            // Types 0 to 4 are none, sub, up, average (rounded down) and Paeth; any other type
            // predicts 0.
            const int predictor = type == 1   ? a
                                  : type == 2 ? b
                                  : type == 3 ? (a + b) / 2
                                  : type == 4 ? Paeth(a, b, c)
                                              : 0;
            // The difference wraps modulo 256.
            out.append(char((cur[i] - predictor) & 0xFF));
        }
    }
    return out;
}

// The smallest zlib stream of the rows over the five filter types; empty when zlib fails.
QByteArray BestDeflate(const std::vector<QByteArray>& rows, int step) {
    QByteArray best;
    // One filter type is applied to every row; each result is deflated at level 9 into a buffer of
    // compressBound size, which zlib guarantees is large enough.
    for (int type = 0; type <= 4; ++type) {
        const QByteArray raw = Filtered(rows, step, type);
        QByteArray packed(int(compressBound(uLong(raw.size()))), '\0');
        uLongf packedSize = uLongf(packed.size());
        if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                      reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()), 9) != Z_OK)
            return {};
        packed.truncate(int(packedSize));
        // On equal sizes the earlier filter type is kept.
        if (best.isEmpty() || packed.size() < best.size())
            best = packed;
    }
    return best;
}

// One way to store the picture: IHDR's colour type and depth, the chunks before IDAT, the packed rows.
struct PngLayout {
    // The defaults describe 8-bit RGBA with 4 bytes per pixel; the palette layout overrides them.
    int colourType = 6;
    int depth = 8;
    // Raw PLTE and tRNS chunk bodies; an empty one is left out of the file.
    QByteArray palette, transparency;
    std::vector<QByteArray> rows;
    int step = 4;
};

QByteArray PngFile(const QImage& image, const PngLayout& layout) {
    const QByteArray data = BestDeflate(layout.rows, layout.step);
    // Empty data means zlib failed, reported as an empty result.
    if (data.isEmpty())
        return {};
    QByteArray header;
    AppendBigEndian(header, uint32_t(image.width()));
    AppendBigEndian(header, uint32_t(image.height()));
    header.append(char(layout.depth));
    header.append(char(layout.colourType));
    header.append(QByteArray(3, '\0')); // deflate, adaptive filtering, no interlace
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    AppendChunk(png, "IHDR", header);
    // The chunk order is IHDR, then PLTE and tRNS, then IDAT, as PNG requires.
    if (!layout.palette.isEmpty())
        AppendChunk(png, "PLTE", layout.palette);
    if (!layout.transparency.isEmpty())
        AppendChunk(png, "tRNS", layout.transparency);
    AppendChunk(png, "IDAT", data);
    AppendChunk(png, "IEND", {});
    return png;
}

} // namespace

bool SaveMinimalPng(const QImage& source, const QString& path) {
    // Converting to non-premultiplied ARGB32 gives the straight alpha PNG stores; a null source
    // stays null and the save fails.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return false;
    std::vector<QRgb> colours; // distinct colours, opaque ones last so tRNS can stop early
    bool grey = true;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Grey only while every pixel has equal red, green and blue, whatever its alpha.
            grey = grey && qRed(p) == qGreen(p) && qGreen(p) == qBlue(p);
            // Colours are kept in first-seen order; the list keeps growing past 256, which only
            // rules out the palette layout.
            if (std::find(colours.begin(), colours.end(), p) == colours.end())
                colours.push_back(p);
        }
    // Moves every non-opaque colour ahead of all opaque ones, keeping first-seen order within each
    // group, so tRNS can end at the last non-opaque entry; palette entries it omits count as
    // opaque.
    std::stable_sort(colours.begin(), colours.end(),
                     [](QRgb a, QRgb b) { return qAlpha(a) < 255 && qAlpha(b) == 255; });

    std::vector<PngLayout> layouts;
    PngLayout direct;
    // Colour type 4 is grey with alpha at 2 bytes per pixel; type 6 is RGBA at 4.
    direct.colourType = grey ? 4 : 6;
    direct.step = grey ? 2 : 4;
    for (int y = 0; y < image.height(); ++y) {
        QByteArray row;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            row.append(char(qRed(p)));
            if (!grey) {
                row.append(char(qGreen(p)));
                row.append(char(qBlue(p)));
            }
            row.append(char(qAlpha(p)));
        }
        direct.rows.push_back(row);
    }
    layouts.push_back(direct);
    if (colours.size() <= 256) {
        PngLayout indexed;
        indexed.colourType = 3;
        // Filters work on whole bytes, so packed pixels use a step of 1.
        indexed.step = 1;
        // The fewest bits that can index every colour: 3 colours need depth 2, while 17 need depth
        // 8.
        indexed.depth = colours.size() <= 2 ? 1 : colours.size() <= 4 ? 2 : colours.size() <= 16 ? 4 : 8;
        for (const QRgb c : colours) {
            indexed.palette.append(char(qRed(c)));
            indexed.palette.append(char(qGreen(c)));
            indexed.palette.append(char(qBlue(c)));
            if (qAlpha(c) < 255)
                indexed.transparency.append(char(qAlpha(c)));
        }
        // Pixels per byte; depth 2 packs 4, so a 10-pixel row takes (10 + 3) / 4 = 3 bytes.
        const int perByte = 8 / indexed.depth;
        for (int y = 0; y < image.height(); ++y) {
            QByteArray row((image.width() + perByte - 1) / perByte, '\0');
            for (int x = 0; x < image.width(); ++x) {
                // The index is the colour's position in the sorted list, which is also its palette
                // entry.
                const int index =
                    int(std::find(colours.begin(), colours.end(), image.pixel(x, y)) - colours.begin());
                // The leftmost pixel goes in the highest bits: at depth 2, x = 5 has x % 4 = 1 and
                // shift 8 − 2 · 2 = 4.
                const int shift = 8 - indexed.depth * (x % perByte + 1);
                row[x / perByte] = char(uint8_t(row[x / perByte]) | (index << shift));
            }
            indexed.rows.push_back(row);
        }
        layouts.push_back(indexed);
    }
    QByteArray png;
    // Any failed candidate fails the save; otherwise the smaller file wins, a tie keeping the
    // true-colour one.
    for (const PngLayout& layout : layouts) {
        const QByteArray candidate = PngFile(image, layout);
        if (candidate.isEmpty())
            return false;
        if (png.isEmpty() || candidate.size() < png.size())
            png = candidate;
    }

    QSaveFile file(path);
    // A short write counts as failure and discards the temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void FillShaded(QPainter& painter, const QPainterPath& shape, QColor base, double outline) {
    const QRectF box = shape.boundingRect();
    // The gradient spans the shape's bounding box, from lighter(125) at its top to darker(112) at
    // its bottom.
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, base.lighter(125));
    fill.setColorAt(1, base.darker(112));
    painter.fillPath(shape, fill);
    // The outline is stroked centred on the edge, so half its width lies outside the shape;
    // afterwards the painter has no pen and no brush.
    if (outline > 0) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(
            QPen(WithAlpha(base.darker(190), 0.8), outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(shape);
        painter.setPen(Qt::NoPen);
    }
}
