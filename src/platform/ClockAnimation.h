#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
class Timer;

// Every animation of the program: a slide, a rise, a fade, a page turning, a control settling. Its
// time is the application clock's: its steps run on a Timer, so users see it in real time and on the
// test clock it advances only with Clock::advance, and a test can look at any moment of it. Each step
// hears the eased progress from 0 to 1; the last step hears exactly 1 and is followed by `done`.
//
// Starting one is what holds the window: while it runs, the window of what it moves takes no
// activation (see InputHold), for users and tests alike, whoever started it. Nothing of the program
// animates otherwise (a test reads the sources for animation classes used anywhere else).
class ClockAnimation : public QObject
{
    Q_OBJECT
public:
    using Step = std::function<void(qreal progress)>;

    static constexpr int kFrameMs = 16;

    // Starts at once, moving `moving` or what lies in it; it ends with `moving` if that goes first
    // (nothing more runs then). The ease in and out is the one a phone's views use by default.
    static ClockAnimation *start(QWidget *moving, int durationMs, Step step, std::function<void()> done = {},
                                 QEasingCurve::Type easing = QEasingCurve::InOutQuad);

    // Whether an animation runs in that window now, moving something a press could land on. What is
    // hidden (a page of a tab not shown) or takes no input at all (transparent to the mouse, never
    // focused: a banner over the status strip) is nothing a press lands on, so it holds nothing.
    static bool runsIn(const QWidget *window);

    // Stops where it is: no further step and no `done`.
    void stop();
    // Runs the last step and `done` now.
    void finish();
    bool isRunning() const { return m_running; }

private:
    ClockAnimation(QWidget *moving, int durationMs, Step step, std::function<void()> done, QEasingCurve::Type easing);
    ~ClockAnimation() override;
    void tick();
    // Off the list of running animations: nothing more runs and nothing is held.
    void end();

    QPointer<QWidget> m_moving;
    Timer *m_timer;
    qint64 m_startMs;
    int m_durationMs;
    QEasingCurve m_curve;
    Step m_step;
    std::function<void()> m_done;
    bool m_running = true;
};
