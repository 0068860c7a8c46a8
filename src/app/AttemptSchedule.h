#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>

class Timer;

// Attempts due at wall-clock times, grouped by the window they belong to. All pending attempts form
// one schedule ordered by due time, served by one precise timer armed for the earliest: a reply with
// many windows costs one timer, not one per attempt. Timers stand still while the machine sleeps, so
// on waking the timer is armed again from the due times, and the times that passed meanwhile are
// dropped.
class AttemptSchedule : public QObject
{
    Q_OBJECT
public:
    explicit AttemptSchedule(QObject *parent = nullptr);

    // Adds an attempt at dueMs (ms since the epoch); false when that time is already pending.
    bool add(const QString &key, qint64 dueMs);
    // Drops the pending times of key that are not in due.
    void keepOnly(const QString &key, const QList<qint64> &due);
    void cancel(const QString &key);
    QList<qint64> pending(const QString &key) const;   // earliest first
    // Every pending attempt, of every key.
    qsizetype size() const { return m_count; }

    // Arms the timer again from the due times and drops the times already passed.
    void rearm();

signals:
    // The attempt is no longer pending when this is emitted.
    void due(const QString &key, qint64 dueMs);

private:
    void remove(const QString &key, qint64 dueMs);
    void arm();
    void fireDue();

    // Due time -> the keys due then, in the order they were added.
    QMap<qint64, QList<QString>> m_byTime;
    QHash<QString, QSet<qint64>> m_byKey;
    qsizetype m_count = 0;
    Timer *m_timer;
};
