/*
 * Splits comment text into plain runs and face tokens, measures how tall those pieces are when
 * laid out at a width, and formats time texts and images. The splitter and the measurer each have
 * overloads that use the shared face table. The measurer's font widths live in a Measure made on
 * first use and kept for the instance's life. The shared instance is made once and never deleted.
 */
#include "core/DataUtils.h"

#include "core/FaceTable.h"
#include "core/FaceText.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QPainter>

#include <cmath>

class DataUtils::Measure
{
public:
    FaceText::Widths widths{FaceText::systemFont(kMeasureFontSize)};
};

DataUtils::DataUtils() = default;
DataUtils::~DataUtils() = default;

DataUtils *DataUtils::sharedInstance()
{
    static DataUtils *instance = new DataUtils();
    return instance;
}

QStringList DataUtils::getMessageArray(const QString &text) const
{
    return getMessageArray(text, FaceTable::shared());
}

QStringList DataUtils::getMessageArray(const QString &text, const FaceTable &faces) const
{
    QStringList list;
    getMessageRange(text, list, faces);
    return list;
}

void DataUtils::getMessageRange(const QString &text, QStringList &list) const
{
    getMessageRange(text, list, FaceTable::shared());
}

void DataUtils::getMessageRange(const QString &text, QStringList &list, const FaceTable &faces)
{
    // A loop over the text rather than a call per piece: a comment full of "[" must neither run
    // deep nor take long, and every pass consumes at least one character.
    const QStringView all(text);
    qsizetype pos = 0;
    while (pos < all.size()) {
        // Text before the next "[" becomes one plain piece.
        const qsizetype open = all.indexOf(u'[', pos);
        if (open < 0) {
            list.append(all.mid(pos).toString());
            return;
        }
        if (open > pos)
            list.append(all.mid(pos, open - pos).toString());
        const QStringView rest = all.mid(open);
        // A "[" with three or fewer characters left, as in "x[ab", goes out whole ("x", "[ab") and
        // ends the split.
        if (rest.size() <= 3) {
            list.append(rest.toString());
            return;
        }
        const QString token = faces.tokenAtStart(rest);
        // An unknown bracket becomes a lone "[" piece and the scan resumes after it, so
        // "[foo[smile]" yields "[", "foo" and then the next token.
        if (token.isEmpty()) {
            list.append(QStringLiteral("["));
            pos = open + 1;
        } else {
            list.append(token);
            pos = open + token.size();
        }
    }
}

double DataUtils::getContentSize(const QStringList &segments, double width) const
{
    return getContentSize(segments, width, FaceTable::shared());
}

double DataUtils::getContentSize(const QStringList &segments, double width, const FaceTable &faces) const
{
    // Made lazily, so the font widths are only built when something is first measured.
    if (!m_measure)
        m_measure = std::make_unique<Measure>();
    // The wrap limit is the width less one face, so a face or character placed just before the
    // limit still fits.
    FaceText::CommentLine line(width - kFaceSize);
    for (const QString &segment : segments) {
        // Here a face needs only to be in the table. The view also needs its image file, so the
        // two can measure the same text differently.
        if (FaceText::isBracketed(segment) && faces.contains(segment)) {
            line.place(kFaceSize);
            continue;
        }
        const QStringView text(segment);
        for (qsizetype pos = 0; pos < text.size();) {
            const qsizetype length = FaceText::characterLength(text, pos);
            line.place(m_measure->widths.width(text.mid(pos, length)));
            pos += length;
        }
    }
    // The height is the row count times kLineHeight.
    return double(kLineHeight) * line.lines();
}

QString DataUtils::getMessageTime(const QString &time)
{
    if (time.isEmpty())
        return {};
    // The first 14 characters are the date and the minutes ("yyyyMMdd HH:mm"), so any seconds are
    // ignored.
    const QDateTime then = QDateTime::fromString(time.left(14), QStringLiteral("yyyyMMdd HH:mm"));
    if (!then.isValid())
        return QStringLiteral("刚刚");
    // The absolute gap makes a future time read the same as a past one. For example, 90061 s gives
    // "1天前", 5400 s gives "1小时前", 150 s gives "2分钟前", and under 60 s gives "刚刚".
    const qint64 seconds = std::llabs(then.secsTo(Clock::now()));
    const qint64 days = seconds / 86400;
    if (days >= 1)
        return QStringLiteral("%1天前").arg(days);
    const qint64 hours = seconds / 3600 - 24 * days;
    if (hours >= 1)
        return QStringLiteral("%1小时前").arg(hours);
    const qint64 minutes = seconds / 60 - 1440 * days - 60 * hours;
    if (minutes >= 1)
        return QStringLiteral("%1分钟前").arg(minutes);
    return QStringLiteral("刚刚");
}

namespace {

QString reformat(const QString &text, const QString &from, const QString &to)
{
    // Empty or unparseable input gives an empty string rather than a wrong date.
    if (text.isEmpty())
        return {};
    const QDateTime read = QDateTime::fromString(text, from);
    return read.isValid() ? read.toString(to) : QString();
}

} // namespace

QString DataUtils::getChatTime(const QString &time)
{
    return reformat(time, QStringLiteral("yyyyMMdd HH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString DataUtils::getFormatTime(const QString &date)
{
    return reformat(date, QStringLiteral("yyyyMMdd"), QStringLiteral("yyyy.MM.dd"));
}

QImage DataUtils::scaleImage(const QImage &image, float scale)
{
    // A NaN scale fails the scale > 0 test and is rejected along with zero, negative and infinite
    // scales.
    if (image.isNull() || !(scale > 0) || !std::isfinite(scale))
        return {};
    // Scaled in device-independent units: a 200 by 100 image at pixel ratio 2 with a scale of 1.5
    // becomes 150 by 75 pixels.
    const QSizeF points = image.deviceIndependentSize() * double(scale);
    const QSize pixels(qRound(points.width()), qRound(points.height()));
    // A size that rounds to zero gives a null image.
    if (pixels.isEmpty())
        return {};
    QImage scaled(pixels, QImage::Format_ARGB32_Premultiplied);
    scaled.fill(Qt::transparent);
    QPainter painter(&scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(pixels)), image, QRectF(image.rect()));
    return scaled;
}

QImage DataUtils::fitForUpload(const QImage &image)
{
    // An image no wider than kUploadWidth, a null one included, is returned as is.
    if (image.width() <= kUploadWidth)
        return image;
    // The height keeps the aspect ratio and is at least 1: an image twice kUploadWidth wide gets
    // half its height.
    const int height = qMax(1, qRound(image.height() * double(kUploadWidth) / image.width()));
    QImage scaled = image.scaled(kUploadWidth, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A pixel ratio of 1 makes the image's size read in plain pixels.
    scaled.setDevicePixelRatio(1);
    return scaled;
}
