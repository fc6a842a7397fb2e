#include "kit/DecodePicture.h"

#include <QBuffer>
#include <QImageReader>

#include <csetjmp>
#include <cstdint>
#include <cstdio> // jpeglib.h needs FILE
#include <jpeglib.h>

namespace {

// Qt counts at least 4 bytes a pixel whatever the decoder's depth, so this also bounds the 32-bit copy that
// scaling a grey or paletted picture makes: 16 Mi pixels.
constexpr int kAllocationLimitMb = 64;
// A JPEG that comes in more than one scan (every progressive one) keeps all its DCT coefficients while it
// is read, outside Qt's limit; a progressive 6000 x 4000 photo needs 72 MB of them.
constexpr std::uint64_t kMaxJpegCoefficientBytes = std::uint64_t{128} << 20;

// The formats whose Qt decoders were checked to allocate their pixels through the reader's limit; a
// decoder plugin installed beside Qt may not.
const char* PictureFormat(const Bytes& picture) {
    if (picture.starts_with("\x89PNG\r\n\x1a\n"))
        return "png";
    if (picture.starts_with("\xFF\xD8\xFF"))
        return "jpeg";
    if (picture.starts_with("GIF87a") || picture.starts_with("GIF89a"))
        return "gif";
    if (picture.starts_with("BM"))
        return "bmp";
    if (picture.starts_with(std::string_view("\0\0\1\0", 4)))
        return "ico";
    return nullptr;
}

struct JpegFrame {
    QSize size;
    std::uint64_t coefficientBytes = 0; // what libjpeg keeps for the whole picture, 0 for one scan
};

struct JpegErrors : jpeg_error_mgr {
    std::jmp_buf jump;
};

// libjpeg's own reading of the frame and the first scan header, as the decoder will size its buffers from
// them; nullopt when they do not read.
std::optional<JpegFrame> ReadJpegFrame(const Bytes& picture) {
    jpeg_decompress_struct info{};
    JpegErrors errors;
    info.err = jpeg_std_error(&errors);
    errors.error_exit = [](j_common_ptr c) { std::longjmp(static_cast<JpegErrors*>(c->err)->jump, 1); };
    errors.output_message = [](j_common_ptr) {};
    JpegFrame frame;
    bool read = false;
    if (setjmp(errors.jump) == 0) {
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(picture.data()),
                     static_cast<unsigned long>(picture.size()));
        if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK) {
            const bool wholePicture = jpeg_has_multiple_scans(&info);
            frame.size = QSize(static_cast<int>(info.image_width), static_cast<int>(info.image_height));
            for (int c = 0; wholePicture && c < info.num_components; ++c) {
                const jpeg_component_info& component = info.comp_info[c];
                const auto roundUp = [](std::uint64_t n, std::uint64_t step) {
                    return (n + step - 1) / step * step;
                };
                frame.coefficientBytes += roundUp(component.width_in_blocks, component.h_samp_factor) *
                                          roundUp(component.height_in_blocks, component.v_samp_factor) *
                                          sizeof(JBLOCK);
            }
            read = true;
        }
    }
    jpeg_destroy_decompress(&info);
    if (!read)
        return std::nullopt;
    return frame;
}

bool FitsIn(QSize size, QSize box) {
    return size.width() <= box.width() && size.height() <= box.height();
}

// The size that fits in box keeping the proportions, at least one pixel a side.
QSize Fitted(QSize size, QSize box) {
    return size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

} // namespace

std::optional<QImage> DecodePicture(const Bytes& picture, QSize box) {
    if (picture.empty())
        return QImage();
    const char* format = PictureFormat(picture);
    if (format == nullptr)
        return QImage();
    // Qt keeps one limit for the whole process; nothing else in the program sets it.
    static const bool limited = [] {
        QImageReader::setAllocationLimit(kAllocationLimitMb);
        return true;
    }();
    (void)limited;

    QBuffer buffer;
    buffer.setData(QByteArray::fromRawData(picture.data(), static_cast<qsizetype>(picture.size())));
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    const QSize declared = reader.size();
    if (!declared.isValid())
        return QImage();
    if (qstrcmp(format, "jpeg") == 0) {
        const std::optional<JpegFrame> frame = ReadJpegFrame(picture);
        if (!frame)
            return QImage();
        if (frame->coefficientBytes > kMaxJpegCoefficientBytes)
            return std::nullopt;
        if (box.isValid() && !FitsIn(frame->size, box))
            reader.setScaledSize(Fitted(frame->size, box));
    }
    QImage image = reader.read();
    // A refusal by the limit and data short of the header read the same here.
    if (image.isNull())
        return std::nullopt;
    if (box.isValid() && !FitsIn(image.size(), box))
        image = image.scaled(Fitted(image.size(), box), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}
