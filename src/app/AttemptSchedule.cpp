/*
 * Keeps two indexes in step, one by due time (ordered, for the timer) and one by key (for per-key
 * queries and drops), plus a count of all pending attempts. add, keepOnly and cancel change both
 * indexes and re-arm the single timer. fireDue serves whatever is due, and rearm drops what passed
 * during sleep.
 */
#include "app/AttemptSchedule.h"

#include "platform/Clock.h"
#include "platform/Logging.h"
#include "platform/SleepWatcher.h"

#include <algorithm>
#include <limits>

AttemptSchedule::AttemptSchedule(QObject *parent) : QObject(parent), m_timer(new Timer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &Timer::timeout, this, &AttemptSchedule::fireDue);
    connect(&SleepWatcher::instance(), &SleepWatcher::woke, this, &AttemptSchedule::rearm);
}

bool AttemptSchedule::add(const QString &key, qint64 dueMs)
{
    QSet<qint64> &times = m_byKey[key];
    // A key cannot hold the same time twice, but two keys may share a time: both are kept, in the
    // order they were added.
    if (times.contains(dueMs))
        return false;
    times.insert(dueMs);
    m_byTime[dueMs].append(key);
    ++m_count;
    // Only a new earliest time moves the timer.
    if (m_byTime.firstKey() == dueMs)
        arm();
    return true;
}

void AttemptSchedule::remove(const QString &key, qint64 dueMs)
{
    const auto at = m_byTime.find(dueMs);
    if (at == m_byTime.end() || !at->removeOne(key))
        return;
    if (at->isEmpty())
        m_byTime.erase(at);
    --m_count;
}

void AttemptSchedule::keepOnly(const QString &key, const QList<qint64> &due)
{
    const auto found = m_byKey.find(key);
    if (found == m_byKey.end())
        return;
    // Only drops times: pending {100, 200, 300} kept to {100, 300, 400} loses 200, and 400 is not
    // added.
    for (auto it = found->begin(); it != found->end();) {
        if (due.contains(*it)) {
            ++it;
            continue;
        }
        remove(key, *it);
        it = found->erase(it);
    }
    if (found->isEmpty())
        m_byKey.erase(found);
    arm();
}

void AttemptSchedule::cancel(const QString &key)
{
    const QSet<qint64> times = m_byKey.take(key);
    for (qint64 time : times)
        remove(key, time);
    arm();
}

QList<qint64> AttemptSchedule::pending(const QString &key) const
{
    QList<qint64> times = m_byKey.value(key).values();
    std::sort(times.begin(), times.end());
    return times;
}

void AttemptSchedule::rearm()
{
    const qint64 now = Clock::nowMs();
    // Only times strictly earlier than now are dropped; an attempt due exactly now is left for the
    // timer to fire.
    while (!m_byTime.isEmpty() && m_byTime.firstKey() < now) {
        const qint64 time = m_byTime.firstKey();
        const QList<QString> keys = m_byTime.take(time);
        for (const QString &key : keys) {
            qCInfo(lcApp) << "check-in attempt for" << key << "passed while asleep";
            const auto found = m_byKey.find(key);
            if (found != m_byKey.end()) {
                found->remove(time);
                if (found->isEmpty())
                    m_byKey.erase(found);
            }
            --m_count;
        }
    }
    arm();
}

void AttemptSchedule::arm()
{
    if (m_byTime.isEmpty()) {
        m_timer->stop();
        return;
    }
    // A time already passed gives 0, so the timer fires at once. A time further off than the int
    // range of milliseconds (about 24.8 days) is clamped, and fireDue then finds nothing due and
    // arms again.
    const qint64 delay = std::clamp<qint64>(m_byTime.firstKey() - Clock::nowMs(), 0, std::numeric_limits<int>::max());
    m_timer->start(int(delay));
}

void AttemptSchedule::fireDue()
{
    // One at a time, the schedule read afresh each turn: whoever hears an attempt may add or cancel
    // others.
    while (!m_byTime.isEmpty() && m_byTime.firstKey() <= Clock::nowMs()) {
        const auto first = m_byTime.begin();
        const qint64 time = first.key();
        // The key leaves both indexes before due is emitted, so a receiver already sees it as no
        // longer pending.
        const QString key = first->takeFirst();
        if (first->isEmpty())
            m_byTime.erase(first);
        --m_count;
        const auto found = m_byKey.find(key);
        if (found != m_byKey.end()) {
            found->remove(time);
            if (found->isEmpty())
                m_byKey.erase(found);
        }
        emit due(key, time);
    }
    arm();
}
