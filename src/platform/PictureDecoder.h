#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Decodes pictures from servers, other users and files. A small file can decode huge (a 100 KB
// picture of 5000 x 5000 is 100 MB of pixels), so a picture's size is read before it is decoded, and
// it is decoded no larger than it will be shown: a caller that names the size it shows the picture at
// gets it just large enough to cover that size, and no picture is decoded to more than
// kMaxDecodedPixels. What the decoder holds on its way depends on the encoding as much as on the size
// (PictureCost): a picture is decoded only to a size whose decode stays within
// PictureCost::kMaxDecodeBytes, and one that no size can be decoded within fails.
class PictureDecoder
{
public:
    // The most pixels a picture is decoded to: a phone camera's photo (12 megapixels) fits whole.
    static constexpr qint64 kMaxDecodedPixels = 4096 * 4096;

    // The picture in bytes for one shown at shown (empty: not known), turned as its orientation tag
    // says: its own size, or less, but never less than covers shown, and never more than
    // kMaxDecodedPixels, unless the decode would hold more than the bound at that size (it is then
    // decoded smaller than it would cover). Null when the bytes are no picture, or one that cannot
    // be decoded within the bound at any size.
    static QImage decode(const QByteArray &bytes, const QSize &shown = QSize());
    // The same for a picture in a file.
    static QImage decodeFile(const QString &path, const QSize &shown = QSize());
};
