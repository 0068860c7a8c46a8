#include "widgets/MojiView.h"

#include "core/FaceTable.h"
#include "core/FaceText.h"
#include "platform/ImageStore.h"

#include <QPainter>
#include <QtMath>

MojiView::MojiView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    FaceText::setAccessibleText(this, QString());
}

QStringList MojiView::splitContent(const QString &text)
{
    QStringList pieces;
    const QStringView all(text);
    qsizetype pos = 0;
    while (true) {
        const qsizetype open = all.indexOf(u'[', pos);
        // The "]" is looked for after the "[": a "]" before it belongs to the plain text, so a text
        // such as "x]y[z]" still joins back from its pieces.
        const qsizetype close = open < 0 ? -1 : all.indexOf(u']', open + 1);
        if (close < 0) {
            if (pos < all.size() || pieces.isEmpty())
                pieces.append(all.mid(pos).toString());
            return pieces;
        }
        if (open > pos)
            pieces.append(all.mid(pos, open - pos).toString());
        pieces.append(all.mid(open, close - open + 1).toString());
        pos = close + 1;
    }
}

void MojiView::clear()
{
    m_content.clear();
    m_placements.clear();
    FaceText::setAccessibleText(this, QString());
    update();
}

void MojiView::setContent(const QString &text, double maxWidth)
{
    m_content = text;
    m_placements.clear();
    const FaceTable &faces = FaceTable::shared();
    FaceText::Widths widths(FaceText::systemFont(kFontSize));
    const double lineHeight = widths.height();
    double x = 0;
    double y = 0;
    double viewWidth = 0;
    // A line breaks before an item that would run past the maximum width; only an item wider than the
    // whole line stands alone on one. A broken text is as wide as the maximum.
    // Widths are summed one by one; a line that fits exactly must not break on a rounding error.
    constexpr double kTolerance = 1e-6;
    const auto breakBefore = [&](double w) {
        if (x > 0 && x + w > maxWidth + kTolerance) {
            y += kLinePitch;
            x = 0;
            viewWidth = maxWidth;
        }
    };
    const auto advance = [&](double w) {
        x += w;
        if (viewWidth < maxWidth)
            viewWidth = x;
    };
    for (const QString &piece : splitContent(text)) {
        if (FaceText::isBracketed(piece)) {
            breakBefore(kFaceSize);
            const QString image = faces.image(piece);
            m_placements.append({QRectF(x, y, kFaceSize, kFaceSize), QString(), image});
            advance(kFaceSize);
            continue;
        }
        const QStringView plain(piece);
        for (qsizetype pos = 0; pos < plain.size();) {
            const qsizetype length = FaceText::characterLength(plain, pos);
            const QStringView character = plain.mid(pos, length);
            const double w = widths.width(character);
            breakBefore(w);
            m_placements.append({QRectF(x, y, w, lineHeight), character.toString(), QString()});
            advance(w);
            pos += length;
        }
    }
    setGeometry(0, 0, qCeil(viewWidth), qCeil(y + kLinePitch));
    FaceText::setAccessibleText(this, text);
    update();
}

void MojiView::paintEvent(QPaintEvent *)
{
    if (m_placements.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setFont(FaceText::systemFont(kFontSize));
    painter.setPen(Qt::black);
    for (const Placement &item : m_placements) {
        if (!item.text.isEmpty())
            painter.drawText(item.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, item.text);
        else if (!item.image.isEmpty())
            painter.drawPixmap(item.rect.topLeft(), ImageStore::pixmap(item.image, QSize(kFaceSize, kFaceSize)));
    }
}
