/*
 * Tests AttemptSchedule against a manual clock, so only Clock::advance and Clock::sleepFor move
 * time. Each schedule holds pending times per id and emits due(id, time) once a time is reached.
 * The tests cover duplicate refusal, time ordering, keepOnly, cancel, and what happens when the
 * machine wakes from sleep.
 */
#include "app/AttemptSchedule.h"
#include "platform/Clock.h"
#include "platform/SleepWatcher.h"

#include <QSignalSpy>
#include <QTest>

namespace {
const QDateTime kStart = QDateTime::fromMSecsSinceEpoch(1'765'000'000'000LL, Qt::UTC);
const qint64 kMinute = 60'000;

// Turns an offset in milliseconds from kStart into the absolute epoch milliseconds that add,
// pending and due use.
qint64 in(qint64 ms)
{
    return kStart.toMSecsSinceEpoch() + ms;
}
}

class TestAttemptSchedule : public QObject
{
    Q_OBJECT

private slots:
    // Each test starts at kStart with time frozen, and cleanup puts the real clock back for
    // whatever runs next.
    void init() { Clock::useManualClock(kStart); }
    void cleanup() { Clock::useRealClock(); }

    void eachTimeOnceAndInOrder()
    {
        AttemptSchedule schedule;
        QSignalSpy due(&schedule, &AttemptSchedule::due);
        QVERIFY(schedule.add("A", in(10 * kMinute)));
        QVERIFY(schedule.add("A", in(5 * kMinute)));
        // The same id and time is refused a second time, and pending still lists A's times
        // earliest first although 10 minutes was added first.
        QVERIFY(!schedule.add("A", in(10 * kMinute)));
        QVERIFY(schedule.add("B", in(10 * kMinute)));
        QCOMPARE(schedule.pending("A"), (QList<qint64>{in(5 * kMinute), in(10 * kMinute)}));

        // One millisecond short of 5 minutes nothing fires. The last millisecond fires A's first
        // time only, and it leaves pending.
        Clock::advance(5 * kMinute - 1);
        QCOMPARE(due.size(), 0);
        Clock::advance(1);
        QCOMPARE(due.size(), 1);
        QCOMPARE(due.at(0), (QVariantList{"A", in(5 * kMinute)}));
        QCOMPARE(schedule.pending("A"), QList<qint64>{in(10 * kMinute)});
        // At 10 minutes both A's and B's times come due together, which makes 3 signals in all.
        Clock::advance(5 * kMinute);
        QCOMPARE(due.size(), 3);
        QVERIFY(schedule.pending("A").isEmpty());
        QVERIFY(schedule.pending("B").isEmpty());
    }

    void keepOnlyAndCancel()
    {
        AttemptSchedule schedule;
        QSignalSpy due(&schedule, &AttemptSchedule::due);
        for (qint64 minute : {1, 2, 3})
            schedule.add("A", in(minute * kMinute));
        schedule.add("B", in(kMinute));
        // A's 1- and 3-minute times are dropped. 9 minutes was never pending and is not added, so
        // only 2 minutes survives.
        schedule.keepOnly("A", {in(2 * kMinute), in(9 * kMinute)});
        QCOMPARE(schedule.pending("A"), QList<qint64>{in(2 * kMinute)});
        schedule.cancel("B");
        Clock::advance(10 * kMinute);
        QCOMPARE(due.size(), 1);
        QCOMPARE(due.at(0).at(1).toLongLong(), in(2 * kMinute));
    }

    // Timers stand still while the machine sleeps; waking arms them from their due times again.
    void wakingDropsWhatPassedAndKeepsTheRestOnTime()
    {
        AttemptSchedule schedule;
        QSignalSpy due(&schedule, &AttemptSchedule::due);
        for (qint64 minute : {10, 20, 30})
            schedule.add("A", in(minute * kMinute));
        // After 22 minutes asleep, the 10- and 20-minute times have passed and are dropped without
        // firing. 30 minutes stays, now 8 minutes ahead.
        Clock::sleepFor(22 * kMinute);
        SleepWatcher::instance().reportSleep(false);
        QCOMPARE(schedule.pending("A"), QList<qint64>{in(30 * kMinute)});
        Clock::advance(8 * kMinute - 1);
        QCOMPARE(due.size(), 0);
        Clock::advance(1);
        QCOMPARE(due.size(), 1);
        // A fired time never fires again, so an hour later the count is still 1.
        Clock::advance(60 * kMinute);
        QCOMPARE(due.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestAttemptSchedule)
#include "tst_attemptschedule.moc"
