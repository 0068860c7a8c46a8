#pragma once

#include "support/FakeHttpServer.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPixmap>

// Small real pictures for tests of the image loader and the views that show remote pictures.
namespace TestPictures {

// An opaque picture of one colour in a file format ("JPEG", "PNG"); empty if it cannot be written.
inline QByteArray encoded(const QColor &color, const QSize &size, const char *format, int quality = -1)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, quality))
        return {};
    return bytes;
}

inline QByteArray png(const QColor &color, const QSize &size = QSize(10, 10))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A reply served as a PNG picture, whatever the bytes are.
inline FakeReply reply(const QByteArray &bytes)
{
    FakeReply answer;
    answer.contentType = "image/png";
    answer.body = bytes;
    return answer;
}

inline FakeReply reply(const QColor &color)
{
    return reply(png(color));
}

inline QPixmap solid(const QColor &color, const QSize &size = QSize(10, 10))
{
    QPixmap pixmap(size);
    pixmap.fill(color);
    return pixmap;
}

} // namespace TestPictures
