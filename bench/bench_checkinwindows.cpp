// Today's check-in windows taken in and scheduled, as a launch does from the stored list: a list of
// 10,000 windows (a server's fault) beside a list of the 64 the engine keeps. The engine keeps the
// first 64 of any list, so ours should cost about the reference plus reading the rest of the list.
// Goal: at most 5 times the reference, on one timer, and memory (ours_kb beside reference_kb) that
// does not grow with the list.
#include "BenchRun.h"
#include "app/CheckinEngine.h"
#include "core/Session.h"
#include "platform/Clock.h"
#include "platform/FileCache.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

#include "PairedTiming.h"
#include "HeapMemory.h"

namespace {

const QDateTime kNow(QDate(2026, 12, 14), QTime(8, 0));

QByteArray windows(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        const QDateTime begin = kNow.addSecs(600 + 60 * (i % 600));
        list.append(QJsonObject{{"id", QStringLiteral("W%1").arg(i)},
                                {"signBeginTime", begin.toString(CheckinEngine::kTimeFormat)},
                                {"signEndTime", begin.addSecs(1200).toString(CheckinEngine::kTimeFormat)}});
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

void signInAs(const QString &id)
{
    Session::setUserInfo(Record(QJsonObject{{"id", id}, {"sessionId", "S"}}));
}

// A new engine run from the stored list of that user: what a launch on the same day does.
std::unique_ptr<CheckinEngine> scheduleFor(const QString &id)
{
    signInAs(id);
    auto engine = std::make_unique<CheckinEngine>();
    engine->getSignTime();
    return engine;
}

int activeTimers(const CheckinEngine &engine)
{
    int active = 0;
    for (const Timer *timer : engine.findChildren<Timer *>())
        active += timer->isActive();
    return active;
}

void BM_TenThousandWindows(benchmark::State &state)
{
    const QByteArray flood = windows(10000);
    const QByteArray kept = windows(CheckinEngine::kMaxWindows);
    signInAs("1");
    FileCache::instance().write(CheckinEngine::listKey(), kept);
    const auto storeFlood = [&flood] {
        signInAs("2");
        FileCache::instance().write(CheckinEngine::listKey(), flood);
    };

    const double start = heapKilobytes();
    const std::unique_ptr<CheckinEngine> reference = scheduleFor("1");
    const double withReference = heapKilobytes();
    storeFlood();
    const std::unique_ptr<CheckinEngine> ours = scheduleFor("2");
    const double withOurs = heapKilobytes();
    int pending = 0;
    for (int i = 0; i < 10000; ++i)
        pending += ours->pendingAttempts(QStringLiteral("W%1").arg(i)).size();
    state.counters["pending_attempts"] = pending;
    state.counters["timers"] = activeTimers(*ours);

    runPairedPrepared(state, storeFlood, [] { benchmark::DoNotOptimize(scheduleFor("1")); },
                      [] { benchmark::DoNotOptimize(scheduleFor("2")); });
    state.counters["reference_kb"] = withReference - start;
    state.counters["ours_kb"] = withOurs - withReference;
}

} // namespace

BENCHMARK(BM_TenThousandWindows)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    QStandardPaths::setTestModeEnabled(true);
    // The flood's warning is the point, not news; no attempt is ever sent from here.
    QLoggingCategory::setFilterRules(QStringLiteral("kelvaro.*=false"));
    qputenv("KELVARO_DEVICE_MODEL", "desktop");
    QApplication app(argc, argv);
    Clock::useManualClock(kNow);
    Record school;
    school.set("schoolServiceURL", "http://127.0.0.1:9/");
    Session::setSchool(school);
    Session::setHasLogin(true);
    return runBenchmarks(argc, argv);
}
