// Decoding a carousel picture: peak memory and time of the carousel's routine (decoded within the bound,
// scaled to twice the 675 x 200 slide) against a plain QImage load and a reader asked for the slide's
// size, both under Qt's own default allocation limit. The pictures are the hostile and the ordinary ones
// a picture address may serve; each is small on disk.
#include "BenchSupport.h"
#include "kit/DecodePicture.h"
#include "support/PictureFixtures.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <malloc.h>

namespace {

const QSize kSlideBox(1350, 400);
int QtDefaultLimitMb = 0;

struct Picture {
    const char* name;
    std::function<Bytes()> make;
};

const Picture kPictures[] = {
    {"icon_16x16_holding_png_16000x2000", [] { return IconHolding(SolidPng(16000, 2000, Qt::green)); }},
    {"jpeg_1920x1080", [] { return SolidJpeg(1920, 1080, Qt::blue); }},
    {"jpeg_6000x4000", [] { return SolidJpeg(6000, 4000, Qt::blue); }},
    {"progressive_jpeg_6000x4000", [] { return SolidJpeg(6000, 4000, Qt::blue, true); }},
    {"progressive_jpeg_frame_says_12000x8000",
     [] { return WithJpegFrameSize(SolidJpeg(64, 64, Qt::red, true), 12000, 8000); }},
    {"png_4097x4095", [] { return SolidPng(4097, 4095, Qt::red); }},
    {"png_header_says_4096x4096_one_row", [] { return SolidPng(4096, 4096, Qt::red, false, 1); }},
};

QImage PlainLoad(const Bytes& picture) {
    return QImage::fromData(reinterpret_cast<const uchar*>(picture.data()), static_cast<int>(picture.size()));
}

QImage ScaledRead(const Bytes& picture) {
    QBuffer buffer;
    buffer.setData(QByteArray::fromRawData(picture.data(), static_cast<qsizetype>(picture.size())));
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kSlideBox.width() || size.height() > kSlideBox.height()))
        reader.setScaledSize(size.scaled(kSlideBox, Qt::KeepAspectRatio));
    return reader.read();
}

// Peak memory above what the process held before the decode, and the bytes of the image it keeps.
void Measure(benchmark::State& state, const Bytes& picture,
             const std::function<QImage(const Bytes&)>& decode) {
    int64_t peak = 0;
    int64_t kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0); // what earlier runs freed must not hide this one's growth
        const int64_t before = bench::CurrentMemory();
        bench::ResetPeakMemory();
        state.ResumeTiming();
        const QImage image = decode(picture);
        state.PauseTiming();
        peak = std::max(peak, bench::PeakMemory() - before);
        kept = image.sizeInBytes();
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / (1 << 20);
    state.counters["kept_MiB"] = static_cast<double>(kept) / (1 << 20);
    state.counters["file_KiB"] = static_cast<double>(picture.size()) / 1024;
}

// The peers decode as a program that leaves Qt's limit as it comes.
QImage WithQtDefaultLimit(const std::function<QImage(const Bytes&)>& decode, const Bytes& picture) {
    const int carouselLimit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(QtDefaultLimitMb);
    QImage image = decode(picture);
    QImageReader::setAllocationLimit(carouselLimit);
    return image;
}

void Register() {
    for (const Picture& p : kPictures) {
        const auto picture = std::make_shared<Bytes>(p.make());
        benchmark::RegisterBenchmark((std::string("BM_CarouselDecode/") + p.name).c_str(),
                                     [picture](benchmark::State& state) {
                                         Measure(state, *picture, [](const Bytes& bytes) {
                                             return DecodePicture(bytes, kSlideBox).value_or(QImage());
                                         });
                                     })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_PlainLoad/") + p.name).c_str(),
                                     [picture](benchmark::State& state) {
                                         Measure(state, *picture, [](const Bytes& bytes) {
                                             return WithQtDefaultLimit(PlainLoad, bytes);
                                         });
                                     })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_ScaledRead/") + p.name).c_str(),
                                     [picture](benchmark::State& state) {
                                         Measure(state, *picture, [](const Bytes& bytes) {
                                             return WithQtDefaultLimit(ScaledRead, bytes);
                                         });
                                     })
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QtDefaultLimitMb = QImageReader::allocationLimit();
    benchmark::Initialize(&argc, argv);
    Register();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
