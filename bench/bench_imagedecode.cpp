// A small file that decodes huge: a picture of 5000 x 5000 (a hundred kilobytes as JPEG or PNG) as a
// timeline thumbnail of 70 x 70 shows it. Ours reads the size first and decodes no larger than the
// thumbnail; the reference decodes it whole with QImageReader, as the loader did before. Goal: at most
// the reference's time, and decoded bytes (ours_kb beside reference_kb) of the thumbnail's order.
#include "BenchRun.h"
#include "platform/ImageLoader.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <benchmark/benchmark.h>

#include "PairedTiming.h"

namespace {

QByteArray hugePicture(const char *format)
{
    QImage image(5000, 5000, QImage::Format_RGB32);
    image.fill(QColor(0x30, 0x90, 0xA0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 50);
    return bytes;
}

QImage wholeDecode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return reader.read();
}

void BM_HugePictureAsThumbnail(benchmark::State &state, const char *format)
{
    const QByteArray bytes = hugePicture(format);
    qint64 oursBytes = 0;
    qint64 referenceBytes = 0;
    runPaired(state, [&] { referenceBytes = wholeDecode(bytes).sizeInBytes(); },
              [&] { oursBytes = ImageLoader::decode(bytes, QSize(70, 70)).sizeInBytes(); });
    state.counters["file_kb"] = double(bytes.size()) / 1024;
    state.counters["reference_kb"] = double(referenceBytes) / 1024;
    state.counters["ours_kb"] = double(oursBytes) / 1024;
}

} // namespace

BENCHMARK_CAPTURE(BM_HugePictureAsThumbnail, jpeg, "JPEG")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HugePictureAsThumbnail, png, "PNG")->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
