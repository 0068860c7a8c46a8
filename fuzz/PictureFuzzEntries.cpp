#include "PictureFuzzEntries.h"

#include "platform/PictureCost.h"
#include "platform/PictureDecoder.h"
#include "support/HeapPeak.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <cstdio>

namespace PictureFuzz {

namespace {

// The input is not copied, so a read past its end lands outside the fuzzer's buffer.
QByteArray pictureView(const std::uint8_t *data, std::size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace

void loadReaders()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    for (const char *format : {"JPEG", "PNG", "GIF", "TIFF", "WEBP", "BMP", "ICO", "PBM"}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, format).write(image);
        PictureDecoder::decode(bytes, QSize(4, 4));
    }
    // Qt writes no GIF: the least of one, eight pixels square.
    static const char gif[] = "GIF89a\x08\0\x08\0\x80\0\0\0\0\0\xFF\xFF\xFF,\0\0\0\0\x08\0\x08\0\0\x02\x01\x2C\0;";
    PictureDecoder::decode(QByteArray(gif, sizeof gif - 1), QSize(4, 4));
}

bool decodePicture(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return true;
    const QSize shown = data[0] == 0 ? QSize() : QSize(data[0], data[0]);
    const QByteArray bytes = pictureView(data + 1, size - 1);
    const long long before = HeapPeak::reset();
    const PictureDecoder::Plan plan = PictureDecoder::plan(bytes, shown);
    const QImage image = PictureDecoder::decode(bytes, plan, DecodeDeadline::fromNow());
    const long long peak = HeapPeak::bytesSince(before);
    if (HeapPeak::counting && peak > PictureCost::kMaxDecodeBytes) {
        std::fprintf(stderr, "a decode held %.1f MiB, planned %.1f MiB\n", double(peak) / (1024 * 1024),
                     double(plan.peak()) / (1024 * 1024));
        return false;
    }
    if (image.isNull())
        return true;
    // What a pixmap takes as it is, no larger than planned (a quarter turn turns it).
    const QSize planned = plan.size();
    return image.depth() == 32 && (image.size() == planned || image.size() == planned.transposed())
           && qint64(image.width()) * image.height() <= PictureDecoder::kMaxDecodedPixels;
}

} // namespace PictureFuzz
