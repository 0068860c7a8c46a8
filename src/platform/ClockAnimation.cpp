#include "platform/ClockAnimation.h"

#include "platform/Clock.h"

#include <QList>
#include <QWidget>

namespace {
// Started and not yet over, in the order started.
QList<ClockAnimation *> &runningAnimations()
{
    static QList<ClockAnimation *> running;
    return running;
}

// Milliseconds that never go back and follow the test clock while it runs.
qint64 steadyMs()
{
    return Clock::steadyNs() / 1'000'000;
}
} // namespace

ClockAnimation *ClockAnimation::start(QWidget *moving, int durationMs, Step step, std::function<void()> done,
                                      QEasingCurve::Type easing)
{
    return new ClockAnimation(moving, durationMs, std::move(step), std::move(done), easing);
}

ClockAnimation::ClockAnimation(QWidget *moving, int durationMs, Step step, std::function<void()> done,
                               QEasingCurve::Type easing)
    : QObject(moving), m_moving(moving), m_timer(new Timer(this)), m_startMs(steadyMs()),
      m_durationMs(std::max(durationMs, 0)), m_curve(easing), m_step(std::move(step)), m_done(std::move(done))
{
    runningAnimations().append(this);
    // One frame at a time, the last one exactly at the end, so the animation is over when its
    // duration has passed on the clock. A zero-length one still ends later, never inside the caller.
    m_timer->setSingleShot(true);
    connect(m_timer, &Timer::timeout, this, &ClockAnimation::tick);
    if (m_durationMs > 0)
        m_step(0);
    m_timer->start(std::min(kFrameMs, m_durationMs));
}

ClockAnimation::~ClockAnimation()
{
    runningAnimations().removeAll(this);
}

bool ClockAnimation::runsIn(const QWidget *window)
{
    if (!window)
        return false;
    for (const ClockAnimation *animation : std::as_const(runningAnimations())) {
        const QWidget *moving = animation->m_moving;
        if (!moving || moving->window() != window || !moving->isVisible())
            continue;
        if (moving->testAttribute(Qt::WA_TransparentForMouseEvents) && moving->focusPolicy() == Qt::NoFocus)
            continue;
        return true;
    }
    return false;
}

void ClockAnimation::tick()
{
    const qint64 elapsed = steadyMs() - m_startMs;
    if (elapsed >= m_durationMs) {
        finish();
        return;
    }
    m_step(m_curve.valueForProgress(qreal(elapsed) / m_durationMs));
    m_timer->start(int(std::min<qint64>(kFrameMs, m_durationMs - elapsed)));
}

void ClockAnimation::end()
{
    m_running = false;
    m_timer->stop();
    runningAnimations().removeAll(this);
    deleteLater();
}

void ClockAnimation::stop()
{
    if (m_running)
        end();
}

void ClockAnimation::finish()
{
    if (!m_running)
        return;
    end();
    // Moved out first: `done` may delete what moves, and this object with it.
    const Step step = std::move(m_step);
    const std::function<void()> done = std::move(m_done);
    const QPointer<QWidget> moving = m_moving;
    step(1);
    if (done && moving)
        done();
}
