/*
 * Builds a segmented control from checkable child buttons held in an exclusive QButtonGroup, each
 * paired with a SignalTarget that is sent when the user picks that segment. addSegment appends a
 * button and splits the bar's width again. layoutSegments gives each button an equal slice, and
 * paintEvent draws the fills, the frame and the dividers under the buttons, which draw only their
 * titles and focus frames. m_selected is set both by setSelectedIndex, which sends nothing, and by
 * choose, which runs on a click and sends. The group's press and release signals repaint the bar
 * so that the pressed fill follows the finger.
 */
#include "platform/SegmentBar.h"

#include "platform/KeyboardFocus.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kRadius = 4;

// One segment's touch area and title; the bar draws the fills and the frame around them.
class SegmentButton : public QAbstractButton
{
public:
    SegmentButton(const QString &title, SegmentBar *bar) : QAbstractButton(bar), m_bar(bar)
    {
        setText(title);
        setCheckable(true);
        setFocusPolicy(Qt::StrongFocus);
        QFont font = this->font();
        font.setPixelSize(13);
        setFont(font);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // A checked segment sits on a solid tint fill, so its title is white; the others draw
        // their title in the tint over the bar's background.
        painter.setPen(isChecked() ? QColor(Qt::white) : m_bar->tintColor());
        // The title is elided to the width less 4 px, so a long title ends in an ellipsis instead
        // of being cut off at the segment's edge.
        painter.drawText(rect(), Qt::AlignCenter, fontMetrics().elidedText(text(), Qt::ElideRight, width() - 4));
        if (KeyboardFocus::showsFrame(this)) {
            painter.setPen(QPen(isChecked() ? QColor(Qt::white) : m_bar->tintColor(), 1, Qt::DotLine));
            painter.drawRect(rect().adjusted(3, 3, -4, -4));
        }
    }

private:
    SegmentBar *m_bar;
};
} // namespace

SegmentBar::SegmentBar(QWidget *parent) : QWidget(parent), m_group(new QButtonGroup(this))
{
    // An exclusive group unchecks the previous button when another one is checked, so at most one
    // segment shows as selected.
    m_group->setExclusive(true);
    // The pressed fill is painted by the bar, not by the button, so the bar itself must repaint on
    // every press and release.
    connect(m_group, &QButtonGroup::buttonPressed, this, [this] { update(); });
    connect(m_group, &QButtonGroup::buttonReleased, this, [this] { update(); });
}

int SegmentBar::addSegment(const QString &title, const QString &declaringClass, const QString &name,
                           const QVariant &object)
{
    // The index is the count before the append, so button ids in the group match positions in
    // m_segments.
    const int index = count();
    auto *button = new SegmentButton(title, this);
    m_group->addButton(button, index);
    // clicked() is the user's choice; setChecked() from setSelectedIndex() does not emit it.
    connect(button, &QAbstractButton::clicked, this, [this, index] { choose(index); });
    m_segments.append(Segment{button, SignalTarget{declaringClass, name, object}});
    // A child added after its parent is already visible stays hidden until it is shown explicitly.
    button->show();
    layoutSegments();
    update();
    return index;
}

QString SegmentBar::titleAt(int index) const
{
    return index >= 0 && index < count() ? m_segments[index].button->text() : QString();
}

QAbstractButton *SegmentBar::segmentButton(int index) const
{
    return index >= 0 && index < count() ? m_segments[index].button : nullptr;
}

void SegmentBar::setSelectedIndex(int index)
{
    // An exclusive group will not uncheck its checked button, so exclusivity is turned off while
    // every button is cleared. For example, setSelectedIndex(5) on three segments clears them all
    // and records -1.
    if (index < 0 || index >= count()) {
        m_group->setExclusive(false);
        for (const Segment &segment : std::as_const(m_segments))
            segment.button->setChecked(false);
        m_group->setExclusive(true);
        index = -1;
    } else {
        m_segments[index].button->setChecked(true);
    }
    m_selected = index;
    update();
}

int SegmentBar::selectedIndex() const
{
    return m_selected;
}

void SegmentBar::choose(int index)
{
    // This repaints even on a repeated tap, so the pressed fill is cleared.
    update();
    // A tap on the segment that is already selected is no choice.
    if (index == m_selected)
        return;
    // m_selected is set before the signal is sent, so a receiver that reads selectedIndex() sees
    // the new choice.
    m_selected = index;
    m_segments[index].signal.send(this, this);
}

void SegmentBar::setTintColor(const QColor &color)
{
    m_tint = color;
    update();
    // The buttons read tintColor() for their titles, so each one must repaint as well as the bar.
    for (const Segment &segment : std::as_const(m_segments))
        segment.button->update();
}

QSize SegmentBar::sizeHint() const
{
    int width = 0;
    for (const Segment &segment : m_segments)
        width = std::max(width, segment.button->fontMetrics().horizontalAdvance(segment.button->text()) + 24);
    return {width * std::max(1, count()), 29};
}

void SegmentBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSegments();
}

void SegmentBar::layoutSegments()
{
    const int n = count();
    for (int i = 0; i < n; ++i) {
        // Edges are computed from i/n of the full width, so the slices add up exactly. With a
        // width of 100 and n = 3, the edges are 0, 33, 66 and 100, giving slices of 33, 33 and 34.
        const int left = width() * i / n;
        const int right = width() * (i + 1) / n;
        m_segments[i].button->setGeometry(left, 0, right - left, height());
    }
}

void SegmentBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A half-pixel inset puts the 1 px outline on pixel centres, so it is drawn crisp.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(frame, kRadius, kRadius);
    // The clip rounds the corners of the first and last segments' fills to match the frame.
    painter.setClipPath(shape);
    for (const Segment &segment : std::as_const(m_segments)) {
        // A checked segment is filled at full alpha and a pressed one at 51 of 255 (about 20%);
        // any other segment gets no fill.
        QColor fill = m_tint;
        if (segment.button->isChecked())
            fill.setAlpha(255);
        else if (segment.button->isDown())
            fill.setAlpha(51);
        else
            continue;
        painter.fillRect(segment.button->geometry(), fill);
    }
    painter.setClipping(false);
    painter.setPen(QPen(m_tint, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    for (int i = 1; i < count(); ++i) {
        // A divider is drawn at the left edge of every segment but the first, offset half a pixel
        // so it stays sharp.
        const qreal x = m_segments[i].button->x() + 0.5;
        painter.drawLine(QPointF(x, frame.top()), QPointF(x, frame.bottom()));
    }
}
