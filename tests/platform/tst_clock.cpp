/*
 * Tests the project's Clock and Timer. In manual mode, time stands at a fixed start and moves only
 * through advance(), advanceTo() or sleepFor(). Each advance fires due timers one at a time in due
 * order, with now() set to each timer's due time. init switches every test to the manual clock at
 * kStart and cleanup returns to the real one, so a test that switches clocks itself needs no undo.
 * The tests cover ties, repeats, handlers that stop, restart or delete timers, callLater contexts,
 * sleep and steadyNs across clock switches.
 */
#include "platform/Clock.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <thread>

namespace {
// Manual start time in milliseconds since the epoch, in UTC; the tests check only differences from
// it.
const QDateTime kStart = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL, Qt::UTC);

// Milliseconds the clock has moved past kStart, used by handlers to record when they fired.
qint64 elapsed()
{
    return kStart.msecsTo(Clock::now());
}
}

class TestClock : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void nowMovesOnlyWhenAdvanced();
    void dueTimersFireInDueOrder();
    void repeatingTimerFiresOncePerInterval_data();
    void repeatingTimerFiresOncePerInterval();
    void handlerStopsOrRestarts();
    void timerDestroyedBeforeItsTurn();
    void callLaterNeedsLiveContext();
    void sleepDelaysTimersByItsLength();
    void realClockTimers();
    void steadyTimeFollowsTheClockInUse();
};

void TestClock::init()
{
    Clock::useManualClock(kStart);
}

void TestClock::cleanup()
{
    Clock::useRealClock();
}

void TestClock::nowMovesOnlyWhenAdvanced()
{
    QVERIFY(Clock::isManual());
    QCOMPARE(Clock::now(), kStart);
    Clock::advance(1500);
    QCOMPARE(elapsed(), 1500);
    // A negative step leaves time unchanged; likewise advanceTo() a moment already passed leaves
    // elapsed at 60000 below.
    Clock::advance(-200);
    QCOMPARE(elapsed(), 1500);
    Clock::advanceTo(kStart.addSecs(60));
    QCOMPARE(elapsed(), 60'000);
    Clock::advanceTo(kStart);
    QCOMPARE(elapsed(), 60'000);

    Clock::useRealClock();
    QVERIFY(!Clock::isManual());
    // The real clock only has to agree with the system time to within a minute.
    QVERIFY(qAbs(Clock::now().msecsTo(QDateTime::currentDateTime())) < 60'000);
}

void TestClock::dueTimersFireInDueOrder()
{
    QStringList fired;
    QList<qint64> firedAt;
    std::vector<std::unique_ptr<Timer>> timers;
    // Started in this order; the ties at 300 and 100 must keep it.
    const QList<QPair<QString, int>> plan = {{"A", 300}, {"B", 100}, {"C", 300}, {"D", 100}, {"E", 0}};
    for (const auto &[name, ms] : plan) {
        auto timer = std::make_unique<Timer>();
        timer->setSingleShot(true);
        connect(timer.get(), &Timer::timeout, this, [&fired, &firedAt, name = name] {
            fired << name;
            firedAt << elapsed();
        });
        timer->start(ms);
        timers.push_back(std::move(timer));
    }

    // After 99 ms only E, started at 0 ms, is due; B and D at 100 are not yet.
    Clock::advance(99);
    QCOMPARE(fired, QStringList{"E"});
    Clock::advance(1000);
    QCOMPARE(fired, (QStringList{"E", "B", "D", "A", "C"}));
    // Each handler sees the clock at its own due time, and the advance ends at its target.
    QCOMPARE(firedAt, (QList<qint64>{0, 100, 100, 300, 300}));
    // The advance ends at 99 + 1000 = 1099 ms, its target, not at 300, the last due time.
    QCOMPARE(elapsed(), 1099);
    for (const auto &timer : timers)
        QVERIFY(!timer->isActive());
}

void TestClock::repeatingTimerFiresOncePerInterval_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<QList<qint64>>("steps");
    QTest::addColumn<int>("expected");

    // Expected counts are whole intervals in the total time: 10000 / 250 = 40, 999 / 250 = 3, and
    // 100 steps of 10 ms make 1000 ms, giving 4.
    QTest::newRow("one long advance") << 250 << QList<qint64>{10'000} << 40;
    QTest::newRow("just short of the last") << 250 << QList<qint64>{999} << 3;
    QTest::newRow("many small steps") << 250 << QList<qint64>(100, 10) << 4;
    // 1500 + 499 + 1 + 3000 = 5000 ms at 1000 ms per firing gives 5: splitting the advance neither
    // adds nor loses a firing.
    QTest::newRow("uneven steps") << 1000 << QList<qint64>{1500, 499, 1, 3000} << 5;
    // A zero interval behaves as 1 ms, so 50 ms gives 50 firings and the advance still ends.
    QTest::newRow("zero interval still ends") << 0 << QList<qint64>{50} << 50;
}

void TestClock::repeatingTimerFiresOncePerInterval()
{
    QFETCH(int, interval);
    QFETCH(QList<qint64>, steps);
    QFETCH(int, expected);

    Timer timer;
    QList<qint64> firedAt;
    connect(&timer, &Timer::timeout, this, [&] { firedAt << elapsed(); });
    timer.start(interval);
    for (qint64 step : steps)
        Clock::advance(step);

    QCOMPARE(firedAt.size(), expected);
    for (int i = 0; i < firedAt.size(); ++i)
        QCOMPARE(firedAt.at(i), qint64(i + 1) * std::max(interval, 1));
    // A repeating timer stays active however many times it has fired.
    QVERIFY(timer.isActive());
}

void TestClock::handlerStopsOrRestarts()
{
    // A repeating poll that gives up on its third try.
    Timer poll;
    int polls = 0;
    connect(&poll, &Timer::timeout, this, [&] {
        if (++polls == 3)
            poll.stop();
    });
    poll.start(100);

    // A single shot that starts itself again, as a countdown does, four times in all.
    Timer countdown;
    countdown.setSingleShot(true);
    QList<qint64> ticks;
    connect(&countdown, &Timer::timeout, this, [&] {
        ticks << elapsed();
        // start() without an argument reuses the last interval, 70 ms, so ticks come at 70, 140,
        // 210 and 280 before the fourth stops restarting.
        if (ticks.size() < 4)
            countdown.start();
    });
    countdown.start(70);

    // A handler that stops another timer due at the same moment: that one must not fire.
    Timer stopper;
    Timer victim;
    stopper.setSingleShot(true);
    victim.setSingleShot(true);
    connect(&stopper, &Timer::timeout, &victim, &Timer::stop);
    QSignalSpy victimSpy(&victim, &Timer::timeout);
    stopper.start(500);
    victim.start(500);

    Clock::advance(10'000);
    QCOMPARE(polls, 3);
    QVERIFY(!poll.isActive());
    QCOMPARE(ticks, (QList<qint64>{70, 140, 210, 280}));
    QVERIFY(!countdown.isActive());
    QCOMPARE(victimSpy.count(), 0);

    // Starting again before the due time pushes the due time back.
    Timer debounce;
    debounce.setSingleShot(true);
    QSignalSpy debounceSpy(&debounce, &Timer::timeout);
    debounce.start(500);
    Clock::advance(300);
    // Restarting at 300 ms moves the due time from 500 to 800, so 700 is still quiet and 800
    // fires.
    debounce.start();
    Clock::advance(400);
    QCOMPARE(debounceSpy.count(), 0);
    Clock::advance(100);
    QCOMPARE(debounceSpy.count(), 1);

    // fire() runs the action without moving the schedule.
    poll.start(100);
    // fire() emits timeout at once, taking polls from 3 to 4, yet the next firing stays 100 ms
    // after start().
    poll.fire();
    QCOMPARE(polls, 4);
    Clock::advance(99);
    QCOMPARE(polls, 4);
    Clock::advance(1);
    QCOMPARE(polls, 5);
    poll.stop();
}

void TestClock::timerDestroyedBeforeItsTurn()
{
    auto *first = new Timer(this);
    QPointer<Timer> second = new Timer(this);
    first->setSingleShot(true);
    second->setSingleShot(true);
    int secondFired = 0;
    // first and second are both due at 100 and first was started first, so its handler deletes
    // second before its turn; the advance must then skip it.
    connect(first, &Timer::timeout, this, [&] { delete second.data(); });
    connect(second.data(), &Timer::timeout, this, [&] { ++secondFired; });
    first->start(100);
    second->start(100);

    Clock::advance(200);
    QVERIFY(second.isNull());
    QCOMPARE(secondFired, 0);
    // With both timers gone, a further advance must run without touching either.
    delete first;
    Clock::advance(200);
}

void TestClock::callLaterNeedsLiveContext()
{
    auto kept = std::make_unique<QObject>();
    auto closed = std::make_unique<QObject>();
    QList<qint64> keptCalls;
    int closedCalls = 0;
    Clock::callLater(1000, kept.get(), [&] { keptCalls << elapsed(); });
    Clock::callLater(1000, closed.get(), [&] { ++closedCalls; });
    // A null context counts as dead too, so this call never runs.
    Clock::callLater(10, nullptr, [&] { ++closedCalls; });

    Clock::advance(500);
    // closed is destroyed at 500 ms, before its 1000 ms due time, so its call is dropped.
    closed.reset();
    Clock::advance(5000);
    QCOMPARE(keptCalls, QList<qint64>{1000});
    QCOMPARE(closedCalls, 0);

    // The call is made once; its timer does not stay behind on the context.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(kept->findChildren<Timer *>().isEmpty());
    Clock::advance(5000);
    QCOMPARE(keptCalls.size(), 1);
}

void TestClock::sleepDelaysTimersByItsLength()
{
    Timer timer;
    timer.setSingleShot(true);
    QSignalSpy fired(&timer, &Timer::timeout);
    timer.start(1000);
    Clock::advance(400);
    // sleepFor() moves time by 5000 ms and pushes the pending due time back by the same amount,
    // from 1000 to 6000; so 5999 is still quiet and 6000 fires.
    Clock::sleepFor(5000);
    QCOMPARE(elapsed(), 5400);
    QCOMPARE(fired.size(), 0);
    Clock::advance(599);
    QCOMPARE(fired.size(), 0);
    Clock::advance(1);
    QCOMPARE(fired.size(), 1);
    QCOMPARE(elapsed(), 6000);
}

void TestClock::realClockTimers()
{
    // Real-time timers need the event loop, so each wait below uses a QTRY_ macro, which spins it.
    Clock::useRealClock();

    Timer single;
    single.setSingleShot(true);
    QSignalSpy singleSpy(&single, &Timer::timeout);
    single.start(10);
    QVERIFY(single.isActive());
    QTRY_COMPARE(singleSpy.count(), 1);
    QVERIFY(!single.isActive());

    Timer repeating;
    QSignalSpy repeatingSpy(&repeating, &Timer::timeout);
    repeating.start(5);
    QTRY_VERIFY(repeatingSpy.count() >= 3);
    QVERIFY(repeating.isActive());
    repeating.stop();
    const qsizetype afterStop = repeatingSpy.count();

    QObject context;
    bool called = false;
    Clock::callLater(10, &context, [&] { called = true; });
    QTRY_VERIFY(called);
    // While the event loop runs for callLater, the stopped repeating timer must not fire again.
    QCOMPARE(repeatingSpy.count(), afterStop);
}

void TestClock::steadyTimeFollowsTheClockInUse()
{
    // On the manual clock it moves with advance() and nothing else, to the nanosecond, on any thread.
    const qint64 start = Clock::steadyNs();
    Clock::advance(1500);
    QCOMPARE(Clock::steadyNs() - start, 1'500'000'000LL);
    qint64 onAnotherThread = 0;
    // Another thread reads the same manual steady time as the main thread.
    std::thread([&onAnotherThread] { onAnotherThread = Clock::steadyNs(); }).join();
    QCOMPARE(onAnotherThread, start + 1'500'000'000LL);

    // Switching clocks, even to a manual start before the time left, neither goes back nor leaps.
    constexpr qint64 kMinuteNs = 60'000'000'000LL;
    Clock::useRealClock();
    const qint64 real = Clock::steadyNs();
    QVERIFY(real >= start + 1'500'000'000LL && real < start + kMinuteNs);
    // kStart lies before the real time just read, yet the steady value must not drop below real or
    // jump ahead by a minute.
    Clock::useManualClock(kStart);
    const qint64 manualAgain = Clock::steadyNs();
    QVERIFY(manualAgain >= real && manualAgain < real + kMinuteNs);
    Clock::advance(250);
    QCOMPARE(Clock::steadyNs() - manualAgain, 250'000'000LL);
}

// A GUI-less main: Clock and Timer need only a core application.
QTEST_GUILESS_MAIN(TestClock)
#include "tst_clock.moc"
