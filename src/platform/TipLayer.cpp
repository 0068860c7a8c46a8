/*
 * Draws one tip as a layer over a window: boxRect sizes a box from the text wrapped within 200 px
 * plus padding, enlarges it when a mark sits above the text, and centres it in the layer;
 * paintEvent fills that box and lays out mark and text, with paintMark drawing the spinner, tick
 * or cross. The constructor also starts the spinner's step timer, presents the layer and raises an
 * Alert event so a screen reader speaks the text. boxRect and paintEvent measure the text
 * identically and must be changed together.
 */
#include "platform/TipLayer.h"

#include "platform/Clock.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kTipPadding = 16;
constexpr int kMaxTextWidth = 200;
constexpr int kMarkSize = 36;
constexpr int kMarkGap = 10;
constexpr int kMinMarkedBox = 120;
constexpr int kSpinnerSpokes = 12;
const QColor kBoxColor(0, 0, 0, 191);

// A screen reader reads out an alert's name when the alert event comes; a plain widget's role would
// leave the tip unspoken.
QAccessibleInterface *tipAccessible(const QString &className, QObject *object)
{
    // Only TipLayer objects get the alert role; returning null for every other class leaves them
    // to other factories and the default interfaces.
    if (className == QLatin1String("TipLayer") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::AlertMessage);
    return nullptr;
}

QFont tipFont(const QFont &base)
{
    QFont font = base;
    font.setPixelSize(15);
    return font;
}
} // namespace

TipLayer::TipLayer(QWidget *window, const QString &text, Mark mark)
    : OverlayLayer(window, mark == Mark::Spinner), m_text(text), m_mark(mark)
{
    // The static initialiser runs once, so only the first tip installs the factory and later tips
    // skip it.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(tipAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setAccessibleName(text);
    setFont(tipFont(font()));
    if (mark == Mark::Spinner) {
        m_spinner = new Timer(this);
        m_spinner->setInterval(80);
        // Each tick moves the bright spoke one place round the 12 and repaints only the box, not
        // the whole layer.
        connect(m_spinner, &Timer::timeout, this, [this] {
            m_spinnerStep = (m_spinnerStep + 1) % kSpinnerSpokes;
            update(boxRect());
        });
        m_spinner->start();
    }
    present();
    // Sent after the accessible name is set and the layer presented, so the alert has the text to
    // read.
    QAccessibleEvent event(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

QRect TipLayer::boxRect() const
{
    const QFontMetrics metrics(font());
    const QRect textRect = m_text.isEmpty()
        ? QRect()
        : metrics.boundingRect(QRect(0, 0, kMaxTextWidth, 10000), Qt::AlignCenter | Qt::TextWordWrap, m_text);
    int boxWidth = textRect.width() + 2 * kTipPadding;
    int boxHeight = textRect.height() + 2 * kTipPadding;
    // Example: text measuring 100×20 gives 132×52; with a mark the width stays 132 and the height
    // becomes max(52+36+10, 120) = 120. Empty text with a mark starts at 32×32, so the minimum
    // makes it 120×120.
    if (m_mark != Mark::None) {
        boxWidth = std::max(boxWidth, kMinMarkedBox);
        boxHeight = std::max(boxHeight + kMarkSize + (m_text.isEmpty() ? 0 : kMarkGap), kMinMarkedBox);
    }
    return QRect((width() - boxWidth) / 2, (height() - boxHeight) / 2, boxWidth, boxHeight);
}

void TipLayer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect box = boxRect();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(box), 8, 8);
    painter.fillPath(shape, kBoxColor);

    QRectF content = QRectF(box).adjusted(kTipPadding, kTipPadding, -kTipPadding, -kTipPadding);
    if (m_mark != Mark::None) {
        const QFontMetrics metrics(font());
        const int textHeight = m_text.isEmpty() ? 0
            : metrics.boundingRect(QRect(0, 0, kMaxTextWidth, 10000), Qt::AlignCenter | Qt::TextWordWrap, m_text).height();
        // The mark and the text below it form one block centred vertically in the box; for text 20
        // px high the block is 36+10+20 = 66 px, starting 33 px above the box centre.
        const qreal blockHeight = kMarkSize + (m_text.isEmpty() ? 0 : kMarkGap + textHeight);
        const qreal top = box.center().y() - blockHeight / 2;
        paintMark(painter, QRectF(box.center().x() - kMarkSize / 2.0, top, kMarkSize, kMarkSize));
        content.setTop(top + kMarkSize + kMarkGap);
        content.setHeight(textHeight);
    }
    painter.setPen(Qt::white);
    painter.drawText(content, Qt::AlignCenter | Qt::TextWordWrap, m_text);
}

void TipLayer::paintMark(QPainter &painter, const QRectF &area) const
{
    const QPointF centre = area.center();
    const qreal radius = area.width() / 2 - 2;
    painter.save();
    if (m_mark == Mark::Spinner) {
        painter.translate(centre);
        for (int spoke = 0; spoke < kSpinnerSpokes; ++spoke) {
            // The spoke at the current step is brightest; the ones behind it fade out.
            const int age = (m_spinnerStep - spoke + kSpinnerSpokes) % kSpinnerSpokes;
            // Alpha falls by 18 per step of age: 255 for the current spoke down to 57 for a spoke
            // 11 steps behind.
            painter.setPen(QPen(QColor(255, 255, 255, 255 - age * 18), 3, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(0, -radius * 0.5), QPointF(0, -radius));
            // Turning 30° after each spoke places all 12 round the centre; the restore at the end
            // undoes the accumulated turn.
            painter.rotate(360.0 / kSpinnerSpokes);
        }
    } else {
        painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, radius, radius);
        const qreal s = radius * 0.45;
        if (m_mark == Mark::Success) {
            const QPointF tick[] = {centre + QPointF(-s, 0), centre + QPointF(-s * 0.25, s * 0.75),
                                    centre + QPointF(s * 1.05, -s * 0.7)};
            painter.drawPolyline(tick, 3);
        } else {
            painter.drawLine(centre + QPointF(-s, -s), centre + QPointF(s, s));
            painter.drawLine(centre + QPointF(s, -s), centre + QPointF(-s, s));
        }
    }
    painter.restore();
}
