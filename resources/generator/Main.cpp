// Paints the program's pictures into a folder and lists them in a resource file for rcc.
// Run at build time under the offscreen platform: ArtworkGenerator OUTPUT_FOLDER
#include "DetailPictures.h"
#include "LoadingGif.h"
#include "Logo.h"
#include "PageIcons.h"
#include "Paint.h"
#include "ResourceIcons.h"
#include "Skins.h"
#include "platform/RuntimeFolderNote.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>

namespace {

// This face file is tried first; ChineseFamily falls back to any installed Simplified Chinese
// family.
const char* const kFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// The logo needs a face with the two characters; any installed Chinese face will do if ours is missing.
QString ChineseFamily() {
    // A negative id means the file could not be loaded, and the installed families are tried
    // instead.
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kFontFile));
    if (id >= 0) {
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty())
            return families.first();
    }
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    return chinese.isEmpty() ? QString() : chinese.first();
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
// leaves no half-written list. With prefix "/", an entry "skins/skin1.png" is served as
// ":/skins/skin1.png".
bool WriteQrc(const QDir& out, const QStringList& files) {
    QSaveFile qrc(out.filePath(QStringLiteral("artwork.qrc")));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QByteArray text = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
    for (const QString& file : files)
        text += "    <file>" + file.toUtf8() + "</file>\n";
    text += "</qresource>\n</RCC>\n";
    qrc.write(text);
    return qrc.commit();
}

} // namespace

int main(int argc, char** argv) {
    // Keeps the build output quiet: debug messages and notes that IsRuntimeFolderNote accepts are
    // dropped, and everything else goes to stderr with a prefix.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtDebugMsg && !IsRuntimeFolderNote(type, message))
            std::fprintf(stderr, "artwork generator: %s\n", message.toLocal8Bit().constData());
    });
    // The application object must exist before the font database is queried or any text is
    // painted.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Every subfolder named in the pictures' paths is created up front, because the saving helpers
    // write into existing folders.
    for (const char* sub : {"skins", "toolbar", "main", "detail", "catalogue", "icons", "home"})
        if (!out.mkpath(QString::fromLatin1(sub))) {
            std::fprintf(stderr, "cannot create %s/%s\n", argv[1], sub);
            return 1;
        }
    const QString family = ChineseFamily();
    if (family.isEmpty()) {
        std::fprintf(stderr, "no Chinese font found (install fonts-wqy-microhei)\n");
        return 1;
    }

    QStringList written;
    bool ok = true;
    // Names are recorded even when saving fails; the list is used only if every save succeeded,
    // because any failure returns 1 before WriteQrc.
    auto png = [&](const QString& name, const QImage& image) {
        if (image.isNull() || !SavePng(image, out.filePath(name))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out.filePath(name)));
            ok = false;
        }
        written << name;
    };
    for (int k = 1; k <= kSkinCount; ++k) {
        png(QStringLiteral("skins/skin%1.png").arg(k), PaintSkin(k, kSkinSize));
        png(QStringLiteral("skins/thumb%1.png").arg(k), PaintSkinThumbnail(k));
    }
    png(QStringLiteral("skins/tick.png"), PaintTick());
    for (int k = 1; k <= kPageIconCount; ++k)
        png(QStringLiteral("toolbar/page%1.png").arg(k), PaintPageIcon(k));
    png(QStringLiteral("main/logo.png"), PaintLogo(family));
    for (const NamedPicture& picture : PaintResourceIcons())
        png(QString::fromLatin1(picture.path), picture.image);
    for (const NamedPicture& picture : PaintDetailPictures(family)) {
        const QString name = QString::fromLatin1(picture.path);
        // The ".jpg" suffix chosen in PaintDetailPictures decides the format here.
        if (!name.endsWith(QLatin1String(".jpg"))) {
            png(name, picture.image);
            continue;
        }
        // JPEG has no transparency: the stamps are painted on white and stored without alpha.
        if (!SaveJpeg(picture.image.convertToFormat(QImage::Format_RGB32), out.filePath(name), 95)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out.filePath(name)));
            ok = false;
        }
        written << name;
    }
    for (const NamedPicture& picture : PaintCarouselDots()) {
        const QString name = QString::fromLatin1(picture.path);
        // The dots were quantized to a few colours, so they go through SaveMinimalPng rather than
        // the general PNG path.
        if (!SaveMinimalPng(picture.image, out.filePath(name))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out.filePath(name)));
            ok = false;
        }
        written << name;
    }

    const QString gif = QStringLiteral("skins/loading.gif");
    if (!WriteLoadingGif(out.filePath(gif))) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out.filePath(gif)));
        ok = false;
    }
    written << gif;

    // Any failed picture stops the run before the resource list is written, so rcc never sees a
    // list naming a missing file.
    if (!ok)
        return 1;
    if (!WriteQrc(out, written)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out.filePath(QStringLiteral("artwork.qrc"))));
        return 1;
    }
    return 0;
}
