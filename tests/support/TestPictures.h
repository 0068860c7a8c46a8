#pragma once

#include "support/FakeHttpServer.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPixmap>

#include <png.h>

#include <functional>
#include <vector>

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

// A PNG written a row at a time, so that a picture of any size costs the test only its file. fill
// writes row y in libpng's layout for the colour type and depth (16-bit samples most significant
// byte first); an interlaced picture asks for every row once per pass.
inline QByteArray pngByRows(const QSize &size, int colorType, int bitDepth, bool interlaced,
                            const std::function<void(int y, unsigned char *row)> &fill)
{
    QByteArray bytes;
    png_structp png = png_create_write_struct(
        PNG_LIBPNG_VER_STRING, nullptr, [](png_structp, png_const_charp message) { qFatal("test PNG: %s", message); },
        [](png_structp, png_const_charp) {});
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &bytes,
        [](png_structp writer, png_bytep data, size_t length) {
            static_cast<QByteArray *>(png_get_io_ptr(writer))->append(reinterpret_cast<const char *>(data), qsizetype(length));
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(size.width()), png_uint_32(size.height()), bitDepth, colorType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int passes = png_set_interlace_handling(png);
    std::vector<unsigned char> row(png_get_rowbytes(png, info));
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < size.height(); ++y) {
            fill(y, row.data());
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

inline QPixmap solid(const QColor &color, const QSize &size = QSize(10, 10))
{
    QPixmap pixmap(size);
    pixmap.fill(color);
    return pixmap;
}

} // namespace TestPictures
