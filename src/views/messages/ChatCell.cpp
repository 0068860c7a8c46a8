/*
 * Works out where each part of a chat row goes and paints it, for a list whose rows come from
 * ChatLineModel. The static rectangle helpers need only a ChatRow and give places in row
 * coordinates, so paint moves the painter to the row's corner before using them. Content type 1 is
 * a text in a bubble, 2 a thumbnail in a bubble and 3 a centred notice. Any other type draws only
 * its time and focus frame. Pictures come from the model, which starts loading them when first
 * asked, and a placeholder is drawn until they arrive.
 */
#include "views/messages/ChatCell.h"

#include "core/DataUtils.h"
#include "core/FaceText.h"
#include "platform/ImageStore.h"
#include "platform/StretchablePixmap.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kAvatarSide = 40;
constexpr int kMineAvatarX = 270;
constexpr int kOtherAvatarX = 10;
constexpr int kBubbleGap = 3;
constexpr int kOtherBubbleX = 53;
constexpr QSize kPictureBubble(110, 90);
constexpr int kThumbnailSide = 70;
constexpr int kNoticeFontSize = 12;

int bubbleTop(const ChatRow &row)
{
    // The other side's bubble starts 5 points lower, and a time row above moves everything down by
    // its 30.
    return (row.mine ? 20 : 25) + ChatCell::timeOffset(row);
}

// What of the row shows, in the row's own coordinates: the painter's device is the list's viewport.
QRectF visibleRect(const QPainter &painter, const QStyleOptionViewItem &option)
{
    const QPaintDevice *device = painter.device();
    if (!device)
        return {};
    // The device's full size, shifted by minus the row's corner: a row at y 250 in a 300-high
    // viewport gets a top of -250, so only the row's first 50 points show.
    return QRectF(QPointF(0, 0), QSizeF(device->width(), device->height())).translated(-option.rect.topLeft());
}

} // namespace

ChatCell::ChatCell(ChatLineModel *model, QObject *parent) : QStyledItemDelegate(parent), m_model(model) {}

QRect ChatCell::timeRect(const ChatRow &row)
{
    // Centred in the 320-wide row: 90 + 140 + 90.
    return row.showTime ? QRect(90, 5, 140, 20) : QRect();
}

QRect ChatCell::avatarRect(const ChatRow &row)
{
    if (row.contentType != 1 && row.contentType != 2)
        return {};
    return QRect(row.mine ? kMineAvatarX : kOtherAvatarX, 10 + timeOffset(row), kAvatarSide, kAvatarSide);
}

QRect ChatCell::bubbleRect(const ChatRow &row)
{
    QSize size;
    if (row.contentType == 1)
        size = row.text.size + QSize(35, 20);
    else if (row.contentType == 2)
        size = kPictureBubble;
    else
        return {};
    // The sender's bubble ends 3 points left of its avatar at 270, so a 135-wide bubble starts at
    // 132. The other side's bubble starts at 53, 3 points right of its avatar's edge at 50.
    const int x = row.mine ? kMineAvatarX - kBubbleGap - size.width() : kOtherBubbleX;
    return QRect(QPoint(x, bubbleTop(row)), size);
}

QRect ChatCell::textOrigin(const ChatRow &row)
{
    if (row.contentType != 1)
        return {};
    const QRect bubble = bubbleRect(row);
    // The 35 points added to the text's width are split 10 left and 25 right for the sender, and
    // 20 left and 15 right for the other side.
    return QRect(bubble.topLeft() + QPoint(row.mine ? 10 : 20, 10), row.text.size);
}

QRect ChatCell::thumbnailRect(const ChatRow &row)
{
    if (row.contentType != 2)
        return {};
    const QRect bubble = bubbleRect(row);
    // A 70-point square inside the 110×90 bubble.
    return QRect(bubble.topLeft() + QPoint(row.mine ? 15 : 20, 10), QSize(kThumbnailSide, kThumbnailSide));
}

QRect ChatCell::noticeRect(const ChatRow &row)
{
    if (row.contentType != 3)
        return {};
    const QFontMetrics metrics(FaceText::systemFont(kNoticeFontSize));
    const int width = metrics.horizontalAdvance(row.line.content()) + 40;
    // QRect::bottom is top + height − 1, so under the time box (top 5, height 20) bottom is 24 and
    // the notice starts at 27. That is 2 points below the box, as it is 2 below the top without
    // one.
    const int top = row.showTime ? timeRect(row).bottom() + 1 + 2 : 2;
    // Centred in the row: a 100-wide text makes a 140-wide box at x 90.
    return QRect((kRowWidth - width) / 2, top, width, 20);
}

QSize ChatCell::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // The width is fixed, and the height is the one the model worked out when it made the row.
    return QSize(kRowWidth, m_model->row(index.row()).height);
}

void ChatCell::drawPicture(QPainter &painter, const QRect &rect, const QString &url, bool fill) const
{
    // Asked for in device pixels: a 40-point avatar on a screen of ratio 2 asks for 80×80.
    QPixmap picture = m_model->picture(url, (QSizeF(rect.size()) * painter.device()->devicePixelRatioF()).toSize());
    // Null while the picture is still loading, or when the address is empty.
    if (picture.isNull()) {
        painter.drawPixmap(rect, ImageStore::pixmap(kPlaceholder, rect.size()));
        return;
    }
    if (!fill) {
        // Without fill, the picture is stretched to the rectangle whatever its shape.
        painter.drawPixmap(rect, picture);
        return;
    }
    // Aspect fill: the picture covers the square and is cut to it.
    const QSizeF scaled = QSizeF(picture.size()).scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
    // A 200×100 picture in a 70 square scales to 140×70 and spills 35 past each side.
    // QRect::center rounds down from the true middle (34 for a 70-wide rectangle at 0, not 35),
    // and the half point moves the centre back toward it.
    const QRectF target(rect.center() - QPointF(scaled.width() / 2, scaled.height() / 2) + QPointF(0.5, 0.5), scaled);
    // The clip is saved and restored so that it does not cut the focus frame drawn after.
    painter.save();
    painter.setClipRect(rect);
    painter.drawPixmap(target, picture, QRectF(picture.rect()));
    painter.restore();
}

void ChatCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const ChatRow &row = m_model->row(index.row());
    QPainter &p = *painter;
    p.save();
    // From here on, the helpers' row coordinates are the painter's coordinates.
    p.translate(option.rect.topLeft());
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    if (row.showTime) {
        const QRect box = timeRect(row);
        QPainterPath path;
        path.addRoundedRect(box, 5, 5);
        p.fillPath(path, kGrey);
        p.setFont(FaceText::systemFont(kNoticeFontSize));
        p.setPen(Qt::black);
        p.drawText(box, Qt::AlignCenter, DataUtils::getChatTime(row.line.sendDate()));
    }

    if (row.contentType == 3) {
        const QRect box = noticeRect(row);
        QPainterPath path;
        path.addRoundedRect(box, 2, 2);
        p.fillPath(path, kGrey);
        p.setFont(FaceText::systemFont(kNoticeFontSize));
        p.setPen(Qt::white);
        p.drawText(box, Qt::AlignCenter, row.line.content());
    } else if (row.contentType == 1 || row.contentType == 2) {
        // The avatar is drawn without fill, stretched to its square, and an empty picture address
        // draws the placeholder.
        drawPicture(p, avatarRect(row), thumbnailUrl(row.line.sendUserPic()), false);
        const QPixmap bubble = ImageStore::pixmap(row.mine ? QStringLiteral("chat_me_bg") : QStringLiteral("chat_other_bg"));
        StretchablePixmap::draw(p, bubbleRect(row), bubble, kLeftCap, kTopCap);
        if (row.contentType == 1)
            MojiView::paint(p, row.text.placements, textOrigin(row).topLeft(), visibleRect(p, option));
        else
            drawPicture(p, thumbnailRect(row), thumbnailUrl(row.line.content()), true);
    }

    if (option.state & QStyle::State_HasFocus) {
        p.setPen(QPen(option.palette.highlight(), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // Shrunk by one so that the 1-point pen's right and bottom edges fall inside the row.
        p.drawRect(QRect(QPoint(0, 0), option.rect.size()).adjusted(0, 0, -1, -1));
    }
    // Undoes the translation and render hints so the next row starts from the list's own state.
    p.restore();
}
