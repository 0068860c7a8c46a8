/*
 * Keeps the manual clock's state in one function-local ManualState: the millisecond reading, the
 * timers registered on it, and the base that steadyNs() adds to. On the real clock a Timer runs on
 * a QTimer. On the manual clock start() registers it with a due time, and advance() fires due
 * timers in order, setting now to each due time before its timeout. Switching clocks re-bases the
 * steady reading so it carries on without a jump.
 */
#include "platform/Clock.h"

#include <QList>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <mutex>

namespace {

struct ManualState
{
    // Written on the main thread only; atomic because steadyNs() reads them from other threads.
    std::atomic<bool> enabled{false};
    std::atomic<qint64> now{0};
    // Incremented on each manual start, so equal due times fire in start order.
    quint64 nextOrder = 1;
    // QPointer entries turn null when a timer is destroyed, and advance() prunes them.
    QList<QPointer<Timer>> timers;

    // The steady reading is the reading at the last switch plus what its source moved since; the
    // mutex keeps a reader from pairing one clock's source with the other's base.
    std::mutex steadyMutex;
    qint64 steadyAtSwitch = 0;
    qint64 sourceAtSwitch = 0;
};

ManualState &manual()
{
    static ManualState state;
    return state;
}

qint64 realSteadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Under steadyMutex.
qint64 steadySource(const ManualState &state)
{
    return state.enabled ? state.now * 1'000'000 : realSteadyNs();
}

// Under steadyMutex.
qint64 steadyReading(const ManualState &state)
{
    // Example: base 5e9 ns, set at a manual reading of 1000 ms (source 1e12 ns); after advancing
    // 20 ms the reading is 5e9 + 2e7.
    return state.steadyAtSwitch + (steadySource(state) - state.sourceAtSwitch);
}

} // namespace

QDateTime Clock::now()
{
    if (manual().enabled)
        return QDateTime::fromMSecsSinceEpoch(manual().now);
    return QDateTime::currentDateTime();
}

qint64 Clock::nowMs()
{
    if (manual().enabled)
        return manual().now;
    return QDateTime::currentMSecsSinceEpoch();
}

void Clock::useManualClock(const QDateTime &start)
{
    ManualState &state = manual();
    std::lock_guard lock(state.steadyMutex);
    // Read on the old source before switching, then re-based on the new one, so the reading
    // continues from where it was.
    state.steadyAtSwitch = steadyReading(state);
    state.enabled = true;
    state.now = start.toMSecsSinceEpoch();
    state.sourceAtSwitch = steadySource(state);
}

void Clock::useRealClock()
{
    ManualState &state = manual();
    {
        std::lock_guard lock(state.steadyMutex);
        state.steadyAtSwitch = steadyReading(state);
        state.enabled = false;
        state.sourceAtSwitch = steadySource(state);
    }
    // The timers registered on the manual clock are forgotten and do not move over to QTimer.
    state.timers.clear();
}

qint64 Clock::steadyNs()
{
    ManualState &state = manual();
    std::lock_guard lock(state.steadyMutex);
    return steadyReading(state);
}

bool Clock::isManual()
{
    return manual().enabled;
}

void Clock::advanceTo(const QDateTime &time)
{
    // A time earlier than now gives a negative ms, which advance() ignores.
    advance(time.toMSecsSinceEpoch() - manual().now);
}

void Clock::advance(qint64 ms)
{
    ManualState &state = manual();
    if (!state.enabled || ms < 0)
        return;
    const qint64 target = state.now + ms;
    for (;;) {
        // Pruned on every pass, because a timeout handler may stop, restart or delete timers.
        state.timers.removeIf([](const QPointer<Timer> &timer) { return timer.isNull() || !timer->m_active; });
        Timer *next = nullptr;
        for (const QPointer<Timer> &timer : std::as_const(state.timers)) {
            // Picks the earliest timer due by target, and the lowest m_order on a tie.
            if (timer->m_due > target)
                continue;
            if (!next || timer->m_due < next->m_due
                || (timer->m_due == next->m_due && timer->m_order < next->m_order))
                next = timer;
        }
        if (!next)
            break;
        state.now = std::max(state.now.load(), next->m_due);
        // A repeating timer's due time moves on in expire(), so it may fire again in the same
        // advance. A 100 ms timer started at 0 and advanced 250 ms fires at 100 and 200, then now
        // becomes 250.
        next->expire();
    }
    state.now = target;
}

void Clock::sleepFor(qint64 ms)
{
    ManualState &state = manual();
    if (!state.enabled || ms < 0)
        return;
    // Every active due time shifts by the same ms, so a timer due 30 ms ahead is still 30 ms ahead
    // afterwards.
    state.now += ms;
    for (const QPointer<Timer> &timer : std::as_const(state.timers)) {
        if (timer && timer->m_active)
            timer->m_due += ms;
    }
}

void Clock::callLater(int ms, QObject *context, std::function<void()> fn, Qt::TimerType type)
{
    if (!context)
        return;
    auto *timer = new Timer(context);
    timer->setSingleShot(true);
    timer->setTimerType(type);
    // The context is the receiver, and the timer is its child, so destroying the context drops the
    // call.
    QObject::connect(timer, &Timer::timeout, context, [timer, fn = std::move(fn)] {
        timer->deleteLater();
        fn();
    });
    timer->start(ms);
}

Timer::Timer(QObject *parent) : QObject(parent) {}

Timer::~Timer() = default;

void Timer::start(int ms)
{
    m_interval = ms;
    start();
}

void Timer::start()
{
    // Restarting resets the schedule rather than keeping the old due time.
    stop();
    m_active = true;
    if (Clock::isManual()) {
        ManualState &state = manual();
        // A repeating timer of 0 ms would fire forever within one advance.
        m_due = state.now + std::max(m_interval, m_singleShot ? 0 : 1);
        m_order = state.nextOrder++;
        // A restarted timer is registered once and gets a new due time and order.
        if (!state.timers.contains(this))
            state.timers.append(this);
        return;
    }
    // Created on the first real-clock start, as a child of this timer.
    if (!m_realTimer) {
        m_realTimer = new QTimer(this);
        connect(m_realTimer, &QTimer::timeout, this, &Timer::expire);
    }
    m_realTimer->setSingleShot(m_singleShot);
    m_realTimer->setTimerType(m_timerType);
    m_realTimer->start(m_interval);
}

void Timer::stop()
{
    m_active = false;
    if (m_realTimer)
        m_realTimer->stop();
}

void Timer::fire()
{
    emit timeout();
}

void Timer::expire()
{
    // A single-shot timer turns inactive before its timeout, so a handler can restart it. A
    // repeating timer on the manual clock comes due one interval later, at least 1 ms.
    if (m_singleShot) {
        m_active = false;
    } else if (Clock::isManual()) {
        m_due += std::max(m_interval, 1);
    }
    emit timeout();
}
