// A small file that decodes huge: a picture of 5000 x 5000 (a hundred kilobytes as JPEG or PNG) as a
// timeline thumbnail of 70 x 70 shows it. Ours reads the size first and decodes no larger than the
// thumbnail; the reference decodes it whole with QImageReader, as the loader did before. Goal: at most
// the reference's time, and decoded bytes (ours_kb beside reference_kb) of the thumbnail's order.
//
// And what the decoder holds on the way, at its highest (peak_ours_mib beside peak_reference_mib):
// pictures of 6000 x 6000 (PNG of the kinds Qt's reader scales row by row or holds whole, JPEG, GIF)
// shown at 64 x 64, a GIF just within the bound, a 48-megapixel photo shown at a size not known
// (the photo browser), progressive JPEGs (which keep every coefficient of the picture however small
// it is shown), and interlaced and 16-bit PNGs. The reference is Qt's reader asked for the size the
// loader asked it for before (the picture covering the size shown, within 4096 x 4096 pixels). Goal:
// ours within the bound of 70 MiB; a width of 0 is a picture refused because no size of it can be
// decoded within the bound.
#include "BenchRun.h"
#include "HeapPeak.h"
#include "platform/ImageLoader.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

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

// A GIF of one colour: Qt writes no GIF, so this is the least of one (a two-colour table and the
// pixels compressed as LZW, sent in blocks of 255 bytes).
QByteArray gifOfOneColour(const QSize &size)
{
    QByteArray out("GIF89a");
    const auto word = [&out](int value) {
        out.append(char(value & 0xff));
        out.append(char(value >> 8));
    };
    word(size.width());
    word(size.height());
    out.append("\x80\x00\x00", 3);              // a global table of two colours
    out.append("\x30\x90\xA0\x00\x00\x00", 6);
    out.append(',');
    word(0);
    word(0);
    word(size.width());
    word(size.height());
    out.append(char(0));
    out.append(char(2));                         // the least code size

    QByteArray data;
    quint32 pending = 0;
    int pendingBits = 0;
    int codeSize = 3;
    const auto put = [&](int code) {
        pending |= quint32(code) << pendingBits;
        pendingBits += codeSize;
        for (; pendingBits >= 8; pendingBits -= 8, pending >>= 8)
            data.append(char(pending & 0xff));
    };
    constexpr int clear = 4;
    constexpr int end = 5;
    std::unordered_map<int, int> longer;         // a code's string followed by colour 0, as a code
    int next = end + 1;
    put(clear);
    int current = 0;
    const qint64 pixels = qint64(size.width()) * size.height();
    for (qint64 i = 1; i < pixels; ++i) {
        if (const auto found = longer.find(current); found != longer.end()) {
            current = found->second;
            continue;
        }
        put(current);
        if (next < 4096) {
            longer[current] = next++;
            if (next > (1 << codeSize) && codeSize < 12)
                ++codeSize;
        } else {
            put(clear);
            longer.clear();
            next = end + 1;
            codeSize = 3;
        }
        current = 0;
    }
    put(current);
    put(end);
    if (pendingBits > 0)
        data.append(char(pending & 0xff));
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const qsizetype length = std::min<qsizetype>(255, data.size() - at);
        out.append(char(length));
        out.append(data.mid(at, length));
    }
    out.append(char(0));
    out.append(';');
    return out;
}

// A PNG of RGB stripes written a row at a time, interlaced or not, at 8 or 16 bits a channel: Qt's
// writer makes neither an interlaced PNG nor one too large to hold whole.
QByteArray pngByRows(const QSize &size, int bitDepth, bool interlaced)
{
    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &bytes,
        [](png_structp writer, png_bytep data, size_t length) {
            static_cast<QByteArray *>(png_get_io_ptr(writer))->append(reinterpret_cast<const char *>(data), qsizetype(length));
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(size.width()), png_uint_32(size.height()), bitDepth, PNG_COLOR_TYPE_RGB,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int passes = png_set_interlace_handling(png);
    std::vector<unsigned char> row(png_get_rowbytes(png, info));
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < size.height(); ++y) {
            std::fill(row.begin(), row.end(), (unsigned char)(0x30 + y % 64));
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

QByteArray pictureOf(const char *kind, const QSize &size)
{
    const QByteArray name(kind);
    if (name == "gif")
        return gifOfOneColour(size);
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
    const double over = double(target.width()) * target.height() / double(ImageLoader::kMaxDecodedPixels);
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
              [&] { oursBytes = ImageLoader::decode(bytes, QSize(70, 70)).sizeInBytes(); });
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
            oursSize = ImageLoader::decode(bytes, shown).size();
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

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The references hold the whole picture, past Qt's own limit of 128 MiB for one image.
    QImageReader::setAllocationLimit(0);
    return runBenchmarks(argc, argv);
}
