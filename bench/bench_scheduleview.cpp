// The timetable grid's rebuild, as every timetable reply makes it: 14 periods and 8 lectures with
// three free bands between them, alternating with another day of 7 lectures. The reference is a bare QWidget that throws its children away and
// makes as many labels and buttons, with texts and places, under a new hidden container it then shows.
// Goals on the build machine: at most 1.5 times the reference, under 10 ms.
// BM_TenThousandLectures: a day of 10,000 lectures (a server's fault) beside a day of the 100 the grid
// can show, one a period: the rebuild's time and the memory each view holds afterwards. Goal: at
// most 1.5 times the reference in both, as the lectures past the grid get no widget.
#include "BenchRun.h"
#include "core/CourseRecords.h"
#include "platform/Clock.h"
#include "views/classroom/ScheduleView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include "PairedTiming.h"
#include "HeapMemory.h"

namespace {

const QDateTime kNow(QDate(2026, 12, 14), QTime(9, 30));

RecordList dayOfLectures(int day = 0)
{
    // Day 1 is another day: a lecture fewer, other places, other names.
    const QList<QPair<int, int>> spans = day == 0
        ? QList<QPair<int, int>>{{1, 1}, {2, 2}, {4, 4}, {5, 6}, {8, 8}, {9, 10}, {12, 12}, {13, 14}}
        : QList<QPair<int, int>>{{1, 2}, {3, 3}, {5, 5}, {6, 7}, {9, 9}, {11, 12}, {13, 14}};
    RecordList list;
    int n = 0;
    for (const auto &[first, last] : spans) {
        ScheduleEntry entry;
        entry.set("id", QString::number(++n + 100 * day));
        entry.set("courseName", QStringLiteral("课程%1").arg(n + 10 * day));
        entry.set("teacherName", day == 0 ? QStringLiteral("李") : QStringLiteral("王"));
        entry.set("classroomName", QStringLiteral("教二%1").arg(200 + n + 10 * day));
        entry.set("classNumBegin", first);
        entry.set("classNumEnd", last);
        entry.set("teachTime", kNow.toString("yyyyMMdd"));
        entry.set("classBeginTime", "08:00");
        entry.set("classEndTime", "09:40");
        entry.set("signStatus", n % 2 ? "1" : "0");
        list.append(entry);
    }
    return list;
}

// What the event loop does after a rebuild in the app: old widgets deleted, new ones laid out and
// painted. Without it the posted events pile up and every deletion searches the whole pile.
void settle()
{
    QCoreApplication::sendPostedEvents();
}

struct Counts
{
    int labels = 0;
    int buttons = 0;
};

Counts countsOfOneRebuild()
{
    QWidget window;
    window.resize(320, 408);
    ScheduleView view(&window);
    view.setGeometry(0, 0, 320, 408);
    view.setArrayCourse(dayOfLectures());
    view.setSelDate(kNow);
    window.show();
    view.loadContent();
    return {int(view.scrollArea()->findChildren<QLabel *>().size()),
            int(view.scrollArea()->findChildren<QAbstractButton *>().size())};
}

void BM_BareWidgetsAsMany(benchmark::State &state)
{
    const Counts counts = countsOfOneRebuild();
    QWidget window;
    window.resize(320, 408);
    window.show();
    QWidget *container = nullptr;
    for (auto _ : state) {
        delete container;
        container = new QWidget(&window);
        container->hide();
        container->setGeometry(0, 0, 320, 408);
        for (int i = 0; i < counts.labels; ++i) {
            auto *label = new QLabel(QString::number(i), container);
            label->setGeometry(0, 35 * (i % 14), 35, 35);
        }
        for (int i = 0; i < counts.buttons; ++i) {
            auto *button = new QPushButton(QString::number(i), container);
            button->setGeometry(35, 35 * (i % 14), 285, 35);
        }
        container->show();
        settle();
        benchmark::DoNotOptimize(container);
    }
    state.counters["labels"] = counts.labels;
    state.counters["buttons"] = counts.buttons;
}

void BM_ScheduleRebuild(benchmark::State &state)
{
    // Each reply is another day's, as taps on the strip make them: the grid's pieces are kept, so
    // the same list twice in a row would be its cheapest case, not a real one.
    const RecordList days[] = {dayOfLectures(0), dayOfLectures(1)};
    QWidget window;
    window.resize(320, 408);
    ScheduleView view(&window);
    view.setGeometry(0, 0, 320, 408);
    view.setSelDate(kNow);
    window.show();
    int day = 0;
    for (auto _ : state) {
        view.setArrayCourse(days[day]);
        day = 1 - day;
        view.loadContent();
        settle();
        benchmark::DoNotOptimize(view.blocks().size());
    }
    state.counters["blocks"] = view.blocks().size();
    state.counters["bands"] = view.bands().size();
}

// count lectures of one period each, period after period from the first; the day tells two lists apart.
RecordList lecturesOnePerPeriod(int count, int day)
{
    RecordList list;
    for (int i = 0; i < count; ++i) {
        const int period = i % ScheduleView::kMaxRows + 1;
        ScheduleEntry entry;
        entry.set("id", QString::number(i + 100000 * day));
        entry.set("courseName", QStringLiteral("课程%1").arg(i + day));
        entry.set("teacherName", day == 0 ? QStringLiteral("李") : QStringLiteral("王"));
        entry.set("classroomName", QStringLiteral("教二%1").arg(200 + i % 50));
        entry.set("classNumBegin", period);
        entry.set("classNumEnd", period);
        entry.set("teachTime", kNow.toString("yyyyMMdd"));
        entry.set("classBeginTime", "08:00");
        entry.set("classEndTime", "09:40");
        list.append(entry);
    }
    return list;
}

void BM_TenThousandLectures(benchmark::State &state)
{
    // The lists' warnings for the lectures past the grid are the point, not news.
    QLoggingCategory::setFilterRules(QStringLiteral("kelvaro.*=false"));
    const RecordList hundred[] = {lecturesOnePerPeriod(100, 0), lecturesOnePerPeriod(100, 1)};
    const RecordList flood[] = {lecturesOnePerPeriod(10000, 0), lecturesOnePerPeriod(10000, 1)};
    QWidget window;
    window.resize(320, 408);
    window.show();
    const auto makeView = [&window] {
        auto *view = new ScheduleView(&window);
        view->setGeometry(0, 0, 320, 408);
        view->setSelDate(kNow);
        return view;
    };
    const double start = heapKilobytes();
    ScheduleView *reference = makeView();
    reference->setArrayCourse(hundred[0]);
    reference->loadContent();
    settle();
    const double withHundred = heapKilobytes();
    ScheduleView *ours = makeView();
    ours->setArrayCourse(flood[0]);
    ours->loadContent();
    settle();
    const double withFlood = heapKilobytes();

    int day = 0;
    runPaired(
        state,
        [&] {
            reference->setArrayCourse(hundred[day]);
            reference->loadContent();
            settle();
        },
        [&] {
            ours->setArrayCourse(flood[day]);
            ours->loadContent();
            settle();
            day = 1 - day;
        });
    state.counters["blocks"] = ours->blocks().size();
    state.counters["reference_kb"] = withHundred - start;
    state.counters["ours_kb"] = withFlood - withHundred;
    QLoggingCategory::setFilterRules(QString());
}

} // namespace

BENCHMARK(BM_BareWidgetsAsMany)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScheduleRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenThousandLectures)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The grid reads the signed-in user; no real profile's files are touched.
    QStandardPaths::setTestModeEnabled(true);
    Clock::useManualClock(kNow);
    return runBenchmarks(argc, argv);
}
