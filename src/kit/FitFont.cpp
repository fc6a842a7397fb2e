#include "kit/FitFont.h"

#include <QFontInfo>
#include <QFontMetricsF>

namespace {
constexpr int kSmallestPixelSize = 8;
} // namespace

QFont FontToFit(QFont font, const QString& text, qreal width) {
    // Pixel sizes, so each step is a whole pixel in any resolution.
    int pixels = QFontInfo(font).pixelSize();
    while (QFontMetricsF(font).horizontalAdvance(text) > width && pixels > kSmallestPixelSize)
        font.setPixelSize(--pixels);
    return font;
}
