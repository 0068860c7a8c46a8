#include "platform/PictureDecoder.h"

#include "platform/Logging.h"
#include "platform/JpegReader.h"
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
    QImage image = reader.read();
    if (image.isNull())
        qCInfo(lcNet).noquote() << "picture of" << stored << "not decoded:" << reader.errorString();
    return image;
}

// A PNG past this is not read at all: a row at a time, a second or more goes to every few hundred
// megapixels of a worker's time, and no picture people send each other comes near it.
constexpr qint64 kMaxPngRowPixels = 16 * PictureDecoder::kMaxDecodedPixels;

// Every kind of PNG is read here rather than by Qt's reader, which holds 16-bit pictures at 64 bits
// a pixel and scales a copy of the whole picture.
QImage readPng(const QByteArray &bytes, const QSize &stored, const QSize &size, const DecodeDeadline &deadline)
{
    PngRowReader png(bytes);
    QImage image = png.size() == stored ? png.read(size, deadline) : QImage();
    if (image.isNull())
        qCInfo(lcNet).noquote() << "picture of" << stored << "not decoded:" << png.errorString();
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

// A pixmap holds 32-bit pixels: a picture of other pixels is copied to them here, where the copy is
// counted, and not when a pixmap is made of it.
QImage in32Bits(QImage image)
{
    if (image.isNull() || image.depth() == 32)
        return image;
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return image;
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

PictureDecoder::Plan PictureDecoder::plan(const QByteArray &bytes, const QSize &shown)
{
    Plan plan;
    // Nothing to decode (no cached file) is no news.
    if (bytes.isEmpty())
        return plan;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Phone photos are stored sideways with an orientation tag and are shown the way they were
    // taken; the turn waits until the picture is reduced, which the reader's own would not.
    reader.setAutoTransform(false);
    const QSize said = reader.size();
    plan.m_format = reader.format();
    if (!said.isValid()) {
        plan.m_refusal = QStringLiteral("picture not decoded: its size is not known before it is decoded, format %1")
                             .arg(QLatin1String(plan.m_format));
        return plan;
    }
    plan.m_turn = reader.transformation();
    const bool quarterTurn = plan.m_turn & QImageIOHandler::TransformationRotate90;
    const PictureCost cost = PictureCost::of(bytes, plan.m_format, said, reader.imageFormat(), quarterTurn);
    const QSize stored = cost.stored();
    plan.m_stored = stored;
    plan.m_decoder = cost.decoder();
    if (cost.decoder() == PictureCost::Decoder::Refused) {
        plan.m_refusal = QStringLiteral("picture of %1x%2 not decoded: %3").arg(said.width()).arg(said.height()).arg(cost.refusal());
        return plan;
    }

    QSize wanted = stored;
    if (!shown.isEmpty()) {
        // The tag turns the stored picture a quarter round: the size it is shown at turns with it.
        const QSize box = quarterTurn ? shown.transposed() : shown;
        const QSize cover = stored.scaled(box, Qt::KeepAspectRatioByExpanding);
        if (cover.width() < stored.width())
            wanted = cover;
    }
    wanted = PictureCost::withinPixels(wanted, kMaxDecodedPixels);
    const bool png = cost.decoder() == PictureCost::Decoder::PngRows || cost.decoder() == PictureCost::Decoder::PngWhole;
    if (png && pixelsOf(stored) > kMaxPngRowPixels) {
        plan.m_refusal = QStringLiteral("picture of %1x%2 not decoded: far larger than any picture shown").arg(stored.width()).arg(stored.height());
        return plan;
    }
    const QSize size = cost.sizeWithin(wanted);
    if (size.isEmpty()) {
        plan.m_refusal = QStringLiteral("picture of %1x%2 not decoded: its %3 decode would hold %4 MiB at the least, past the bound")
                             .arg(stored.width()).arg(stored.height()).arg(QLatin1String(plan.m_format))
                             .arg(cost.peak(QSize(1, 1)) / (1024 * 1024));
        return plan;
    }
    plan.m_size = size;
    plan.m_peak = cost.peak(size);
    plan.m_jpegEighths = cost.eighthsCovering(size);
    return plan;
}

QImage PictureDecoder::decode(const QByteArray &bytes, const Plan &plan, const DecodeDeadline &deadline)
{
    if (plan.isRefused()) {
        if (!plan.m_refusal.isEmpty())
            qCInfo(lcNet).noquote() << plan.m_refusal;
        return {};
    }
    const QSize stored = plan.m_stored;
    const QSize size = plan.m_size;
    QImage image;
    switch (plan.m_decoder) {
    case PictureCost::Decoder::PngRows:
    case PictureCost::Decoder::PngWhole:
        image = readPng(bytes, stored, size, deadline);
        break;
    case PictureCost::Decoder::JpegScans:
    case PictureCost::Decoder::JpegCoefficients: {
        // libjpeg reduces by eighths while it decodes.
        JpegReader jpeg(bytes);
        image = jpeg.read(plan.m_jpegEighths, deadline);
        if (image.isNull())
            qCInfo(lcNet).noquote() << "picture of" << stored << "not decoded:" << jpeg.errorString();
        image = scaledTo(std::move(image), size);
        break;
    }
    case PictureCost::Decoder::Drawing:
    case PictureCost::Decoder::Whole: {
        {
            QBuffer buffer;
            buffer.setData(bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, plan.m_format);
            reader.setAutoTransform(false);
            // A drawing is drawn at the size asked for; the rest are decoded whole, then scaled.
            if (plan.m_decoder == PictureCost::Decoder::Drawing && size != stored)
                reader.setScaledSize(size);
            image = readOrSay(reader, stored);
        }
        // Only now, with the reader gone: some keep the picture they gave (GIF's, for the next
        // frame), and premultiplying alpha would then copy it instead of changing it in place.
        image = scaledTo(std::move(image), size);
        break;
    }
    case PictureCost::Decoder::Refused:
        break;
    }
    return oriented(in32Bits(std::move(image)), plan.m_turn);
}

QImage PictureDecoder::decode(const QByteArray &bytes, const QSize &shown)
{
    return decode(bytes, plan(bytes, shown), DecodeDeadline::fromNow());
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

