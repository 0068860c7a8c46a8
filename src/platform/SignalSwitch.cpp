/*
 * Draws and drives an on/off switch whose knob position m_knob runs from 0 (off) to 1 (on) and
 * sets both where the knob sits and the track's colour. A state set from code reaches
 * checkStateSet() and jumps the knob. A user's toggle passes nextCheckState() and slides it with a
 * ClockAnimation whose steps only write m_knob and repaint.
 */
#include "platform/SignalSwitch.h"

#include "platform/ClockAnimation.h"
#include "platform/KeyboardFocus.h"

#include <QPainter>
#include <QPainterPath>

namespace {
const QColor kOffTrack(229, 229, 229);
constexpr int kKnobSlideMs = 150;
} // namespace

SignalSwitch::SignalSwitch(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    resize(kSize);
    // clicked() comes only from the user (mouse, keyboard, click()), never from setChecked().
    connect(this, &QAbstractButton::clicked, this, [this] { m_signal.send(this, this); });
}

void SignalSwitch::setSignal(const QString &declaringClass, const QString &name, const QVariant &object)
{
    m_signal = SignalTarget{declaringClass, name, object};
}

void SignalSwitch::setOnTintColor(const QColor &color)
{
    m_onColor = color;
    update();
}

void SignalSwitch::checkStateSet()
{
    // A state set from code jumps there.
    QAbstractButton::checkStateSet();
    moveKnob(false);
}

void SignalSwitch::nextCheckState()
{
    // A toggle by the user slides the knob. It is moved here: the button holds back
    // checkStateSet() while a click toggles it, so that hook never hears a user's toggle.
    QAbstractButton::nextCheckState();
    moveKnob(true);
}

void SignalSwitch::moveKnob(bool animated)
{
    const qreal target = isChecked() ? 1 : 0;
    // A slide still running is stopped first so two animations never write m_knob at once; the new
    // slide starts from wherever the old one stopped.
    if (m_animation)
        m_animation->stop();
    if (!animated || !isVisible()) {
        m_knob = target;
        update();
        return;
    }
    const qreal from = m_knob;
    m_animation = ClockAnimation::start(
        this, kKnobSlideMs,
        [this, from, target](qreal progress) {
            m_knob = from + (target - from) * progress;
            update();
        },
        {}, QEasingCurve::OutCubic);
}

void SignalSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    QColor fill = kOffTrack;
    // Blends each channel linearly by m_knob: at 0.5 the red is 229 + (117 - 229) * 0.5, about 173
    // of 255, halfway to the default on tint.
    fill = QColor::fromRgbF(fill.redF() + (m_onColor.redF() - fill.redF()) * m_knob,
                            fill.greenF() + (m_onColor.greenF() - fill.greenF()) * m_knob,
                            fill.blueF() + (m_onColor.blueF() - fill.blueF()) * m_knob);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);

    const qreal knobSize = track.height() - 4;
    // The knob keeps a 2-point margin on each side: at the 51x31 size the track is 50x30 and the
    // knob 26, so its left edge moves from 2.5 to 22.5 as m_knob goes from 0 to 1.
    const qreal left = track.left() + 2 + (track.width() - knobSize - 4) * m_knob;
    const QRectF knob(left, track.top() + 2, knobSize, knobSize);
    // A faint dark copy one point lower, drawn first, shows as a shadow under the white knob.
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawEllipse(knob.translated(0, 1));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);

    if (KeyboardFocus::showsFrame(this)) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(KeyboardFocus::kFrameRgb), 2));
        painter.drawRoundedRect(track.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }
}
