#include "platform/ClockAnimation.h"

#include "platform/Clock.h"

#include <QEasingCurve>
#include <QPointer>

ClockAnimation *ClockAnimation::start(QObject *context, int durationMs, Step step, std::function<void()> done)
{
    return new ClockAnimation(context, durationMs, std::move(step), std::move(done));
}

ClockAnimation::ClockAnimation(QObject *context, int durationMs, Step step, std::function<void()> done)
    : QObject(context), m_timer(new Timer(this)), m_startMs(Clock::now().toMSecsSinceEpoch()),
      m_durationMs(std::max(durationMs, 0)), m_step(std::move(step)), m_done(std::move(done))
{
    // One frame at a time, the last one exactly at the end, so the animation is over when its
    // duration has passed on the clock. A zero-length one still ends later, never inside the caller.
    m_timer->setSingleShot(true);
    connect(m_timer, &Timer::timeout, this, &ClockAnimation::tick);
    if (m_durationMs > 0)
        m_step(0);
    m_timer->start(std::min(kFrameMs, m_durationMs));
}

void ClockAnimation::tick()
{
    const qint64 elapsed = Clock::now().toMSecsSinceEpoch() - m_startMs;
    if (elapsed >= m_durationMs) {
        finish();
        return;
    }
    // The ease in and out that a phone's view animations use by default.
    static const QEasingCurve curve(QEasingCurve::InOutQuad);
    m_step(curve.valueForProgress(qreal(elapsed) / m_durationMs));
    m_timer->start(int(std::min<qint64>(kFrameMs, m_durationMs - elapsed)));
}

void ClockAnimation::stop()
{
    if (!m_running)
        return;
    m_running = false;
    m_timer->stop();
    deleteLater();
}

void ClockAnimation::finish()
{
    if (!m_running)
        return;
    m_running = false;
    m_timer->stop();
    deleteLater();
    // Moved out first: `done` may delete the context, and this object with it.
    const Step step = std::move(m_step);
    const std::function<void()> done = std::move(m_done);
    const QPointer<QObject> context = parent();
    step(1);
    if (done && context)
        done();
}
