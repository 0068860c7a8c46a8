#include "app/AttemptSchedule.h"

#include "platform/Clock.h"
#include "platform/Logging.h"
#include "platform/SleepWatcher.h"

#include <limits>

AttemptSchedule::AttemptSchedule(QObject *parent) : QObject(parent)
{
    connect(&SleepWatcher::instance(), &SleepWatcher::woke, this, &AttemptSchedule::rearm);
}

bool AttemptSchedule::add(const QString &key, qint64 dueMs)
{
    if (m_pending.value(key).contains(dueMs))
        return false;
    arm(key, dueMs);
    return true;
}

void AttemptSchedule::keepOnly(const QString &key, const QList<qint64> &due)
{
    const QList<qint64> times = pending(key);
    for (qint64 time : times) {
        if (!due.contains(time))
            delete m_pending[key].take(time);
    }
    if (m_pending.value(key).isEmpty())
        m_pending.remove(key);
}

void AttemptSchedule::cancel(const QString &key)
{
    qDeleteAll(m_pending.take(key));
}

QList<qint64> AttemptSchedule::pending(const QString &key) const
{
    return m_pending.value(key).keys();
}

void AttemptSchedule::rearm()
{
    const qint64 now = Clock::nowMs();
    const QStringList keys = m_pending.keys();
    for (const QString &key : keys) {
        const QList<qint64> times = pending(key);
        for (qint64 time : times) {
            if (time < now) {
                qCInfo(lcApp) << "check-in attempt for" << key << "passed while asleep";
                delete m_pending[key].take(time);
            } else {
                arm(key, time);
            }
        }
        if (m_pending.value(key).isEmpty())
            m_pending.remove(key);
    }
}

void AttemptSchedule::arm(const QString &key, qint64 dueMs)
{
    delete m_pending[key].take(dueMs);
    auto *timer = new Timer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &Timer::timeout, this, [this, key, dueMs] { fire(key, dueMs); });
    m_pending[key].insert(dueMs, timer);
    const qint64 delay = std::clamp<qint64>(dueMs - Clock::nowMs(), 0, std::numeric_limits<int>::max());
    timer->start(int(delay));
}

void AttemptSchedule::fire(const QString &key, qint64 dueMs)
{
    if (Timer *timer = m_pending[key].take(dueMs))
        timer->deleteLater();
    if (m_pending.value(key).isEmpty())
        m_pending.remove(key);
    emit due(key, dueMs);
}
