#pragma once
// Pictures made by a test or a benchmark, small on disk whatever size they declare: plain PNGs written row
// by row, a PNG inside an icon file, JPEGs from Qt and JPEGs whose frame header lies.
#include "platform/Text.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>

#include <string>
#include <string_view>
#include <zlib.h>

// A PNG chunk: length, type, data and the CRC of type and data.
inline std::string PngChunk(std::string_view type, std::string_view data) {
    std::string chunk(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(data.size()), chunk.data());
    chunk.append(type).append(data);
    std::string crc(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(chunk.data() + 4),
                                                     static_cast<uInt>(chunk.size() - 4))),
                          crc.data());
    return chunk + crc;
}

// A PNG that declares width x height and holds `rows` rows of one colour (grey: one byte a pixel), written
// row by row, so that a large picture is small on disk and costs little memory to make.
inline Bytes SolidPng(int width, int height, QColor colour, bool grey = false, int rows = -1) {
    std::string header(13, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(width), header.data());
    qToBigEndian<quint32>(static_cast<quint32>(height), header.data() + 4);
    header[8] = 8;            // bits a sample
    header[9] = grey ? 0 : 2; // grey or RGB
    std::string row(1, '\0'); // no filter
    for (int x = 0; x < width; ++x)
        if (grey)
            row += static_cast<char>(qGray(colour.rgb()));
        else
            row.append({static_cast<char>(colour.red()), static_cast<char>(colour.green()),
                        static_cast<char>(colour.blue())});
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    std::string data;
    const int count = rows < 0 ? height : rows;
    for (int y = 0; y < count; ++y) {
        stream.next_in = reinterpret_cast<Bytef*>(row.data());
        stream.avail_in = static_cast<uInt>(row.size());
        char out[1 << 16];
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = sizeof out;
            deflate(&stream, y + 1 == count ? Z_FINISH : Z_NO_FLUSH);
            data.append(out, sizeof out - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return "\x89PNG\r\n\x1a\n" + PngChunk("IHDR", header) + PngChunk("IDAT", data) + PngChunk("IEND", "");
}

// An icon file whose one directory entry declares 16 x 16 pixels and holds `png`.
inline Bytes IconHolding(const Bytes& png) {
    std::string icon(6 + 16, '\0');
    icon[2] = 1;  // an icon, not a cursor
    icon[4] = 1;  // one entry
    icon[6] = 16; // width
    icon[7] = 16; // height
    icon[10] = 1; // planes
    icon[12] = 32;
    qToLittleEndian<quint32>(static_cast<quint32>(png.size()), icon.data() + 14);
    qToLittleEndian<quint32>(static_cast<quint32>(icon.size()), icon.data() + 18);
    return icon + png;
}

// The picture in `format`; empty when Qt cannot write it.
inline Bytes Encoded(const QImage& image, const char* format, bool progressive = false) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        return {};
    return data.toStdString();
}

inline Bytes SolidJpeg(int width, int height, QColor colour, bool progressive = false,
                       QImage::Format format = QImage::Format_RGB32) {
    QImage image(width, height, format);
    image.fill(colour);
    return Encoded(image, "jpeg", progressive);
}

// The JPEG with its frame header changed to declare width x height; empty without a frame header.
inline Bytes WithJpegFrameSize(Bytes jpeg, int width, int height) {
    for (size_t at = 2; at + 9 < jpeg.size();) {
        const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
        if (marker == 0xC0 || marker == 0xC2) {
            qToBigEndian<quint16>(static_cast<quint16>(height), jpeg.data() + at + 5);
            qToBigEndian<quint16>(static_cast<quint16>(width), jpeg.data() + at + 7);
            return jpeg;
        }
        at += 2 + (static_cast<unsigned char>(jpeg[at + 2]) << 8 | static_cast<unsigned char>(jpeg[at + 3]));
    }
    return {};
}
