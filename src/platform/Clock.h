#pragma once

#include <QDateTime>
#include <QObject>

#include <functional>

class QTimer;

// The time that timers, delayed calls and "now" run on. It is the real clock unless a test switches
// to the manual clock, which stands still until the test advances it and then fires every timer that
// came due, in order of due time, so countdowns, polls and check-in windows are tested without waiting.
class Clock
{
public:
    static QDateTime now();
    // now() as milliseconds since the epoch, for the many callers that only compare instants.
    static qint64 nowMs();

    static void useManualClock(const QDateTime &start);
    static void useRealClock();
    static bool isManual();
    // Manual clock only: moves time forward by ms, firing what comes due on the way.
    static void advance(qint64 ms);
    static void advanceTo(const QDateTime &time);
    // Manual clock only: the machine sleeps for ms. The wall clock moves on but the timers stand
    // still, as the system's monotonic ones do, so each fires that much later than it was due.
    static void sleepFor(qint64 ms);

    // Calls fn once after ms on the main loop, unless context has been destroyed by then.
    // A precise timer where the delay is something a user waits out and can time (a launch
    // hold): Qt's default lets a 2 s timer fire anywhere within 5 % of it.
    static void callLater(int ms, QObject *context, std::function<void()> fn,
                          Qt::TimerType type = Qt::CoarseTimer);

    // Time for pacing playback, on any thread: nanoseconds that never go back. They follow the steady
    // clock, or the manual clock while a test drives it, so pictures and sound keep the test's time;
    // switching clocks never makes them jump, so a thread may go on comparing its readings.
    static qint64 steadyNs();
};

class Timer : public QObject
{
    Q_OBJECT
public:
    explicit Timer(QObject *parent = nullptr);
    ~Timer() override;

    void setInterval(int ms) { m_interval = ms; }
    int interval() const { return m_interval; }
    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    bool isSingleShot() const { return m_singleShot; }
    void setTimerType(Qt::TimerType type) { m_timerType = type; }

    void start();
    void start(int ms);
    void stop();
    bool isActive() const { return m_active; }
    // Runs the timer's action now without changing its schedule.
    void fire();

signals:
    void timeout();

private:
    friend class Clock;
    void expire();

    int m_interval = 0;
    bool m_singleShot = false;
    Qt::TimerType m_timerType = Qt::CoarseTimer;
    bool m_active = false;
    qint64 m_due = 0;        // manual clock: ms since epoch when it comes due
    quint64 m_order = 0;     // manual clock: ties fire in start order
    QTimer *m_realTimer = nullptr;
};
