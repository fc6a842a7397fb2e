/*
 * Writes the loading spinner as a looping animated GIF through giflib. Twelve frames are each
 * painted with QPainter, mapped pixel by pixel onto a 256-entry white-to-accent palette and
 * streamed row by row. WriteLoadingGif writes a ".part" file beside the target, WriteFrames emits
 * the screen descriptor, the loop extension and then each frame's control block, descriptor and
 * rows in GIF order, and only a fully written and closed file replaces the target.
 */
#include "LoadingGif.h"

#include "Paint.h"

#include <QFile>
#include <QPainter>

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

const QColor kAccent(0x2B, 0x7C, 0xF6);

QImage PaintFrame(int frame) {
    QImage image = NewCanvas(kLoadingSize, kLoadingSize, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QPointF centre(kLoadingSize / 2.0, kLoadingSize / 2.0);
    for (int dot = 0; dot < kLoadingFrames; ++dot) {
        // age 0 is the head of the comet; older dots shrink and fade.
        const int age = (frame - dot + kLoadingFrames) % kLoadingFrames;
        const double fade = 1.0 - double(age) / kLoadingFrames;
        // Starting at -π/2 puts dot 0 at the top; with y pointing down, rising angles run
        // clockwise.
        const double angle = 2 * std::numbers::pi * dot / kLoadingFrames - std::numbers::pi / 2;
        const QPointF at = centre + QPointF(std::cos(angle), std::sin(angle)) * 31;
        // Alpha falls with the square of fade: 1.0 at the head, 0.34 at age 6 (fade 0.5), and
        // never below 0.12.
        p.setBrush(WithAlpha(kAccent, 0.12 + 0.88 * fade * fade));
        const double r = 3.0 + 4.2 * fade;
        p.drawEllipse(at, r, r);
    }
    return image;
}

// Every pixel lies between white and the accent, so a 256-step ramp between them is an exact palette.
std::vector<GifColorType> Palette() {
    std::vector<GifColorType> colours(256);
    for (int i = 0; i < 256; ++i) {
        const QColor c = Mix(Qt::white, kAccent, i / 255.0);
        colours[i] = {GifByteType(c.red()), GifByteType(c.green()), GifByteType(c.blue())};
    }
    return colours;
}

// Projects the pixel's distance from white onto the white-to-accent direction: t = dot product /
// |d|², so white gives 0 and the accent gives 255. The clamp absorbs rounding just outside that
// range.
GifByteType ToIndex(QRgb pixel) {
    const double dr = 255 - kAccent.red(), dg = 255 - kAccent.green(), db = 255 - kAccent.blue();
    const double t = ((255 - qRed(pixel)) * dr + (255 - qGreen(pixel)) * dg + (255 - qBlue(pixel)) * db) /
                     (dr * dr + dg * dg + db * db);
    return GifByteType(std::clamp(int(std::lround(t * 255)), 0, 255));
}

bool WriteFrames(GifFileType* gif) {
    std::vector<GifColorType> colours = Palette();
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    if (!map)
        return false;
    // Colour resolution is 8 bits, and background index 0 is palette entry 0, which is white.
    const bool screenOk = EGifPutScreenDesc(gif, kLoadingSize, kLoadingSize, 8, 0, map) == GIF_OK;
    GifFreeMapObject(map);
    if (!screenOk)
        return false;

    // Loop for ever.
    static const GifByteType kNetscape[] = "NETSCAPE2.0";
    // Sub-block id 1 followed by a 16-bit little-endian loop count of 0, which viewers take as
    // endless repetition.
    static const GifByteType kLoop[] = {1, 0, 0};
    // The block length is 11, the identifier's characters without the literal's terminating zero.
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(gif, 11, kNetscape) != GIF_OK ||
        EGifPutExtensionBlock(gif, 3, kLoop) != GIF_OK || EGifPutExtensionTrailer(gif) != GIF_OK)
        return false;

    std::vector<GifPixelType> row(kLoadingSize);
    for (int frame = 0; frame < kLoadingFrames; ++frame) {
        // Each frame gets its own graphics control block before its image descriptor. Leaving
        // frames undisposed is harmless because every frame covers the whole canvas opaquely.
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;
        control.DelayTime = 8; // hundredths of a second: about one turn a second
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_OK ||
            EGifPutImageDesc(gif, 0, 0, kLoadingSize, kLoadingSize, false, nullptr) != GIF_OK)
            return false;
        // RGB32 guarantees 32-bit scanlines that can be read as QRgb; the frame is opaque white
        // underneath anyway.
        const QImage image = PaintFrame(frame).convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < kLoadingSize; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < kLoadingSize; ++x)
                row[x] = ToIndex(line[x]);
            if (EGifPutLine(gif, row.data(), kLoadingSize) != GIF_OK)
                return false;
        }
    }
    return true;
}

} // namespace

bool WriteLoadingGif(const QString& path) {
    const QString temporary = path + QStringLiteral(".part");
    int error = 0;
    GifFileType* gif = EGifOpenFileName(QFile::encodeName(temporary).constData(), false, &error);
    if (!gif)
        return false;
    // Requests GIF89, which the application and graphics-control extensions belong to.
    EGifSetGifVersion(gif, true);
    const bool written = WriteFrames(gif);
    // The file is closed even after a write failure, so the handle is always released before the
    // partial file is removed.
    const bool closed = EGifCloseFile(gif, &error) == GIF_OK;
    if (!written || !closed) {
        QFile::remove(temporary);
        return false;
    }
    // QFile::rename does not overwrite an existing file, so any old target is removed first.
    QFile::remove(path);
    return QFile::rename(temporary, path);
}
