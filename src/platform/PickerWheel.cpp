/*
 * Draws a one-column wheel of text rows around a band across the middle. m_offset holds how far it
 * has turned, in pixels, and equals row × kRowHeight when the wheel is settled. User input goes
 * through turnTo, which clamps the row and selects it as a user choice, emitting rowSelected and
 * sending m_signal, then settles the wheel with a ClockAnimation. Calls from code use setSelected
 * with byUser false and report only to accessibility. A drag moves m_offset freely, and the
 * release snaps it to a row. An accessibility factory, installed once, presents the wheel to
 * screen readers as a spin box whose value is the selected title.
 */
#include "platform/PickerWheel.h"

#include "platform/ClockAnimation.h"
#include "platform/KeyboardFocus.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
const QColor kBandLine(200, 200, 200);
const QColor kSelectedText(0, 0, 0);
const QColor kOtherText(160, 160, 160);
constexpr int kFontPixels = 20;
constexpr int kWheelStep = 120;   // one notch of a mouse wheel turns one row

// A reader hears the wheel as one control whose value is the row under the band; the rows drawn
// around it are only a picture.
class PickerWheelAccessible : public QAccessibleWidget
{
public:
    explicit PickerWheelAccessible(PickerWheel *wheel) : QAccessibleWidget(wheel, QAccessible::SpinBox) {}

    QString text(QAccessible::Text t) const override
    {
        const auto *wheel = static_cast<const PickerWheel *>(widget());
        if (t == QAccessible::Value)
            return wheel->selectedTitle();
        // When no accessible name has been set, the selected title serves as the name.
        if (t == QAccessible::Name && wheel->accessibleName().isEmpty())
            return wheel->selectedTitle();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *wheelAccessible(const QString &className, QObject *object)
{
    // Qt asks the factory about every object. Returning null for anything other than a PickerWheel
    // leaves that object to the other factories.
    if (className == QLatin1String("PickerWheel") && object && object->isWidgetType())
        return new PickerWheelAccessible(static_cast<PickerWheel *>(object));
    return nullptr;
}
} // namespace

PickerWheel::PickerWheel(QWidget *parent) : QWidget(parent)
{
    // A function-local static runs its initialiser only once per process, so the factory is
    // installed by the first wheel alone.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(wheelAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, Qt::white);
    setPalette(look);
    QFont text = font();
    text.setPixelSize(kFontPixels);
    setFont(text);
    resize(sizeHint());
}

void PickerWheel::setRows(const QStringList &rows)
{
    // The animation is stopped first, so that it does not write an offset meant for the old list.
    stopSettling();
    const QString before = selectedTitle();
    m_rows = rows;
    // The selection is kept if it is still in range, and otherwise becomes the last row: row 7
    // with five new rows becomes 4. The initial -1 becomes 0, and an empty list gives -1.
    m_selected = rows.isEmpty() ? -1 : std::clamp(m_selected, 0, rowCount() - 1);
    // Jumps without animation; a selection of -1 maps to offset 0.
    m_offset = std::max(m_selected, 0) * kRowHeight;
    update();
    // Changing rows is announced only to accessibility, and only when the title changes. It emits
    // no rowSelected.
    if (selectedTitle() != before) {
        QAccessibleValueChangeEvent event(this, selectedTitle());
        QAccessible::updateAccessibility(&event);
    }
}

void PickerWheel::selectRow(int row, bool animated)
{
    if (row < 0 || row >= rowCount())
        return;
    setSelected(row, false);
    settleTo(row, animated);
}

void PickerWheel::setSignal(const QString &declaringClass, const QString &name, const QVariant &object)
{
    m_signal = SignalTarget{declaringClass, name, object};
}

QRect PickerWheel::bandRect() const
{
    // The band is centred: with a height of 216 its top is (216-36)/2 = 90.
    return QRect(0, (height() - kRowHeight) / 2, width(), kRowHeight);
}

bool PickerWheel::isSettling() const
{
    return m_settle && m_settle->isRunning();
}

void PickerWheel::setSelected(int row, bool byUser)
{
    // Turning to the row that is already selected emits nothing.
    if (row == m_selected)
        return;
    m_selected = row;
    update();
    QAccessibleValueChangeEvent event(this, selectedTitle());
    QAccessible::updateAccessibility(&event);
    if (byUser) {
        emit rowSelected(row);
        m_signal.send(this, this);
    }
}

void PickerWheel::turnTo(int row)
{
    if (m_rows.isEmpty())
        return;
    row = std::clamp(row, 0, rowCount() - 1);
    setSelected(row, true);
    settleTo(row, true);
}

void PickerWheel::settleTo(int row, bool animated)
{
    stopSettling();
    const qreal from = m_offset;
    const qreal to = qreal(row) * kRowHeight;
    // The offset jumps when animation is not wanted, when the wheel is hidden, or when it is
    // already there. qFuzzyCompare fails when a value is zero, hence the +1 on both sides.
    if (!animated || !isVisible() || qFuzzyCompare(from + 1, to + 1)) {
        m_offset = to;
        update();
        return;
    }
    m_settle = ClockAnimation::start(this, kSettleMs, [this, from, to](qreal progress) {
        // Interpolates linearly between the captured start and end offsets using the progress
        // value it is given.
        m_offset = from + (to - from) * progress;
        update();
    });
}

void PickerWheel::stopSettling()
{
    if (m_settle)
        m_settle->stop();
    // Cleared so that isSettling reports false straight away.
    m_settle = nullptr;
}

void PickerWheel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRect band = bandRect();
    // Only the rows that reach into view are drawn: a wheel may hold a long list.
    const int first = std::max(0, int((m_offset - band.top()) / kRowHeight) - 1);
    // (360+216-90)/36 = 13, plus one, clamped to the last row. An empty list gives -1, so nothing
    // is drawn.
    const int last = std::min(rowCount() - 1, int((m_offset + height() - band.top()) / kRowHeight) + 1);
    for (int row = first; row <= last; ++row) {
        const QRectF rect(0, band.top() + row * kRowHeight - m_offset, width(), kRowHeight);
        painter.setPen(row == m_selected ? kSelectedText : kOtherText);
        painter.drawText(rect, Qt::AlignCenter, m_rows.at(row));
    }
    painter.setPen(QPen(kBandLine, 1));
    // The half-pixel shift keeps the 1-pixel lines crisp under antialiasing.
    painter.drawLine(QPointF(0, band.top() + 0.5), QPointF(width(), band.top() + 0.5));
    painter.drawLine(QPointF(0, band.bottom() + 0.5), QPointF(width(), band.bottom() + 0.5));
    if (KeyboardFocus::showsFrame(this)) {
        painter.setPen(QPen(QColor(KeyboardFocus::kFrameRgb), 2));
        painter.drawRect(QRectF(band).adjusted(1, 1, -1, -1));
    }
}

void PickerWheel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_rows.isEmpty())
        return QWidget::mousePressEvent(event);
    stopSettling();
    m_pressed = true;
    m_dragging = false;
    m_pressPos = event->position().toPoint();
    m_pressOffset = m_offset;
    event->accept();
}

void PickerWheel::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return QWidget::mouseMoveEvent(event);
    const int moved = event->position().toPoint().y() - m_pressPos.y();
    // Until the pointer has moved the drag distance, the press still counts as a tap.
    if (!m_dragging && std::abs(moved) < QApplication::startDragDistance())
        return;
    m_dragging = true;
    // Moving the pointer down lowers the offset and shows earlier rows; the offset stays between
    // the first row and the last.
    m_offset = std::clamp(m_pressOffset - moved, 0.0, maxOffset());
    update();
    event->accept();
}

void PickerWheel::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    if (m_dragging) {
        // Lands on the nearest row: offset 100 gives 100/36 = 2.78, which rounds to row 3.
        turnTo(qRound(m_offset / kRowHeight));
    } else {
        // A tap on a row above or below the band turns it in.
        const qreal fromBand = event->position().y() - bandRect().top() + m_offset;
        // A tap at y=140 with band top 90 and offset 72 gives 122/36 = 3.39, so row 3. The floor
        // makes a point above row 0 negative.
        const int row = int(std::floor(fromBand / kRowHeight));
        if (row >= 0 && row < rowCount())
            turnTo(row);
        else
            settleTo(m_selected, true);
    }
    event->accept();
}

void PickerWheel::wheelEvent(QWheelEvent *event)
{
    if (m_rows.isEmpty())
        return event->ignore();
    // Notches are counted whole; a touchpad's small steps add up to one.
    m_wheelDelta += event->angleDelta().y();
    // Integer division truncates toward zero, so the leftover keeps its sign: a total of 200 turns
    // one row and keeps 80. A positive delta moves to a lower row index.
    const int steps = m_wheelDelta / kWheelStep;
    m_wheelDelta -= steps * kWheelStep;
    if (steps != 0)
        turnTo(m_selected - steps);
    event->accept();
}

void PickerWheel::keyPressEvent(QKeyEvent *event)
{
    // A page is the rows that fit, less one: 216/36 - 1 = 5.
    const int page = std::max(1, height() / kRowHeight - 1);
    int target = m_selected;
    switch (event->key()) {
    case Qt::Key_Up: target -= 1; break;
    case Qt::Key_Down: target += 1; break;
    case Qt::Key_PageUp: target -= page; break;
    case Qt::Key_PageDown: target += page; break;
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = rowCount() - 1; break;
    default: return QWidget::keyPressEvent(event);
    }
    // Checked after the switch so that handled keys still pass on to QWidget when there are no
    // rows.
    if (m_rows.isEmpty())
        return QWidget::keyPressEvent(event);
    // turnTo clamps the row, so Page Down near the end lands on the last row.
    turnTo(target);
    event->accept();
}
