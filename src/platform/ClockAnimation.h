#pragma once

#include <QObject>

#include <functional>

class Timer;

// A short animation whose time is the application clock's: its steps run on a Timer, so on the test
// clock it advances only with Clock::advance and a test can look at any moment of it. Each step hears
// the eased progress from 0 to 1; the last step hears exactly 1 and is followed by `done`.
class ClockAnimation : public QObject
{
    Q_OBJECT
public:
    using Step = std::function<void(qreal progress)>;

    static constexpr int kFrameMs = 16;

    // Starts at once; it ends with `context` if that goes first (nothing more runs then).
    static ClockAnimation *start(QObject *context, int durationMs, Step step, std::function<void()> done = {});

    // Stops where it is: no further step and no `done`.
    void stop();
    // Runs the last step and `done` now.
    void finish();
    bool isRunning() const { return m_running; }

private:
    ClockAnimation(QObject *context, int durationMs, Step step, std::function<void()> done);
    void tick();

    Timer *m_timer;
    qint64 m_startMs;
    int m_durationMs;
    Step m_step;
    std::function<void()> m_done;
    bool m_running = true;
};
