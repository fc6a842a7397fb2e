/*
 * Checks the embedded artwork, read either as bytes from ArtworkBytes or through Qt resource
 * paths, with Decode turning a path's bytes into a QImage. Each picture must decode at its listed
 * size, and icons must have fully transparent corners. Catalogue pictures must carry their
 * format's signature and be distinct. The carousel dots must be minimal PNGs, the loading GIF must
 * animate, and skins must differ and keep white text readable. The artwork generator must fail
 * with a message when its output folder cannot be made.
 */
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
#include <set>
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
        // The skins are opaque 685 × 530 backgrounds; their thumbnails are 165 × 100.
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
    // fromData detects the format from the bytes; empty bytes give a null image, which the
    // callers' asserts catch.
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
            // Sums every pixel in rows top to bottom - 1 across the full width; the mean colour is
            // taken before linearising.
            r += qRed(p), g += qGreen(p), b += qBlue(p), ++n;
        }
    auto linear = [](double c) {
        c /= 255.0;
        // Converts an sRGB channel to linear light.
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double luminance = 0.2126 * linear(r / n) + 0.7152 * linear(g / n) + 0.0722 * linear(b / n);
    // White has luminance 1, so the ratio is 1.05 / (L + 0.05). A band with mean L = 0.18 gives
    // 1.05 / 0.23 ≈ 4.57, just above 4.5.
    return 1.05 / (luminance + 0.05);
}

} // namespace

// First in the file, before anything calls into the library: the pictures register themselves at start-up.
TEST(Artwork, PathsOpenWithoutAnyCall) {
    // Opened straight through Qt, with no ArtworkBytes call made first.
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
            // The four corners must have alpha 0.
            for (const QPoint corner :
                 {QPoint(0, 0), QPoint(image.width() - 1, 0), QPoint(0, image.height() - 1),
                  QPoint(image.width() - 1, image.height() - 1)})
                EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << "," << corner.y();
        }
    }
}

// The catalogue, detail and home pictures other code loads by path: each is in its own format at its size.
TEST(Artwork, CataloguePicturesHaveTheirFormatAndSize) {
    struct Expected {
        std::string path;
        bool jpeg;
        int size;
    };
    std::vector<Expected> table = {
        {":/detail/badge1.png", false, 32},
        {":/detail/badge2.png", false, 20},
        {":/detail/badge3.jpg", true, 32},
        {":/detail/badge4.jpg", true, 32},
        {":/detail/badge5.jpg", true, 32},
        {":/catalogue/category-selected.png", false, 18},
        {":/catalogue/category-normal.png", false, 18},
        {":/icons/common0.png", false, 74},
        {":/home/dot-active.png", false, 10},
        {":/home/dot-inactive.png", false, 5},
    };
    for (int k = 1; k <= 4; ++k) {
        table.push_back({":/detail/share" + std::to_string(k) + ".png", false, 20});
        table.push_back({":/icons/generaltools" + std::to_string(k) + ".png", false, 48});
    }
    for (int k = 1; k <= 3; ++k)
        table.push_back({":/icons/programming" + std::to_string(k) + ".png", false, 74});
    for (int k = 1; k <= 10; ++k)
        table.push_back({":/icons/gametools" + std::to_string(k) + ".png", false,
                         k == 6   ? 32
                         : k == 7 ? 74
                                  : 48});

    // Holds the raw bytes, so two paths with identical files collapse into one entry.
    std::set<Bytes> distinct;
    for (const Expected& picture : table) {
        SCOPED_TRACE(picture.path);
        const Bytes bytes = ArtworkBytes(picture.path.c_str());
        ASSERT_GT(bytes.size(), 8u);
        if (picture.jpeg)
            EXPECT_EQ(bytes.substr(0, 3), "\xFF\xD8\xFF");
        else
            EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1A\n");
        const QImage image = Decode(picture.path);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(picture.size, picture.size));
        // Nothing shows through a stamp; an icon never covers its whole square.
        if (picture.jpeg)
            EXPECT_GE(qGray(image.pixel(0, 0)), 245);
        else
            EXPECT_LT(qAlpha(image.pixel(0, 0)), 255);
        distinct.insert(bytes);
    }
    EXPECT_EQ(distinct.size(), table.size()) << "two paths hold the same picture";
}

// The dots are written without any chunk beside the three a PNG needs, so they stay a few dozen bytes.
TEST(Artwork, CarouselDotsHoldOnlyTheChunksAPngNeeds) {
    for (const char* path : {":/home/dot-active.png", ":/home/dot-inactive.png"}) {
        SCOPED_TRACE(path);
        const Bytes bytes = ArtworkBytes(path);
        std::vector<std::string> chunks;
        // PNG chunks follow the 8-byte signature. Each is a 4-byte big-endian length, a 4-byte
        // type, the data and a 4-byte CRC, hence the step of 12 + length. The walk stops when
        // fewer than 8 bytes remain.
        for (size_t at = 8; at + 8 <= bytes.size();) {
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
            const size_t length = size_t(p[0]) << 24 | size_t(p[1]) << 16 | size_t(p[2]) << 8 | p[3];
            chunks.push_back(bytes.substr(at + 4, 4));
            at += 12 + length;
        }
        const std::set<std::string> allowed = {"IHDR", "PLTE", "tRNS", "IDAT", "IEND"};
        ASSERT_FALSE(chunks.empty());
        EXPECT_EQ(chunks.front(), "IHDR");
        EXPECT_EQ(chunks.back(), "IEND");
        for (const std::string& chunk : chunks)
            EXPECT_TRUE(allowed.count(chunk)) << chunk;
        EXPECT_LT(bytes.size(), 160u);
    }
    // The shown slide's dot is opaque at its centre, the others only faintly there.
    EXPECT_EQ(qAlpha(Decode(":/home/dot-active.png").pixel(5, 5)), 255);
    const int faint = qAlpha(Decode(":/home/dot-inactive.png").pixel(2, 2));
    EXPECT_GT(faint, 60);
    EXPECT_LT(faint, 230);
}

TEST(Artwork, UnknownPathGivesNoBytes) {
    EXPECT_TRUE(ArtworkBytes(":/skins/skin7.png").empty());
    EXPECT_TRUE(ArtworkBytes("").empty());
    // A null path gives no bytes, the same as an unknown one.
    EXPECT_TRUE(ArtworkBytes(nullptr).empty());
}

TEST(Artwork, LoadingAnimationHasSeveralFramesThatDiffer) {
    QByteArray data = QByteArray::fromStdString(ArtworkBytes(":/skins/loading.gif"));
    QBuffer buffer(&data);
    // The "gif" hint fixes the decoder instead of leaving it to guess from the buffer.
    QImageReader reader(&buffer, "gif");
    ASSERT_TRUE(reader.canRead());
    EXPECT_GT(reader.imageCount(), 1);
    const QImage first = reader.read();
    // The first frame has a positive delay before the next one.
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
            // Samples every other pixel in each direction for every pair of skins.
            for (int y = 0; y < skins[a].height(); y += 2)
                for (int x = 0; x < skins[a].width(); x += 2) {
                    const QRgb p = skins[a].pixel(x, y), q = skins[b].pixel(x, y);
                    difference += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                                  std::abs(qBlue(p) - qBlue(q));
                }
            // Divides by the sample count times 3 channels, giving the mean channel difference on
            // a 0 to 255 scale; it must exceed 10.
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
    // Row ranges on the 530-row skin: the title bar takes the top 27 rows and the announcement the
    // bottom 22.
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
        // An empty file at blocked keeps the generator from making its output folder there.
        QFile file(blocked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QProcess generator;
    // CLT_BINARY_DIR is a compile-time definition giving the build folder that holds the
    // generator.
    generator.start(QStringLiteral(CLT_BINARY_DIR "/resources/clt_artwork_generator"), {blocked});
    ASSERT_TRUE(generator.waitForFinished(60000));
    EXPECT_NE(generator.exitCode(), 0);
    EXPECT_FALSE(generator.readAllStandardError().isEmpty());
    // No artwork.qrc is left behind under the blocked path.
    EXPECT_FALSE(QFile::exists(blocked + QStringLiteral("/artwork.qrc")));
}
