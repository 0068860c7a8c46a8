#include "platform/PictureCost.h"

#include <algorithm>
#include <cmath>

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
    while (at < end) {
        // libjpeg passes over stray bytes between segments, and any number of fill bytes before a marker.
        while (at < end && data[at] != 0xFF)
            ++at;
        while (at < end && data[at] == 0xFF)
            ++at;
        if (at >= end)
            return std::nullopt;
        const uchar marker = data[at++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;   // markers without a segment
        if (marker == 0xD9 || at + 2 > end)
            return std::nullopt;
        const int length = (data[at] << 8) | data[at + 1];
        if (length < 2 || at + length > end)
            return std::nullopt;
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
            // A scan of fewer components than the frame means more scans follow: libjpeg then keeps
            // the whole picture's coefficients until the last one, as it does for a progressive one.
            frame->multiScan = frame->progressive || segment[0] < frame->components;
            const qint64 width = frame->size.width();
            const qint64 height = frame->size.height();
            for (int c = 0; c < frame->components; ++c) {
                const qint64 across = (width * samplingH[c] + 8 * maxH - 1) / (8 * maxH);
                const qint64 down = (height * samplingV[c] + 8 * maxV - 1) / (8 * maxV);
                frame->coefficientBytes += roundUp(across, samplingH[c]) * roundUp(down, samplingV[c]) * kBlockBytes;
            }
            return frame;
        }
        at += length;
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
        const std::optional<JpegFrame> frame = jpegFrame(bytes);
        if (frame && frame->supported && frame->size == stored) {
            cost.m_decoder = frame->multiScan ? Decoder::JpegCoefficients : Decoder::JpegScans;
            cost.m_components = frame->components;
            // A few rows of every component at a time, as samples and as their colours.
            cost.m_fixed = width * 8 * kMaxSampling * frame->components * 2;
            if (frame->multiScan)
                cost.m_fixed += frame->coefficientBytes;
            return cost;
        }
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
    // Whatever else the image reader decodes, it decodes whole, and may keep a copy of the file.
    cost.m_decoder = Decoder::Whole;
    cost.m_fixed = bytes.size();
    if (decodedFormat != QImage::Format_Invalid) {
        cost.m_perStored = std::max(1, QImage::toPixelFormat(decodedFormat).bitsPerPixel() / 8);
        cost.m_copiedToScale = !scalesAsItIs(decodedFormat);
    } else if (format == "gif" || format == "webp") {
        // Their readers do not say before they decode; both give 32-bit pixels.
        cost.m_perStored = 4;
    } else {
        // The widest pixels Qt has, copied to 32 bits to be scaled.
        cost.m_perStored = 16;
        cost.m_copiedToScale = true;
    }
    return cost;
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

// libjpeg reduces a picture by eighths while it decodes it, and Qt's reader asks for the smallest
// reduction that covers the size asked for, then scales it to that size.
qint64 PictureCost::jpegPeak(const QSize &size) const
{
    const QSize reduced = reducedBy(eighthsCovering(size));
    // A grey picture comes as 8-bit grey, copied to 32 bits to be scaled.
    const bool grey = m_components == 1;
    qint64 peak = m_fixed + pixelCount(reduced) * (grey ? 1 : 4);
    if (reduced != size)
        peak += pixelCount(size) * 4 + (grey ? pixelCount(reduced) * 4 : 0);
    return peak;
}

qint64 PictureCost::peak(const QSize &size) const
{
    const qint64 turnedCopy = m_turned ? pixelCount(size) * 4 : 0;
    switch (m_decoder) {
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
    qint64 peak = m_fixed + pixelCount(m_stored) * m_perStored + turnedCopy;
    if (size != m_stored)
        peak += pixelCount(size) * 4 + (m_copiedToScale ? pixelCount(m_stored) * 4 : 0);
    return peak;
}

QSize PictureCost::sizeWithin(const QSize &wanted) const
{
    if (wanted.isEmpty() || m_stored.isEmpty())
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
