#pragma once

#include <QHash>
#include <QMap>
#include <QObject>

class Timer;

// Attempts due at wall-clock times, grouped by the window they belong to: each window's pending
// attempts form one set of due times, and each time has one precise timer armed from it. Timers
// stand still while the machine sleeps, so on waking every timer is armed again from its due time,
// and the times that passed meanwhile are dropped.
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

    // Arms every timer again from its due time and drops the times already passed.
    void rearm();

signals:
    // The attempt is no longer pending when this is emitted.
    void due(const QString &key, qint64 dueMs);

private:
    void arm(const QString &key, qint64 dueMs);
    void fire(const QString &key, qint64 dueMs);

    QHash<QString, QMap<qint64, Timer *>> m_pending;
};
