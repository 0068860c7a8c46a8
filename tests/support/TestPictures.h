#pragma once

#include "support/FakeHttpServer.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QPixmap>

#include <png.h>
#include <cstdio>
#include <jpeglib.h>
#include <zlib.h>

#include <algorithm>
#include <functional>
#include <unordered_map>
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

// A picture written by Qt's writer for format, progressive where the format has such a kind (JPEG).
inline QByteArray written(const QImage &image, const char *format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.setQuality(50);
    return writer.write(image) ? bytes : QByteArray();
}

// A GIF of one colour of any size in a few kilobytes: Qt writes no GIF, so this is the least of one
// (a two-colour table and the pixels compressed as LZW, sent in blocks of 255 bytes). A frame that
// restores the previous picture when it goes makes Qt's reader keep a second picture of the screen;
// one with a transparent colour (not the one drawn) comes with alpha.
inline QByteArray gifOfOneColour(const QSize &size, bool restoresPrevious = false, bool transparent = false)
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
    if (restoresPrevious || transparent) {
        // The graphic control: disposal 3 restores the previous; colour 1 is transparent.
        out.append("\x21\xF9\x04", 3);
        out.append(char((restoresPrevious ? 0x0C : 0) | (transparent ? 0x01 : 0)));
        out.append("\x00\x00\x01\x00", 4);
    }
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

// A BMP of one colour stored as runs of 8-bit palette pixels, so that any size is a small file.
inline QByteArray bmpOfOneColour(const QSize &size)
{
    QByteArray pixels;
    for (int y = 0; y < size.height(); ++y) {
        for (int left = size.width(); left > 0; left -= 255) {
            pixels.append(char(std::min(left, 255)));
            pixels.append(char(0));
        }
        pixels.append("\0\0", 2);                // end of the row
    }
    pixels.append("\0\1", 2);                    // end of the picture
    QByteArray out;
    const auto put = [&out](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.append(char((value >> (8 * i)) & 0xff));
    };
    const quint32 start = 14 + 40 + 4;
    out.append("BM");
    put(start + quint32(pixels.size()), 4);
    put(0, 4);
    put(start, 4);
    put(40, 4);
    put(quint32(size.width()), 4);
    put(quint32(size.height()), 4);
    put(1, 2);
    put(8, 2);
    put(1, 4);                                   // runs of 8-bit pixels
    put(quint32(pixels.size()), 4);
    put(2835, 4);
    put(2835, 4);
    put(1, 4);                                   // one colour in the table
    put(0, 4);
    out.append("\xA0\x90\x30\x00", 4);
    return out + pixels;
}

// A TIFF of one colour stored as one strip of 8-bit RGB, compressed with Deflate: the whole picture
// in a file of kilobytes, which libtiff reads as one piece.
inline QByteArray tiffOneStrip(const QSize &size)
{
    QByteArray compressed;
    z_stream stream{};
    deflateInit(&stream, 9);
    const QByteArray row(size.width() * 3, char(0x70));
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (int y = 0; y < size.height(); ++y) {
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(row.constData()));
        stream.avail_in = uInt(row.size());
        const int flush = y + 1 == size.height() ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef *>(chunk.data());
            stream.avail_out = uInt(chunk.size());
            deflate(&stream, flush);
            compressed.append(chunk.constData(), chunk.size() - qsizetype(stream.avail_out));
        } while (stream.avail_out == 0 || (flush == Z_FINISH && stream.avail_in > 0));
    }
    deflateEnd(&stream);

    QByteArray out("II*\0", 4);
    const auto put = [&out](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.append(char((value >> (8 * i)) & 0xff));
    };
    constexpr int entries = 10;
    const quint32 bitsAt = 8 + 2 + entries * 12 + 4;
    const quint32 dataAt = bitsAt + 6;
    put(8, 4);
    put(entries, 2);
    const auto entry = [&put](quint32 tag, quint32 type, quint32 count, quint32 value) {
        put(tag, 2);
        put(type, 2);
        put(count, 4);
        put(value, 4);
    };
    entry(256, 4, 1, quint32(size.width()));
    entry(257, 4, 1, quint32(size.height()));
    entry(258, 3, 3, bitsAt);                    // 8 bits a sample, at bitsAt
    entry(259, 3, 1, 8);                         // Deflate
    entry(262, 3, 1, 2);                         // RGB
    entry(273, 4, 1, dataAt);
    entry(277, 3, 1, 3);
    entry(278, 4, 1, quint32(size.height()));    // one strip
    entry(279, 4, 1, quint32(compressed.size()));
    entry(284, 3, 1, 1);
    put(0, 4);
    put(8, 2);
    put(8, 2);
    put(8, 2);
    return out + compressed;
}

// Where the data of the scan whose marker is at scan ends: at the next marker that is not a restart.
inline qsizetype jpegScanEnd(const QByteArray &jpeg, qsizetype scan)
{
    qsizetype at = scan + 2 + ((uchar(jpeg[scan + 2]) << 8) | uchar(jpeg[scan + 3]));
    for (; at + 1 < jpeg.size(); ++at) {
        const uchar next = uchar(jpeg[at + 1]);
        if (uchar(jpeg[at]) == 0xFF && next != 0x00 && next != 0xFF && (next < 0xD0 || next > 0xD7))
            return at;
    }
    return jpeg.size();
}

// A progressive JPEG whose second scan, with the tables that come before it, is repeated times more:
// libjpeg only warns of the order and decodes every one.
inline QByteArray jpegWithScanRepeated(const QByteArray &progressive, int times)
{
    const qsizetype first = progressive.indexOf("\xFF\xDA");
    const qsizetype second = first < 0 ? -1 : progressive.indexOf("\xFF\xDA", first + 2);
    if (second < 0)
        return {};
    const qsizetype from = jpegScanEnd(progressive, first);
    const qsizetype to = jpegScanEnd(progressive, second);
    return progressive.left(to) + progressive.mid(from, to - from).repeated(times) + progressive.mid(to);
}

// A CMYK JPEG as libjpeg writes it, with the marker of Adobe's kind: a square in four quarters of the
// colours given, each as the four inks.
inline QByteArray jpegCmyk(const QSize &size, const QList<QColor> &quarters)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long length = 0;
    jpeg_mem_dest(&info, &buffer, &length);
    info.image_width = JDIMENSION(size.width());
    info.image_height = JDIMENSION(size.height());
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(size_t(size.width()) * 4);
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < size.width(); ++x) {
            const QColor colour = quarters.value((y * 2 / size.height()) * 2 + x * 2 / size.width()).toCmyk();
            // Stored as Adobe's writers store it: each ink inverted.
            row[size_t(x) * 4 + 0] = uchar(255 - colour.cyan());
            row[size_t(x) * 4 + 1] = uchar(255 - colour.magenta());
            row[size_t(x) * 4 + 2] = uchar(255 - colour.yellow());
            row[size_t(x) * 4 + 3] = uchar(255 - colour.black());
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char *>(buffer), qsizetype(length));
    free(buffer);
    return bytes;
}

// A JPEG with two stray bytes (FF 00) after its frame header, which libjpeg passes over.
inline QByteArray jpegWithStrayBytes(const QByteArray &jpeg)
{
    const qsizetype frame = std::max(jpeg.indexOf("\xFF\xC0"), jpeg.indexOf("\xFF\xC2"));
    if (frame < 0)
        return {};
    const int length = (uchar(jpeg[frame + 2]) << 8) | uchar(jpeg[frame + 3]);
    QByteArray out = jpeg;
    out.insert(frame + 2 + length, QByteArray("\xFF\x00", 2));
    return out;
}

// A JPEG whose frame header says it is of size, whatever its scans hold.
inline QByteArray jpegClaiming(QByteArray jpeg, const QSize &size)
{
    const qsizetype frame = std::max(jpeg.indexOf("\xFF\xC0"), jpeg.indexOf("\xFF\xC2"));
    if (frame < 0)
        return {};
    const char sides[4] = {char(size.height() >> 8), char(size.height() & 0xff), char(size.width() >> 8), char(size.width() & 0xff)};
    jpeg.replace(frame + 5, 4, QByteArray(sides, 4));
    return jpeg;
}

inline QPixmap solid(const QColor &color, const QSize &size = QSize(10, 10))
{
    QPixmap pixmap(size);
    pixmap.fill(color);
    return pixmap;
}

} // namespace TestPictures
