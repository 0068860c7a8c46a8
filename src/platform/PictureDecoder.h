#pragma once

#include "platform/DecodeDeadline.h"
#include "platform/PictureCost.h"

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QSize>
#include <QString>

// Decodes pictures from servers, other users and files. A small file can decode huge (a 100 KB
// picture of 5000 x 5000 is 100 MB of pixels), so a picture's size is read before it is decoded, and
// it is decoded no larger than it will be shown: a caller that names the size it shows the picture at
// gets it just large enough to cover that size, and no picture is decoded to more than
// kMaxDecodedPixels. What the decoder holds on its way depends on the encoding as much as on the size
// (PictureCost): a picture is decoded only to a size whose decode stays within
// PictureCost::kMaxDecodeBytes, and one that no size can be decoded within fails. A decode that can
// stop part-way stops at its deadline (DecodeDeadline).
//
// The result is in 32-bit pixels, so that a pixmap made from it (moved in) takes it as it is.
class PictureDecoder
{
public:
    // The most pixels a picture is decoded to: a phone camera's photo (12 megapixels) fits whole.
    static constexpr qint64 kMaxDecodedPixels = 4096 * 4096;

    // What decoding a picture will take, read from its header: the size it is decoded to and what the
    // decode holds at its highest. Cheap beside the decode, so a caller can wait for room before it.
    class Plan
    {
    public:
        bool isRefused() const { return m_size.isEmpty(); }
        QSize size() const { return m_size; }
        // What the decode holds at its highest; 0 when it is refused (nothing is decoded).
        qint64 peak() const { return m_peak; }

    private:
        friend class PictureDecoder;
        QSize m_size;
        qint64 m_peak = 0;
        QSize m_stored;
        QByteArray m_format;
        PictureCost::Decoder m_decoder = PictureCost::Decoder::Refused;
        QImageIOHandler::Transformations m_turn;
        int m_jpegEighths = 8;
        QString m_refusal;
    };

    // The plan for a picture in bytes shown at shown (empty: not known), turned as its orientation tag
    // says: its own size, or less, but never less than covers shown, and never more than
    // kMaxDecodedPixels, unless the decode would hold more than the bound at that size (it is then
    // decoded smaller than it would cover). Refused when the bytes are no picture, or one that cannot
    // be decoded within the bound at any size.
    static Plan plan(const QByteArray &bytes, const QSize &shown = QSize());
    // The picture as planned; null (with the reason in the log) when the plan is refused, the bytes
    // are damaged, or the decode gave up at its deadline.
    static QImage decode(const QByteArray &bytes, const Plan &plan, const DecodeDeadline &deadline);
    // Both at once, with a deadline from now.
    static QImage decode(const QByteArray &bytes, const QSize &shown = QSize());
    // The same for a picture in a file.
    static QImage decodeFile(const QString &path, const QSize &shown = QSize());
};
