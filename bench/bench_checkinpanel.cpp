// The check-in history's panel: unfolding a course of 200 records in a new row, then reusing that row
// for a course of 3, beside making as many plain labels in a bare QWidget; goal at most 1.5 times,
// and under 5 ms. BM_PanelVsPlainLabels prints both and the ratio.
#include "BenchRun.h"
#include "views/classroom/MyCheckinCell.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

#include "PairedTiming.h"

namespace {

constexpr int kLongCourse = 200;
constexpr int kShortCourse = 3;

Record course(int records)
{
    QJsonArray list;
    for (int i = 0; i < records; ++i)
        list.append(QJsonObject{{"teachTime", QStringLiteral("202603%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0'))},
                                {"signStatus", i % 4 ? "1" : "0"}});
    Record made(QJsonObject{{"id", "c1"}, {"courseName", "数据结构"}, {"teacherName", "王立"},
                            {"classroomName", "信息楼305"}, {"beginDate", "20260301"}, {"endDate", "20260710"},
                            {"myNoSignNum", "3"}, {"isShowSign", true}});
    made.set("sign", RecordList(list));
    return made;
}

void plainLabels()
{
    QWidget parent;
    for (int i = 0; i < kLongCourse; ++i) {
        auto *label = new QLabel(QStringLiteral("03.%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')), &parent);
        label->setGeometry(i % 5 * 60, i / 5 * 45, 60, 20);
    }
}

void unfoldThenReuse(const Record &longCourse, const Record &shortCourse)
{
    MyCheckinCell cell;
    cell.setDictCourse(longCourse);
    cell.load();
    cell.setDictCourse(shortCourse);
    cell.load();
    benchmark::DoNotOptimize(cell.shownDays());
}

void BM_PanelVsPlainLabels(benchmark::State &state)
{
    const Record longCourse = course(kLongCourse);
    const Record shortCourse = course(kShortCourse);
    runPaired(state, [] { plainLabels(); }, [&] { unfoldThenReuse(longCourse, shortCourse); });
}

} // namespace

BENCHMARK(BM_PanelVsPlainLabels)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
