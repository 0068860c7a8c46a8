#include "widgets/MojiView.h"

#include "core/FaceTable.h"
#include "core/FaceText.h"
#include "platform/ImageStore.h"

#include <QHash>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <limits>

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
    Layout laidOut = layout(text, maxWidth);
    m_placements = std::move(laidOut.placements);
    setGeometry(QRect(QPoint(0, 0), laidOut.size));
    FaceText::setAccessibleText(this, text);
    update();
}

MojiView::Layout MojiView::layout(const QString &text, double maxWidth)
{
    FaceText::Widths widths(FaceText::systemFont(kFontSize));
    return layout(text, maxWidth, widths);
}

MojiView::Layout MojiView::layout(const QString &text, double maxWidth, FaceText::Widths &widths)
{
    Layout result;
    QList<Placement> &placements = result.placements;
    // At most one placement a character: grown step by step, a long text's list was copied over and
    // over.
    placements.reserve(text.size());
    const FaceTable &faces = FaceTable::shared();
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
            viewWidth = qMax(viewWidth, x);
    };
    // One text per distinct character, shared by its placements: a long text repeats a few hundred
    // characters, and a text of its own for each would cost more than the placement holding it.
    QHash<char16_t, QString> characters;
    const auto shared = [&characters](QStringView character) {
        if (character.size() != 1)
            return character.toString();
        QString &known = characters[character.front().unicode()];
        if (known.isNull())
            known = character.toString();
        return known;
    };
    for (const QString &piece : splitContent(text)) {
        if (FaceText::isBracketed(piece)) {
            breakBefore(kFaceSize);
            placements.append({QRectF(x, y, kFaceSize, kFaceSize), QString(), faces.image(piece)});
            advance(kFaceSize);
            continue;
        }
        const QStringView plain(piece);
        for (qsizetype pos = 0; pos < plain.size();) {
            const qsizetype length = FaceText::characterLength(plain, pos);
            const QStringView character = plain.mid(pos, length);
            pos += length;
            // The input enters line breaks: they end the line and draw nothing.
            if (character == u"\n") {
                y += kLinePitch;
                x = 0;
                continue;
            }
            const double w = widths.width(character);
            breakBefore(w);
            placements.append({QRectF(x, y, w, lineHeight), shared(character), QString()});
            advance(w);
        }
    }
    result.size = QSize(qCeil(viewWidth), qCeil(y + kLinePitch));
    // Kept as long as the text shows: without the room the list grew by.
    placements.squeeze();
    return result;
}

void MojiView::paintEvent(QPaintEvent *)
{
    if (m_placements.isEmpty())
        return;
    QPainter painter(this);
    paint(painter, m_placements, QPointF(0, 0));
}

void MojiView::paint(QPainter &painter, const QList<Placement> &placements, const QPointF &origin,
                     const QRectF &visible)
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setFont(FaceText::systemFont(kFontSize));
    painter.setPen(Qt::black);
    // Placements run top to bottom, a line at a time: the first that may show is found by halving,
    // with a line's pitch to spare for an item taller than its line.
    auto first = placements.cbegin();
    qreal bottom = std::numeric_limits<qreal>::max();
    if (!visible.isNull()) {
        const qreal top = visible.top() - origin.y() - 2 * kLinePitch;
        first = std::partition_point(placements.cbegin(), placements.cend(),
                                     [top](const Placement &item) { return item.rect.top() < top; });
        bottom = visible.bottom() - origin.y();
    }
    for (auto it = first; it != placements.cend() && it->rect.top() <= bottom; ++it) {
        const Placement &item = *it;
        const QRectF rect = item.rect.translated(origin);
        if (!item.text.isEmpty())
            painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, item.text);
        else if (!item.image.isEmpty())
            painter.drawPixmap(rect.topLeft(), ImageStore::pixmap(item.image, QSize(kFaceSize, kFaceSize)));
    }
    painter.restore();
}
