#include "platform/PictureCost.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

qint64 pixelCount(const QSize &size)
{
    return qint64(std::max(0, size.width())) * std::max(0, size.height());
}

// libjpeg's most components in one frame, and the most a sampling factor may be.
constexpr int kMaxJpegComponents = 10;
constexpr int kMaxSampling = 4;
// A block of 8 x 8 coefficients of 16 bits.
constexpr qint64 kBlockBytes = 64 * 2;
// What a reader that decodes the whole picture holds beside it: its tables, a few rows, its state.
constexpr qint64 kReaderOwnBytes = 1024 * 1024;

bool isFrameHeader(uchar marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

qint64 roundUp(qint64 value, qint64 step)
{
    return (value + step - 1) / step * step;
}

// Qt's smooth scaling works on 32-bit pixels; it copies any other kind to 32 bits first.
bool scalesAsItIs(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return true;
    default:
        return false;
    }
}

// What libwebp holds beside the 32-bit picture it gives, in quarters of a byte a pixel, read from the
// first chunk, which names the kind: a lossy picture is decoded a few rows at a time (a quarter), a
// lossless one keeps rows of its own (three), alpha that is not all opaque is decoded through a
// plane of its own (ten), and frames are drawn on a screen of their own (sixteen). Measured, and
// rounded up; a kind not told is counted as the most.
qint64 webpWorkQuarters(const QByteArray &bytes)
{
    if (bytes.size() < 21 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WEBP")
        return 16;
    const QByteArray chunk = bytes.mid(12, 4);
    if (chunk == "VP8 ")
        return 1;
    if (chunk == "VP8L")
        return 3;
    const uchar flags = uchar(bytes[20]);
    if (flags & 0x02)
        return 16;
    return flags & 0x10 ? 10 : 3;
}

} // namespace

std::optional<PictureCost::JpegFrame> PictureCost::jpegFrame(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype end = bytes.size();
    if (end < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return std::nullopt;
    std::optional<JpegFrame> frame;
    int samplingH[kMaxJpegComponents] = {};
    int samplingV[kMaxJpegComponents] = {};
    int maxH = 1;
    int maxV = 1;
    qsizetype at = 2;
    // Past the first scan only the scans are counted, up to the end of the picture or of the bytes,
    // where libjpeg stops too.
    const auto scanned = [&frame]() -> std::optional<JpegFrame> {
        if (frame && frame->scans > 0)
            return frame;
        return std::nullopt;
    };
    while (at < end) {
        // libjpeg passes over anything between segments (a scan's data among it) up to a marker,
        // any number of fill bytes before one, and a marker of 0 as data.
        while (at < end && data[at] != 0xFF)
            ++at;
        while (at < end && data[at] == 0xFF)
            ++at;
        if (at >= end)
            return scanned();
        const uchar marker = data[at++];
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;   // data, or markers without a segment
        if (marker == 0xD9)
            return scanned();
        // Markers libjpeg does not know end the decode before a picture comes, as does a second start.
        const bool known = (marker >= 0xC0 && marker <= 0xCF) || marker == 0xDA || marker == 0xDB
                           || marker == 0xDC || marker == 0xDD || (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
        if (!known || marker == 0xC8)
            return std::nullopt;
        if (at + 2 > end)
            return scanned();
        const int length = (data[at] << 8) | data[at + 1];
        if (length < 2 || at + length > end)
            return scanned();
        const uchar *segment = data + at + 2;
        const int segmentLength = length - 2;
        if (isFrameHeader(marker)) {
            // libjpeg refuses a second frame header, and a frame of more components than it holds.
            if (frame || segmentLength < 6)
                return std::nullopt;
            JpegFrame found;
            found.precision = segment[0];
            found.size = QSize((segment[3] << 8) | segment[4], (segment[1] << 8) | segment[2]);
            found.components = segment[5];
            if (found.components < 1 || found.components > kMaxJpegComponents
                || segmentLength < 6 + 3 * found.components)
                return std::nullopt;
            for (int c = 0; c < found.components; ++c) {
                samplingH[c] = segment[7 + 3 * c] >> 4;
                samplingV[c] = segment[7 + 3 * c] & 0x0F;
                if (samplingH[c] < 1 || samplingH[c] > kMaxSampling || samplingV[c] < 1 || samplingV[c] > kMaxSampling)
                    return std::nullopt;
                maxH = std::max(maxH, samplingH[c]);
                maxV = std::max(maxV, samplingV[c]);
            }
            found.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            // Baseline, extended and progressive, Huffman or arithmetic, of 8-bit samples; a height
            // given only after the scan is not decoded either.
            const bool decodedKind = marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA;
            found.supported = decodedKind && found.precision == 8 && !found.size.isEmpty();
            frame = found;
        } else if (marker == 0xDA) {
            if (!frame || segmentLength < 1)
                return std::nullopt;
            if (++frame->scans == 1) {
                // A scan of fewer components than the frame means more scans follow: libjpeg then
                // keeps the whole picture's coefficients until the last one, as it does for a
                // progressive one.
                frame->multiScan = frame->progressive || segment[0] < frame->components;
                const qint64 width = frame->size.width();
                const qint64 height = frame->size.height();
                for (int c = 0; c < frame->components; ++c) {
                    const qint64 across = (width * samplingH[c] + 8 * maxH - 1) / (8 * maxH);
                    const qint64 down = (height * samplingV[c] + 8 * maxV - 1) / (8 * maxV);
                    frame->coefficientBytes += roundUp(across, samplingH[c]) * roundUp(down, samplingV[c]) * kBlockBytes;
                }
            }
        }
        at += length;
    }
    return scanned();
}

std::optional<PictureCost::GifStart> PictureCost::gifStart(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype end = bytes.size();
    if (end < 13 || !(bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")))
        return std::nullopt;
    const auto word = [data](qsizetype at) { return data[at] | (data[at + 1] << 8); };
    const auto colourTable = [](uchar flags) { return flags & 0x80 ? 3 * (2 << (flags & 0x07)) : 0; };
    GifStart start;
    start.canvas = QSize(word(6), word(8));
    qsizetype at = 13 + colourTable(data[10]);
    while (at < end) {
        const uchar block = data[at++];
        if (block == ',') {
            if (at + 9 > end)
                return std::nullopt;
            // A side of the screen that is not given reaches as far as the first frame does.
            if (start.canvas.width() == 0)
                start.canvas.setWidth(word(at) + word(at + 4));
            if (start.canvas.height() == 0)
                start.canvas.setHeight(word(at + 2) + word(at + 6));
            return start;
        }
        if (block != '!' || at >= end)
            return std::nullopt;
        const uchar label = data[at++];
        // The graphic control that goes before a frame says how the frame is taken off again.
        if (label == 0xF9 && at + 2 <= end && data[at] >= 1)
            start.restoresPrevious = ((data[at + 1] >> 2) & 0x07) == 3;
        while (at < end && data[at] != 0)
            at += 1 + data[at];
        ++at;
    }
    return std::nullopt;
}

std::optional<bool> PictureCost::pngInterlaced(const QByteArray &bytes)
{
    // The signature, then the header chunk first of all: its length, name, and 13 bytes of which
    // the last is the interlace method.
    static const QByteArray start = QByteArray::fromRawData("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    if (bytes.size() < 29 || !bytes.startsWith(start))
        return std::nullopt;
    return bytes[28] != 0;
}

PictureCost PictureCost::of(const QByteArray &bytes, const QByteArray &format, const QSize &stored,
                            QImage::Format decodedFormat, bool turned)
{
    PictureCost cost;
    cost.m_stored = stored;
    cost.m_turned = turned;
    const qint64 width = std::max(0, stored.width());
    if (format == "jpeg") {
        // libjpeg decodes whatever frame it finds, whatever the reader said: a JPEG whose frame
        // is not the one found here is not decoded at all.
        const std::optional<JpegFrame> frame = jpegFrame(bytes);
        if (!frame || !frame->supported || frame->size != stored)
            return refused("its frame is not one libjpeg decodes as read");
        if (frame->scans > kMaxJpegScans)
            return refused("it has far more scans than any picture");
        cost.m_decoder = frame->multiScan ? Decoder::JpegCoefficients : Decoder::JpegScans;
        // A few rows of every component at a time, as samples and as their colours.
        cost.m_fixed = width * 8 * kMaxSampling * frame->components * 2;
        if (frame->multiScan)
            cost.m_fixed += frame->coefficientBytes;
        return cost;
    } else if (format == "png") {
        if (const std::optional<bool> interlaced = pngInterlaced(bytes)) {
            cost.m_decoder = *interlaced ? Decoder::PngWhole : Decoder::PngRows;
            // libpng's rows at up to 16 bits a channel, and the sums of one row of the result.
            cost.m_fixed = width * 60;
            if (*interlaced)
                cost.m_fixed += qint64(std::max(0, stored.height())) * qint64(sizeof(void *));
            return cost;
        }
    } else if (format == "svg" || format == "svgz") {
        // Held as its elements, some times the file.
        cost.m_decoder = Decoder::Drawing;
        cost.m_fixed = qint64(bytes.size()) * 8;
        return cost;
    }
    // Whatever else the image reader decodes, it decodes whole, and may keep a copy of the file, with
    // tables and rows of its own beside the picture.
    cost.m_decoder = Decoder::Whole;
    cost.m_fixed = bytes.size() + kReaderOwnBytes;
    if (format == "gif") {
        // Qt's reader gives the whole screen, and keeps a second picture of it for a frame that is
        // put back; what its size says is not always either.
        const std::optional<GifStart> start = gifStart(bytes);
        if (!start || start->canvas.isEmpty())
            return refused("its first frame is not found");
        cost.m_stored = start->canvas;
        cost.m_perStored = start->restoresPrevious ? 8 : 4;
        // A frame's rows, which may be wider than the screen: at most 65535 pixels.
        cost.m_fixed += 65535 * 16;
    } else if (format == "webp") {
        // 32-bit pixels, and what libwebp holds beside them to make them.
        cost.m_perStored = 4;
        cost.m_fixed += pixelCount(stored) * webpWorkQuarters(bytes) / 4;
    } else if (decodedFormat != QImage::Format_Invalid) {
        cost.m_perStored = std::max(1, QImage::toPixelFormat(decodedFormat).bitsPerPixel() / 8);
        cost.m_copiedTo32 = !scalesAsItIs(decodedFormat);
        // libtiff reads a strip at a time, and a strip may be the whole picture as stored: at most
        // as wide a pixel as the one it is read into.
        if (format == "tiff")
            cost.m_perStored *= 2;
    } else {
        // The widest pixels Qt has, copied to 32 bits.
        cost.m_perStored = 16;
        cost.m_copiedTo32 = true;
    }
    return cost;
}

PictureCost PictureCost::refused(const char *why)
{
    PictureCost cost;
    cost.m_decoder = Decoder::Refused;
    cost.m_refusal = why;
    return cost;
}

QString PictureCost::refusal() const
{
    return m_refusal ? QString::fromLatin1(m_refusal) : QString();
}

int PictureCost::eighthsCovering(const QSize &size) const
{
    int eighths = 1;
    while (eighths < 8 && (reducedBy(eighths).width() < size.width() || reducedBy(eighths).height() < size.height()))
        ++eighths;
    return eighths;
}

QSize PictureCost::reducedBy(int eighths) const
{
    return QSize(int((qint64(m_stored.width()) * eighths + 7) / 8), int((qint64(m_stored.height()) * eighths + 7) / 8));
}

// libjpeg reduces a picture by eighths while it decodes it into 32-bit pixels (grey and CMYK as
// well); the smallest reduction that covers the size asked for is then scaled to that size.
qint64 PictureCost::jpegPeak(const QSize &size) const
{
    const QSize reduced = reducedBy(eighthsCovering(size));
    qint64 peak = m_fixed + pixelCount(reduced) * 4;
    if (reduced != size)
        peak += pixelCount(size) * 4;
    return peak;
}

qint64 PictureCost::peak(const QSize &size) const
{
    const qint64 turnedCopy = m_turned ? pixelCount(size) * 4 : 0;
    switch (m_decoder) {
    case Decoder::Refused:
        return std::numeric_limits<qint64>::max();
    case Decoder::JpegScans:
    case Decoder::JpegCoefficients:
        return jpegPeak(size) + turnedCopy;
    case Decoder::PngRows:
    case Decoder::Drawing:
        return m_fixed + pixelCount(size) * 4 + turnedCopy;
    case Decoder::PngWhole:
    case Decoder::Whole:
        break;
    }
    // A picture that does not come in 32 bits is copied to them: to be scaled, else to be shown.
    qint64 peak = m_fixed + pixelCount(m_stored) * m_perStored + turnedCopy + (m_copiedTo32 ? pixelCount(m_stored) * 4 : 0);
    if (size != m_stored)
        peak += pixelCount(size) * 4;
    return peak;
}

QSize PictureCost::sizeWithin(const QSize &wanted) const
{
    if (wanted.isEmpty() || m_stored.isEmpty() || m_decoder == Decoder::Refused)
        return {};
    if (peak(wanted) <= kMaxDecodeBytes)
        return wanted;
    if (m_decoder == Decoder::JpegScans || m_decoder == Decoder::JpegCoefficients) {
        // A smaller reduction, asked for as it comes out so that it is not scaled again.
        for (int eighths = eighthsCovering(wanted) - 1; eighths >= 1; --eighths) {
            const QSize size = reducedBy(eighths).boundedTo(wanted);
            if (peak(size) <= kMaxDecodeBytes)
                return size;
        }
        return {};
    }
    // What is held whatever the size of the result; the rest of the bound goes to the result.
    const QSize scaled(1, 1);
    const qint64 perPixel = m_turned ? 8 : 4;
    const qint64 held = peak(scaled) - perPixel;
    const qint64 pixels = (kMaxDecodeBytes - held) / perPixel;
    if (pixels < 1)
        return {};
    const QSize size = withinPixels(wanted, pixels);
    return size.isEmpty() ? QSize() : size;
}

QSize PictureCost::withinPixels(const QSize &size, qint64 pixels)
{
    if (pixelCount(size) <= pixels)
        return size;
    if (pixels < 1)
        return {};
    const double factor = std::sqrt(double(pixels) / double(pixelCount(size)));
    QSize bounded(std::max(1, int(std::lround(size.width() * factor))),
                  std::max(1, int(std::lround(size.height() * factor))));
    // Rounding may have gone a pixel over.
    while (pixelCount(bounded) > pixels) {
        if (bounded.width() >= bounded.height())
            bounded.rwidth() -= 1;
        else
            bounded.rheight() -= 1;
    }
    return bounded;
}
