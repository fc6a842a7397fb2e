#include "Artwork.h"

#include "support/TempDir.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct Picture {
    std::string path;
    int width;
    int height;
    bool transparentCorners; // icons, tick and logo sit on any skin
};

std::vector<Picture> AllPictures() {
    std::vector<Picture> all;
    for (int k = 1; k <= 6; ++k) {
        all.push_back({":/skins/skin" + std::to_string(k) + ".png", 685, 530, false});
        all.push_back({":/skins/thumb" + std::to_string(k) + ".png", 165, 100, true});
    }
    for (int k = 1; k <= 7; ++k)
        all.push_back(
            {":/toolbar/page" + std::to_string(k) + ".png", k == 4 ? 96 : 48, k == 4 ? 96 : 50, true});
    all.push_back({":/skins/tick.png", 22, 22, true});
    all.push_back({":/main/logo.png", 100, 70, true});
    all.push_back({":/skins/loading.gif", 100, 100, false});
    return all;
}

QImage Decode(const std::string& path) {
    const Bytes bytes = ArtworkBytes(path.c_str());
    return QImage::fromData(QByteArray::fromStdString(bytes));
}

// Contrast of white text over the mean colour of a band, as the accessibility guidelines define it;
// 4.5 is their threshold for normal-size text.
double WhiteContrast(const QImage& image, int top, int bottom) {
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            r += qRed(p), g += qGreen(p), b += qBlue(p), ++n;
        }
    auto linear = [](double c) {
        c /= 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double luminance = 0.2126 * linear(r / n) + 0.7152 * linear(g / n) + 0.0722 * linear(b / n);
    return 1.05 / (luminance + 0.05);
}

} // namespace

// First in the file, before anything calls into the library: the pictures register themselves at start-up.
TEST(Artwork, PathsOpenWithoutAnyCall) {
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/skins/skin1.png")));
    EXPECT_FALSE(QImage(QStringLiteral(":/toolbar/page4.png")).isNull());
}

TEST(Artwork, EveryPictureIsEmbeddedDecodesAndHasItsSize) {
    for (const Picture& picture : AllPictures()) {
        SCOPED_TRACE(picture.path);
        const QImage image = Decode(picture.path);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), picture.width);
        EXPECT_EQ(image.height(), picture.height);
        if (picture.transparentCorners) {
            ASSERT_TRUE(image.hasAlphaChannel());
            for (const QPoint corner :
                 {QPoint(0, 0), QPoint(image.width() - 1, 0), QPoint(0, image.height() - 1),
                  QPoint(image.width() - 1, image.height() - 1)})
                EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << "," << corner.y();
        }
    }
}

TEST(Artwork, UnknownPathGivesNoBytes) {
    EXPECT_TRUE(ArtworkBytes(":/skins/skin7.png").empty());
    EXPECT_TRUE(ArtworkBytes("").empty());
    EXPECT_TRUE(ArtworkBytes(nullptr).empty());
}

TEST(Artwork, LoadingAnimationHasSeveralFramesThatDiffer) {
    QByteArray data = QByteArray::fromStdString(ArtworkBytes(":/skins/loading.gif"));
    QBuffer buffer(&data);
    QImageReader reader(&buffer, "gif");
    ASSERT_TRUE(reader.canRead());
    EXPECT_GT(reader.imageCount(), 1);
    const QImage first = reader.read();
    EXPECT_GT(reader.nextImageDelay(), 0);
    const QImage second = reader.read();
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_NE(first, second);
    EXPECT_EQ(reader.loopCount(), -1); // loops for ever
}

TEST(Artwork, SixSkinsAreClearlyDifferent) {
    std::vector<QImage> skins;
    for (int k = 1; k <= 6; ++k)
        skins.push_back(
            Decode(":/skins/skin" + std::to_string(k) + ".png").convertToFormat(QImage::Format_RGB32));
    for (size_t a = 0; a < skins.size(); ++a)
        for (size_t b = a + 1; b < skins.size(); ++b) {
            SCOPED_TRACE("skins " + std::to_string(a + 1) + " and " + std::to_string(b + 1));
            double difference = 0;
            for (int y = 0; y < skins[a].height(); y += 2)
                for (int x = 0; x < skins[a].width(); x += 2) {
                    const QRgb p = skins[a].pixel(x, y), q = skins[b].pixel(x, y);
                    difference += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                                  std::abs(qBlue(p) - qBlue(q));
                }
            difference /= (skins[a].width() / 2) * (skins[a].height() / 2) * 3.0;
            EXPECT_GT(difference, 10.0);
        }
}

// The title, the toolbar captions and the announcement are white on every skin.
TEST(Artwork, WhiteTextStaysReadableOnEverySkin) {
    struct Band {
        const char* name;
        int top, bottom;
    };
    const Band bands[] = {{"title bar", 0, 27}, {"toolbar captions", 85, 105}, {"announcement", 508, 530}};
    for (int k = 1; k <= 6; ++k) {
        const QImage skin = Decode(":/skins/skin" + std::to_string(k) + ".png");
        for (const Band& band : bands) {
            SCOPED_TRACE("skin " + std::to_string(k) + ", " + band.name);
            EXPECT_GE(WhiteContrast(skin, band.top, band.bottom), 4.5);
        }
    }
}

TEST(Artwork, GeneratorFailsCleanlyWhenItCannotWrite) {
    TempDir temp;
    // A plain file where the output folder should be.
    const QString blocked = QString::fromStdString(temp.file("blocked"));
    {
        QFile file(blocked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QProcess generator;
    generator.start(QStringLiteral(CLT_BINARY_DIR "/resources/clt_artwork_generator"), {blocked});
    ASSERT_TRUE(generator.waitForFinished(60000));
    EXPECT_NE(generator.exitCode(), 0);
    EXPECT_FALSE(generator.readAllStandardError().isEmpty());
    EXPECT_FALSE(QFile::exists(blocked + QStringLiteral("/artwork.qrc")));
}
