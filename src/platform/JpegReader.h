#pragma once

#include "platform/DecodeDeadline.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <vector>

struct jpeg_decompress_struct;

// Decodes a JPEG with libjpeg into 32-bit pixels (grey and CMYK pictures as well, so that a pixmap
// takes the result as it is), reduced by eighths while it decodes. It gives up part-way, between rows
// and between scans, when its deadline is reached or when the picture has more scans than
// PictureCost::kMaxJpegScans; libjpeg itself holds no more than PictureCost::kMaxDecodeBytes.
class JpegReader
{
public:
    explicit JpegReader(const QByteArray &bytes);

    // The picture reduced to eighths / 8 of its size (1 to 8), rounded up as libjpeg rounds. Null
    // when the bytes are damaged, or the decode gave up: errorString() says why.
    QImage read(int eighths, const DecodeDeadline &deadline);
    QString errorString() const { return QString::fromLatin1(m_error); }

    // What libjpeg's error and progress handlers work with.
    struct Failure;

private:
    bool decode(jpeg_decompress_struct &info, Failure &failure, int eighths, QImage &image);

    QByteArray m_bytes;
    std::vector<unsigned char> m_cmykRow;
    // libjpeg's message, kept in place: its error handler leaves by a long jump.
    char m_error[200] = {};
};
