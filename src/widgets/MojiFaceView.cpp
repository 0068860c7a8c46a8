/*
 * Draws a comment's segments by laying them out afresh on every paint: placements() returns each
 * item's rect, and paintEvent draws them. A bracketed segment becomes an 18-point picture when the
 * face table names an image and the image store has it; any other segment, including a bracketed
 * one without a picture, is split into characters and each is placed at its measured width. Every
 * setter calls update(), so the next paint uses the new state.
 */
#include "widgets/MojiFaceView.h"

#include "core/FaceTable.h"
#include "core/FaceText.h"
#include "platform/ImageStore.h"

#include <QPainter>

MojiFaceView::MojiFaceView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    FaceText::setAccessibleText(this, QString());
}

void MojiFaceView::setCommentName(const QString &name)
{
    m_commentName = name;
    update();
}

void MojiFaceView::showMessage(const QStringList &segments, double width)
{
    // Copies the shared table as it is now: later changes to it reach this view only through
    // another showMessage() or setDictFace().
    m_dictFace = FaceTable::shared();
    m_viewWidth = width;
    setData(segments);
}

void MojiFaceView::setData(const QStringList &segments)
{
    m_data = segments;
    FaceText::setAccessibleText(this, m_data.join(QString()));
    update();
}

QList<MojiFaceView::Placement> MojiFaceView::placements() const
{
    QList<Placement> items;
    if (m_data.isEmpty())
        return items;
    FaceText::Widths widths(FaceText::systemFont(kFontSize));
    // Lines are one face narrower than the view: a width of 300 gives lines of 282.
    FaceText::CommentLine line(m_viewWidth - kFaceSize);
    const auto place = [&](double width, double height) {
        // y comes from the line index: the third line (index 2) starts at 48.
        const auto [x, index] = line.place(width);
        return QRectF(x, double(index) * kLinePitch, width, height);
    };
    for (const QString &segment : m_data) {
        if (FaceText::isBracketed(segment)) {
            const QString image = m_dictFace.image(segment);
            // A face whose picture is missing falls through and is drawn as its characters.
            if (!image.isEmpty() && ImageStore::exists(image)) {
                items.append({place(kFaceSize, kFaceSize), QString(), image, QColor()});
                continue;
            }
        }
        // Only a segment exactly equal to the comment name takes the name colour.
        const QColor color = segment == m_commentName ? kNameColor : kTextColor;
        const QStringView text(segment);
        for (qsizetype pos = 0; pos < text.size();) {
            const qsizetype length = FaceText::characterLength(text, pos);
            const QStringView character = text.mid(pos, length);
            // Each character's rect is as tall as the whole view; painting aligns to the top and
            // does not clip, so only its top edge matters.
            items.append({place(widths.width(character), height()), character.toString(), QString(), color});
            pos += length;
        }
    }
    return items;
}

void MojiFaceView::paintEvent(QPaintEvent *)
{
    // Nothing is cached: every paint measures the text again.
    const QList<Placement> items = placements();
    if (items.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setFont(FaceText::systemFont(kFontSize));
    for (const Placement &item : items) {
        if (!item.image.isEmpty()) {
            painter.drawPixmap(item.rect.topLeft(), ImageStore::pixmap(item.image, QSize(kFaceSize, kFaceSize)));
        } else {
            painter.setPen(item.color);
            painter.drawText(item.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, item.text);
        }
    }
}
