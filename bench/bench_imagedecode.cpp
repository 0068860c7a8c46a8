// A small file that decodes huge: a picture of 5000 x 5000 (a hundred kilobytes as JPEG or PNG) as a
// timeline thumbnail of 70 x 70 shows it. Ours reads the size first and decodes no larger than the
// thumbnail; the reference decodes it whole with QImageReader, as the loader did before. Goal: at most
// the reference's time, and decoded bytes (ours_kb beside reference_kb) of the thumbnail's order.
//
// And what the decoder holds on the way, at its highest (peak_ours_mib beside peak_reference_mib):
// pictures of 6000 x 6000 (PNG of the kinds Qt's reader scales row by row or holds whole, JPEG, GIF)
// shown at 64 x 64, a GIF just within the bound, and a 48-megapixel photo shown at a size not known
// (the photo browser). The reference is Qt's reader asked for the size the loader asked it for before
// (the picture covering the size shown, within the bound). Goal: ours within about 70 MiB, the bound
// of 64 MiB of pixels and a little.
#include "BenchRun.h"
#include "HeapPeak.h"
#include "platform/ImageLoader.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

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

QByteArray pictureOf(const char *kind, const QSize &size)
{
    const QByteArray name(kind);
    if (name == "gif")
        return gifOfOneColour(size);
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x30, 0x90, 0xA0));
    if (name == "png-grey")
        return saved(image.convertToFormat(QImage::Format_Grayscale8), "PNG");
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

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The references hold the whole picture, past Qt's own limit of 128 MiB for one image.
    QImageReader::setAllocationLimit(0);
    return runBenchmarks(argc, argv);
}
