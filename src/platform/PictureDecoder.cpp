#include "platform/PictureDecoder.h"

#include "platform/Logging.h"
#include "platform/PictureCost.h"
#include "platform/PngRowReader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTransform>

namespace {

qint64 pixelsOf(const QSize &size)
{
    return qint64(size.width()) * size.height();
}

// The picture the reader gives, or a null one with the reason in the log.
QImage readOrSay(QImageReader &reader, const QSize &stored)
{
    const QImage image = reader.read();
    if (image.isNull())
        qCInfo(lcNet) << "picture of" << stored << "not decoded:" << reader.errorString();
    return image;
}

// A PNG past this is not read at all: a row at a time, a second or more goes to every few hundred
// megapixels of a worker's time, and no picture people send each other comes near it.
constexpr qint64 kMaxPngRowPixels = 16 * PictureDecoder::kMaxDecodedPixels;

// Every kind of PNG is read here rather than by Qt's reader, which holds 16-bit pictures at 64 bits
// a pixel and scales a copy of the whole picture.
QImage readPng(const QByteArray &bytes, const QSize &stored, const QSize &size)
{
    PngRowReader png(bytes);
    QImage image = png.size() == stored ? png.read(size) : QImage();
    if (image.isNull())
        qCInfo(lcNet) << "picture of" << stored << "not decoded:" << png.errorString();
    return image;
}

// Scaled smoothly to size. Qt's smooth scaling copies the whole picture to premultiplied pixels
// first unless they are so already: straight alpha is premultiplied in place instead.
QImage scaledTo(QImage image, const QSize &size)
{
    if (image.isNull() || image.size() == size)
        return image;
    switch (image.format()) {
    case QImage::Format_ARGB32:
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
        break;
    case QImage::Format_RGBA8888:
        image.convertTo(QImage::Format_RGBA8888_Premultiplied);
        break;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888_Premultiplied:
        break;
    default:
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    }
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Turned as the orientation tag says, once the picture is no larger than it is shown: mirrored in
// place, a quarter turn is a copy.
QImage oriented(QImage image, QImageIOHandler::Transformations how)
{
    if (image.isNull())
        return image;
    const bool mirror = how & QImageIOHandler::TransformationMirror;
    const bool flip = how & QImageIOHandler::TransformationFlip;
    if (mirror || flip)
        image = std::move(image).mirrored(mirror, flip);
    if (how & QImageIOHandler::TransformationRotate90)
        image = image.transformed(QTransform().rotate(90));
    return image;
}

} // namespace

QImage PictureDecoder::decode(const QByteArray &bytes, const QSize &shown)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Phone photos are stored sideways with an orientation tag and are shown the way they were
    // taken; the turn waits until the picture is reduced, which the reader's own would not.
    reader.setAutoTransform(false);
    const QSize stored = reader.size();
    const QByteArray format = reader.format();
    if (!stored.isValid()) {
        qCInfo(lcNet) << "picture not decoded: its size is not known before it is decoded, format" << format;
        return {};
    }
    const QImageIOHandler::Transformations turn = reader.transformation();
    const bool quarterTurn = turn & QImageIOHandler::TransformationRotate90;

    QSize wanted = stored;
    if (!shown.isEmpty()) {
        // The tag turns the stored picture a quarter round: the size it is shown at turns with it.
        const QSize box = quarterTurn ? shown.transposed() : shown;
        const QSize cover = stored.scaled(box, Qt::KeepAspectRatioByExpanding);
        if (cover.width() < stored.width())
            wanted = cover;
    }
    wanted = PictureCost::withinPixels(wanted, kMaxDecodedPixels);
    const PictureCost cost = PictureCost::of(bytes, format, stored, reader.imageFormat(), quarterTurn);
    const bool png = cost.decoder() == PictureCost::Decoder::PngRows || cost.decoder() == PictureCost::Decoder::PngWhole;
    if (png && pixelsOf(stored) > kMaxPngRowPixels) {
        qCInfo(lcNet) << "picture of" << stored << "not decoded: far larger than any picture shown";
        return {};
    }
    const QSize size = cost.sizeWithin(wanted);
    if (size.isEmpty()) {
        qCInfo(lcNet).nospace() << "picture of " << stored << " not decoded: its " << format << " decode would hold "
                                << cost.peak(QSize(1, 1)) / (1024 * 1024) << " MiB at the least, past the bound";
        return {};
    }
    QImage image;
    if (png) {
        image = readPng(bytes, stored, size);
    } else if (cost.decoder() == PictureCost::Decoder::Whole) {
        image = scaledTo(readOrSay(reader, stored), size);
    } else {
        // libjpeg reduces while it decodes, and a drawing is drawn at the size asked for.
        if (size != stored)
            reader.setScaledSize(size);
        image = readOrSay(reader, stored);
    }
    return oriented(std::move(image), turn);
}

QImage PictureDecoder::decodeFile(const QString &path, const QSize &shown)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCInfo(lcNet) << "picture file not read:" << file.errorString();
        return {};
    }
    // No picture decoded within the bound is stored in a file larger than the bound.
    if (file.size() > PictureCost::kMaxDecodeBytes) {
        qCInfo(lcNet) << "picture file of" << file.size() << "bytes not decoded: larger than any decoded within the bound";
        return {};
    }
    return decode(file.readAll(), shown);
}

