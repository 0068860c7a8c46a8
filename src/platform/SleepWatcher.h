#pragma once

#include <QObject>

// Tells when the machine wakes from sleep, from logind's PrepareForSleep on the system bus (where
// there is one). Timers stand still while the machine sleeps, so whatever is due at a wall-clock time
// has to be re-armed on waking. Waking is not the application becoming active.
class SleepWatcher : public QObject
{
    Q_OBJECT
public:
    static SleepWatcher &instance();

    // What the bus's signal leads to; tests call it in its place.
    void reportSleep(bool goingToSleep);

signals:
    void aboutToSleep();
    void woke();

private:
    SleepWatcher();
    Q_SLOT void onPrepareForSleep(bool goingToSleep) { reportSleep(goingToSleep); }
};
