// A small file that decodes huge: a picture of 5000 x 5000 (a hundred kilobytes as JPEG or PNG) as a
// timeline thumbnail of 70 x 70 shows it. Ours reads the size first and decodes no larger than the
// thumbnail; the reference decodes it whole with QImageReader, as the loader did before. Goal: at most
// the reference's time, and decoded bytes (ours_kb beside reference_kb) of the thumbnail's order.
//
// And what the decoder holds on the way, at its highest (peak_ours_mib beside peak_reference_mib):
// pictures of 6000 x 6000 (PNG of the kinds Qt's reader scales row by row or holds whole, JPEG, GIF)
// shown at 64 x 64, a GIF just within the bound, a 48-megapixel photo shown at a size not known
// (the photo browser), progressive JPEGs (which keep every coefficient of the picture however small
// it is shown), interlaced and 16-bit PNGs, GIFs that restore the previous picture, one-strip TIFFs,
// translucent lossy WebPs, a JPEG whose frame hides behind stray bytes, and one of a thousand repeated
// scans (its time is the work bound's figure). The reference is Qt's reader asked for the size the
// loader asked it for before (the picture covering the size shown, within 4096 x 4096 pixels). Goal:
// ours within the bound of 70 MiB; a width of 0 is a picture refused because no size of it can be
// decoded within the bound.
#include "BenchRun.h"
#include "support/HeapPeak.h"
#include "support/TestPictures.h"
#include "platform/ImageLoader.h"
#include "platform/PictureDecoder.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cmath>

#include "PairedTiming.h"

namespace {

QByteArray saved(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 50);
    return bytes;
}

QByteArray hugePicture(const char *format)
{
    QImage image(5000, 5000, QImage::Format_RGB32);
    image.fill(QColor(0x30, 0x90, 0xA0));
    return saved(image, format);
}

// A PNG of RGB stripes written a row at a time, interlaced or not, at 8 or 16 bits a channel: Qt's
// writer makes neither an interlaced PNG nor one too large to hold whole.
QByteArray pngByRows(const QSize &size, int bitDepth, bool interlaced)
{
    const int rowBytes = size.width() * 3 * (bitDepth / 8);
    return TestPictures::pngByRows(size, PNG_COLOR_TYPE_RGB, bitDepth, interlaced, [rowBytes](int y, unsigned char *row) {
        std::fill(row, row + rowBytes, (unsigned char)(0x30 + y % 64));
    });
}

QByteArray pictureOf(const char *kind, const QSize &size)
{
    const QByteArray name(kind);
    if (name == "gif")
        return TestPictures::gifOfOneColour(size);
    if (name == "gif-restore")
        return TestPictures::gifOfOneColour(size, true);
    if (name == "tiff-strip")
        return TestPictures::tiffOneStrip(size);
    if (name == "jpeg-many-scans" || name == "jpeg-stray") {
        // A small progressive picture: its second scan repeated a thousand times, or its header
        // saying size behind two stray bytes.
        QImage small(name == "jpeg-stray" ? QSize(16, 16) : size, QImage::Format_RGB32);
        small.fill(QColor(0x30, 0x90, 0xA0));
        const QByteArray progressive = TestPictures::written(small, "JPEG", true);
        return name == "jpeg-stray" ? TestPictures::jpegWithStrayBytes(TestPictures::jpegClaiming(progressive, size))
                                    : TestPictures::jpegWithScanRepeated(progressive, 1000);
    }
    if (name == "webp-alpha") {
        QImage translucent(size, QImage::Format_ARGB32);
        translucent.fill(QColor(0x30, 0x90, 0xA0, 0x80));
        return TestPictures::written(translucent, "WEBP");
    }
    if (name == "png-interlaced" || name == "png-16" || name == "png-interlaced-16")
        return pngByRows(size, name.endsWith("16") ? 16 : 8, name.startsWith("png-interlaced"));
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x30, 0x90, 0xA0));
    if (name == "png-grey")
        return saved(image.convertToFormat(QImage::Format_Grayscale8), "PNG");
    if (name == "jpeg-progressive") {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "JPEG");
        writer.setProgressiveScanWrite(true);
        writer.setQuality(50);
        writer.write(image);
        return bytes;
    }
    return saved(image, name == "png-rgb" ? "PNG" : "JPEG");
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

// What the loader asked Qt's reader for before: the picture covering the size shown, within the bound.
QImage decodeAsBefore(const QByteArray &bytes, const QSize &shown)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    QSize target = stored;
    if (!shown.isEmpty() && stored.scaled(shown, Qt::KeepAspectRatioByExpanding).width() < stored.width())
        target = stored.scaled(shown, Qt::KeepAspectRatioByExpanding);
    const double over = double(target.width()) * target.height() / double(PictureDecoder::kMaxDecodedPixels);
    if (over > 1)
        target = QSize(int(target.width() / std::sqrt(over)), int(target.height() / std::sqrt(over)));
    if (target != stored)
        reader.setScaledSize(target);
    return reader.read();
}

void BM_HugePictureAsThumbnail(benchmark::State &state, const char *format)
{
    const QByteArray bytes = hugePicture(format);
    qint64 oursBytes = 0;
    qint64 referenceBytes = 0;
    runPaired(state, [&] { referenceBytes = wholeDecode(bytes).sizeInBytes(); },
              [&] { oursBytes = PictureDecoder::decode(bytes, QSize(70, 70)).sizeInBytes(); });
    state.counters["file_kb"] = double(bytes.size()) / 1024;
    state.counters["reference_kb"] = double(referenceBytes) / 1024;
    state.counters["ours_kb"] = double(oursBytes) / 1024;
}

void BM_PeakWhileDecoding(benchmark::State &state, const char *kind, QSize stored, QSize shown)
{
    const QByteArray bytes = pictureOf(kind, stored);
    double oursPeak = 0;
    double referencePeak = 0;
    QSize oursSize;
    QSize referenceSize;
    runPaired(
        state,
        [&] {
            const long long start = HeapPeak::reset();
            referenceSize = decodeAsBefore(bytes, shown).size();
            referencePeak = HeapPeak::mebibytesSince(start);
        },
        [&] {
            const long long start = HeapPeak::reset();
            oursSize = PictureDecoder::decode(bytes, shown).size();
            oursPeak = HeapPeak::mebibytesSince(start);
        });
    state.counters["file_kb"] = double(bytes.size()) / 1024;
    state.counters["peak_reference_mib"] = referencePeak;
    state.counters["peak_ours_mib"] = oursPeak;
    // 0 x 0: refused.
    state.counters["reference_width"] = referenceSize.width();
    state.counters["ours_width"] = oursSize.width();
    state.counters["ours_height"] = oursSize.height();
}

} // namespace

BENCHMARK_CAPTURE(BM_HugePictureAsThumbnail, jpeg, "JPEG")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HugePictureAsThumbnail, png, "PNG")->Unit(benchmark::kMillisecond);

const QSize kHuge(6000, 6000);
const QSize kThumbnail(64, 64);
BENCHMARK_CAPTURE(BM_PeakWhileDecoding, png_grey, "png-grey", kHuge, kThumbnail)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakWhileDecoding, png_rgb, "png-rgb", kHuge, kThumbnail)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakWhileDecoding, jpeg, "jpeg", kHuge, kThumbnail)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakWhileDecoding, gif, "gif", kHuge, kThumbnail)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakWhileDecoding, gif_within_bound, "gif", QSize(4000, 4000), kThumbnail)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakWhileDecoding, jpeg_48mp_size_not_known, "jpeg", QSize(8000, 6000), QSize())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakWhileDecoding, jpeg_progressive_8192, "jpeg-progressive", QSize(8192, 8192), kThumbnail)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakWhileDecoding, jpeg_progressive_within_bound, "jpeg-progressive", QSize(4000, 4000), kThumbnail)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakWhileDecoding, jpeg_progressive_48mp_size_not_known, "jpeg-progressive", QSize(8000, 6000),
                  QSize())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakWhileDecoding, png_interlaced, "png-interlaced", QSize(4096, 4096), kThumbnail)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakWhileDecoding, png_interlaced_16bit, "png-interlaced-16", QSize(4096, 4096), kThumbnail)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakWhileDecoding, png_16bit_size_not_known, "png-16", QSize(4096, 4096), QSize())
    ->Unit(benchmark::kMillisecond);
// The kinds whose readers hold more than the picture, and the work bound: a thousand repeated scans
// cost the reference every one of them, ours a walk of the markers.
BENCHMARK_CAPTURE(BM_PeakWhileDecoding, gif_restoring_previous, "gif-restore", QSize(4096, 4096), kThumbnail)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakWhileDecoding, tiff_one_strip, "tiff-strip", QSize(4096, 4096), kThumbnail)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakWhileDecoding, webp_lossy_translucent, "webp-alpha", QSize(4096, 4096), kThumbnail)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakWhileDecoding, jpeg_stray_bytes_size_not_known, "jpeg-stray", QSize(4096, 4096), QSize())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakWhileDecoding, jpeg_many_scans, "jpeg-many-scans", QSize(2048, 2048), kThumbnail)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The references hold the whole picture, past Qt's own limit of 128 MiB for one image.
    QImageReader::setAllocationLimit(0);
    return runBenchmarks(argc, argv);
}
