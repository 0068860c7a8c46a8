// How late the check-in's attempts fire on the real clock, beside a bare precise QTimer started at
// the same moment for the same delay. Attempts are due 5, 10 and 20 s ahead; the goals are lateness
// under 1 s each and within 50 ms of the bare timer. It takes 20 s, so it runs by hand, not in the
// tests:   build/bench/checkin_timing
#include "app/AttemptSchedule.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {
constexpr int kDelaysMs[] = {5000, 10000, 20000};
constexpr qint64 kMaxLateMs = 1000;
constexpr qint64 kMaxOverBareMs = 50;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    AttemptSchedule schedule;
    QHash<qint64, qint64> oursLate;    // due time -> lateness
    QHash<int, qint64> bareLate;       // delay -> lateness
    int outstanding = 2 * int(std::size(kDelaysMs));

    const auto finishOne = [&] {
        if (--outstanding == 0)
            app.quit();
    };
    QObject::connect(&schedule, &AttemptSchedule::due, &app, [&](const QString &, qint64 dueMs) {
        oursLate.insert(dueMs, QDateTime::currentMSecsSinceEpoch() - dueMs);
        finishOne();
    });

    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    QList<qint64> dueTimes;
    for (int delay : kDelaysMs) {
        const qint64 due = start + delay;
        dueTimes.append(due);
        schedule.add(QStringLiteral("window"), due);
        QTimer::singleShot(delay, Qt::PreciseTimer, &app, [&, delay] {
            bareLate.insert(delay, QDateTime::currentMSecsSinceEpoch() - (start + delay));
            finishOne();
        });
    }
    app.exec();

    bool ok = true;
    std::printf("%-8s %12s %12s %12s\n", "due in", "ours late", "bare late", "difference");
    for (int i = 0; i < int(std::size(kDelaysMs)); ++i) {
        const qint64 ours = oursLate.value(dueTimes[i]);
        const qint64 bare = bareLate.value(kDelaysMs[i]);
        const bool good = ours < kMaxLateMs && ours - bare <= kMaxOverBareMs;
        ok = ok && good;
        std::printf("%5d s  %9lld ms %9lld ms %9lld ms %s\n", kDelaysMs[i] / 1000, static_cast<long long>(ours),
                    static_cast<long long>(bare), static_cast<long long>(ours - bare), good ? "" : "  <- over");
    }
    std::printf("goals: each under %lld ms late, at most %lld ms later than the bare timer: %s\n",
                static_cast<long long>(kMaxLateMs), static_cast<long long>(kMaxOverBareMs), ok ? "met" : "MISSED");
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
