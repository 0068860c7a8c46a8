/*
 * Draws a comment's segments as wrapped rows of characters and face images. placements lays out
 * every item, and paintEvent draws them, redoing the layout on each paint. showMessage sets the
 * face dictionary and the wrap width; setData alone keeps the earlier ones.
 */
#include "app/MojiFaceView.h"

#include "app/AppDelegate.h"
#include "app/FaceText.h"
#include "platform/ImageStore.h"

#include <QPainter>

MojiFaceView::MojiFaceView(QWidget *parent) : QWidget(parent)
{
    // Only the text and the faces are drawn, with nothing behind them.
    setAttribute(Qt::WA_TranslucentBackground);
    // The accessible text stays empty until setData gives it the joined segments.
    FaceText::setAccessibleText(this, QString());
}

void MojiFaceView::setCommentName(const QString &name)
{
    m_commentName = name;
    update();
}

void MojiFaceView::showMessage(const QStringList &segments, double width)
{
    m_dictFace = AppDelegate::instance()->dictFace();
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
    // A row ends once x has passed the limit, so an item no wider than a face still ends inside
    // the view width.
    const double limit = m_viewWidth - kFaceSize;
    double x = 0;
    double y = 0;
    // As in the height rule: the break comes before an item, once the line has passed the limit.
    const auto breakIfFull = [&] {
        if (x > limit) {
            x = 0;
            y += kLinePitch;
        }
    };
    for (const QString &segment : m_data) {
        if (FaceText::isBracketed(segment)) {
            const QString image = m_dictFace.image(segment);
            // A bracketed segment with no image, or whose image file is absent, falls through and
            // is drawn as text.
            if (!image.isEmpty() && ImageStore::exists(image)) {
                breakIfFull();
                items.append({QRectF(x, y, kFaceSize, kFaceSize), QString(), image, QColor()});
                x += kFaceSize;
                continue;
            }
        }
        // Only a segment that equals the whole comment name takes the name colour.
        const QColor color = segment == m_commentName ? kNameColor : kTextColor;
        const QStringView text(segment);
        // Steps by characterLength rather than by single UTF-16 units, measuring and breaking at
        // each step.
        for (qsizetype pos = 0; pos < text.size();) {
            const qsizetype length = FaceText::characterLength(text, pos);
            const QStringView character = text.mid(pos, length);
            const double w = widths.width(character);
            breakIfFull();
            // Each character's box is the widget's full height; the TextDontClip flag when
            // painting lets the glyph draw past it.
            items.append({QRectF(x, y, w, height()), character.toString(), QString(), color});
            x += w;
            pos += length;
        }
    }
    return items;
}

void MojiFaceView::paintEvent(QPaintEvent *)
{
    const QList<Placement> items = placements();
    if (items.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setFont(FaceText::systemFont(kFontSize));
    for (const Placement &item : items) {
        if (!item.image.isEmpty()) {
            // The pixmap is asked for at the face size, so it fills the same square that the
            // layout reserved.
            painter.drawPixmap(item.rect.topLeft(), ImageStore::pixmap(item.image, QSize(kFaceSize, kFaceSize)));
        } else {
            painter.setPen(item.color);
            painter.drawText(item.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, item.text);
        }
    }
}
