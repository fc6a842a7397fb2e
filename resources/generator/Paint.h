#pragma once
// Painting helpers shared by the artwork generators.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>

// A fixed-seed generator, so every build paints exactly the same pictures.
class Rng {
  public:
    explicit Rng(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    double Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return (state_ >> 8) / double(1u << 24);
    }
    double Range(double lo, double hi) { return lo + (hi - lo) * Next(); }

  private:
    uint32_t state_;
};

// A picture and its path below the output folder, which is also its resource path.
struct NamedPicture {
    const char* path;
    QImage image;
};

// A transparent premultiplied canvas: the format every helper here expects.
QImage NewCanvas(int width, int height, QColor fill = Qt::transparent);

// Three box passes per axis, close enough to a Gaussian of about `radius`.
void Blur(QImage& image, int radius);

QColor Mix(QColor a, QColor b, double t);
QColor WithAlpha(QColor colour, double alpha);

// A soft round light whose strength falls off smoothly to nothing at `radius`.
void Glow(QPainter& painter, QPointF centre, double radius, QColor colour, double strength);

// The shape filled in `colour`, blurred and moved by `offset`: a drop shadow on its own layer.
QImage ShapeShadow(QSize canvas, const QPainterPath& shape, QColor colour, QPointF offset, int blur,
                   double scale = 1.0);

QPainterPath RoundedRect(QRectF rect, double radius);
QPainterPath Circle(QPointF centre, double radius);
// The outline of `line` drawn `width` wide with round caps and joins, as a fillable shape.
QPainterPath Stroked(const QPainterPath& line, double width);
QPainterPath Rotated(const QPainterPath& path, QPointF centre, double degrees);

// `shape` filled with a top-to-bottom gradient around `base` and edged with a darker line `outline` wide
// (0 for none): the look of the full-colour icons.
void FillShaded(QPainter& painter, const QPainterPath& shape, QColor base, double outline = 1.0);

// Highest compression. Writes through a temporary file, so a failed run never leaves a truncated picture
// behind.
bool SavePng(const QImage& image, const QString& path);

// A JPEG at `quality` (0 to 100), written through a temporary file like SavePng.
bool SaveJpeg(const QImage& image, const QString& path, int quality);

// The smallest PNG this writer can make: no metadata chunks, the smaller of true colour (grey with alpha
// when every pixel is grey) and a palette of the fewest bits, the best of the five row filters, zlib at
// its highest level. For tiny pictures where the usual writer's metadata would outweigh the pixels.
bool SaveMinimalPng(const QImage& image, const QString& path);
