#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// What decoding a picture holds at its highest, worked out from its header before anything is
// decoded. A file of a few hundred kilobytes can be a picture of hundreds of megapixels, and what a
// decoder holds on its way depends on the encoding more than on the size asked for: a progressive
// JPEG keeps every coefficient of the whole picture however small it is shown, an interlaced PNG
// every pixel, and most other formats are decoded whole before they are scaled. One bound holds for
// all of them: a picture is decoded only to a size whose decode stays within kMaxDecodeBytes.
class PictureCost
{
public:
    // The most one decode may hold at once: a phone camera's photo decoded whole, and a little.
    static constexpr qint64 kMaxDecodeBytes = 70 * 1024 * 1024;
    // The most scans a JPEG may have. Every scan passes over the picture again, and libjpeg only
    // warns of a scan repeated thousands of times and decodes each one. Encoders write about ten (the
    // progressive script of libjpeg: ten for colour, six for grey); a script written by hand that
    // gives each component its own bands and bits of precision runs to a few dozen. A hundred leaves
    // room for those and bounds the work to some ten times a real picture's.
    static constexpr int kMaxJpegScans = 100;

    enum class Decoder {
        JpegScans,          // one scan holds every component: the reduced picture, a few rows at a time
        JpegCoefficients,   // progressive, or a component a scan: every coefficient of the whole picture
        PngRows,            // a row at a time into the result
        PngWhole,           // interlaced: the whole picture at 8 bits a channel, then reduced
        Drawing,            // drawn at the size asked for
        Whole,              // decoded whole by its reader, then scaled
        Refused,            // its header does not show what its decoder would hold, or asks too much work
    };

    // The start of a JPEG up to its first scan, as libjpeg will decode it.
    struct JpegFrame
    {
        QSize size;
        int precision = 0;
        int components = 0;
        bool progressive = false;
        bool multiScan = false;        // the first scan leaves a component out, or progressive
        bool supported = false;        // a kind libjpeg decodes: sequential or progressive, 8 bits
        qint64 coefficientBytes = 0;   // what a decode that keeps every coefficient holds for them
        int scans = 0;                 // the scans in the bytes, up to the end of the picture
    };
    // Null when the bytes hold no frame header before the first scan, or hold a marker libjpeg
    // refuses before it; never reads past the bytes. Bytes between segments, as libjpeg does,
    // are passed over.
    static std::optional<JpegFrame> jpegFrame(const QByteArray &bytes);
    // A GIF's picture as Qt's reader gives it: the whole screen the frames are drawn on (a side the
    // screen does not give reaches as far as the first frame), and whether the first frame keeps a copy of what
    // it covers to put it back afterwards. Null when no frame is found.
    struct GifStart
    {
        QSize canvas;
        bool restoresPrevious = false;
    };
    static std::optional<GifStart> gifStart(const QByteArray &bytes);
    // Whether a PNG stores its picture in passes; null when the bytes do not start as a PNG.
    static std::optional<bool> pngInterlaced(const QByteArray &bytes);

    // The cost of decoding bytes in format (as the image reader names it) whose picture is stored at
    // stored; decodedFormat is what the reader says it gives (Format_Invalid: not known), and turned
    // whether the picture is turned a quarter round after decoding (a copy of the result).
    static PictureCost of(const QByteArray &bytes, const QByteArray &format, const QSize &stored,
                          QImage::Format decodedFormat, bool turned);

    Decoder decoder() const { return m_decoder; }
    // The size of the picture the decoder gives before it is reduced, which for a GIF may differ
    // from what its reader says.
    QSize stored() const { return m_stored; }
    // Why a Refused decoder is, for the log.
    QString refusal() const;
    // What decoding to size holds at its highest, in bytes.
    qint64 peak(const QSize &size) const;
    // The size to ask the decoder for: wanted itself when its decode is within the bound, else the
    // largest size below it whose decode is; empty when no size is.
    QSize sizeWithin(const QSize &wanted) const;

    // The size of the same shape nearest to size that has at most pixels.
    static QSize withinPixels(const QSize &size, qint64 pixels);

    // A JPEG decoder's reduction for a picture of size: the fewest eighths of the stored picture
    // that cover it (8: not reduced).
    int eighthsCovering(const QSize &size) const;

private:
    static PictureCost refused(const char *why);
    qint64 jpegPeak(const QSize &size) const;
    QSize reducedBy(int eighths) const;

    Decoder m_decoder = Decoder::Whole;
    QSize m_stored;
    qint64 m_fixed = 0;          // held whatever the size asked for
    qint64 m_perStored = 4;      // bytes a stored pixel takes once decoded
    bool m_copiedTo32 = false;   // the result is copied to 32 bits: to be scaled, or to be shown
    const char *m_refusal = nullptr;
    bool m_turned = false;
};
