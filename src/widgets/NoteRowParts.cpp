/*
 * Measures note text and places the picture grid, and NotePictures then shows pictures at those
 * places with a fixed set of image views per row. Row heights come from textHeight and
 * pictureRows, and drawing from pictureRects through pixelRect, so both use the same numbers.
 */
#include "widgets/NoteRowParts.h"

#include "core/FaceText.h"
#include "platform/RemoteImageView.h"
#include "widgets/BaseButton.h"

#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace NoteRowParts {

double textHeight(const QString &text, int points, double width)
{
    // Reused: making the metrics for every note would cost more than the measuring itself.
    static QHash<int, std::shared_ptr<QFontMetricsF>> metrics;
    // One metrics object per point size, made on first use of that size and kept for the process.
    std::shared_ptr<QFontMetricsF> &entry = metrics[points];
    if (!entry)
        entry = std::make_shared<QFontMetricsF>(FaceText::systemFont(points));
    // The height is practically unbounded, so only the width decides where lines wrap.
    const QRectF room(0, 0, width, std::numeric_limits<int>::max() / 2);
    return entry->boundingRect(room, Qt::TextWordWrap, text).height();
}

QList<QRectF> pictureRects(int count, double left, double top)
{
    QList<QRectF> out;
    const int shown = std::clamp(count, 0, kMaxPictures);
    // Counts are cut to at most nine places. Example: i = 4 is column 1, row 1, so (left + 55, top
    // + 55).
    for (int i = 0; i < shown; ++i)
        out.append(QRectF(left + kPicturePitch * (i % kPicturesPerRow), top + kPicturePitch * (i / kPicturesPerRow),
                          kPictureSize, kPictureSize));
    return out;
}

int pictureRows(int count)
{
    const int shown = std::clamp(count, 0, kMaxPictures);
    // Rounds up: four pictures take (4 + 2) / 3 = 2 rows.
    return (shown + kPicturesPerRow - 1) / kPicturesPerRow;
}

QString thumbnailUrl(const QString &url)
{
    return url + QStringLiteral("_z100x100");
}

QRect pixelRect(const QRectF &rect)
{
    // The height rounds up rather than to nearest, so 20.2 becomes 21 and a text's last line isn't
    // cut.
    return QRect(int(std::lround(rect.x())), int(std::lround(rect.y())), int(std::lround(rect.width())),
                 int(std::ceil(rect.height())));
}

} // namespace NoteRowParts

NotePictures::NotePictures(QWidget *row, const QString &signalClass, const QString &signalName)
{
    const int side = int(NoteRowParts::kPictureSize);
    // All nine views are made hidden up front; show() only places and fills them.
    for (int i = 0; i < NoteRowParts::kMaxPictures; ++i) {
        auto *photo = new RemoteImageView(row);
        photo->setContentMode(RemoteImageView::ContentMode::AspectFill);
        photo->setClipsToBounds(true);
        auto *tap = new BaseButton(photo);
        tap->setGeometry(0, 0, side, side);
        tap->setAccessibleName(QStringLiteral("查看图片%1").arg(i + 1));
        tap->setSignal(signalClass, signalName, i);
        photo->hide();
        m_views.append(photo);
    }
}

void NotePictures::show(const RecordList &pics, const QList<QRectF> &places)
{
    for (int i = 0; i < m_views.size(); ++i) {
        RemoteImageView *photo = m_views.at(i);
        if (i >= places.size() || i >= pics.size()) {
            photo->hide();
            continue;
        }
        photo->setGeometry(NoteRowParts::pixelRect(places.at(i)));
        photo->setImageUrl(NoteRowParts::thumbnailUrl(pics.at(i).text(QStringLiteral("url"))),
                           QStringLiteral("default_img"));
        photo->show();
    }
}
