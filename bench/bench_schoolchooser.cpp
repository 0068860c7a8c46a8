// The school chooser over a central list of 5,000 names: building its sections (keys for every name,
// then the index titles and the sections, as the identity check does before opening it, and handing
// them to the chooser), and one search keystroke over the whole list. The reference for both is a
// plain std::stable_sort of the same names.
// Goals on the build machine: building under 50 ms, a keystroke under 5 ms.
#include "BenchRun.h"
#include "views/account/ChineseString.h"
#include "views/account/ZVRSchoolChooseViewController.h"
#include "views/account/ZVRSchoolSearchResultViewController.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

// Names shaped like a school list: a place, a subject and a kind of school, some with a campus in
// brackets, some Latin, some starting with digits.
const QStringList &schoolNames()
{
    static const QStringList names = [] {
        const QStringList places{"北京", "上海", "天津", "重庆", "长沙", "厦门", "广州", "深圳", "南京", "杭州",
                                 "武汉", "成都", "西安", "哈尔滨", "沈阳", "青岛", "济南", "郑州", "合肥", "福州"};
        const QStringList subjects{"理工", "师范", "医科", "财经", "农业", "交通", "外国语", "科技", "艺术", "政法",
                                   "电子", "信息", "工程", "林业", "体育"};
        const QStringList kinds{"大学", "学院", "职业技术学院", "高等专科学校"};
        std::mt19937 random(20260101);
        QStringList out;
        for (int i = 0; out.size() < 5000; ++i) {
            QString name = places[random() % places.size()] + subjects[random() % subjects.size()]
                           + kinds[random() % kinds.size()];
            switch (i % 25) {
            case 0: name = QStringLiteral("Institute of Technology %1").arg(i); break;
            case 1: name = QStringLiteral("%1%2").arg(100 + i % 900).arg(name); break;
            case 2: name += QStringLiteral("（第%1校区）").arg(i % 7 + 1); break;
            default: name += QString::number(i); break;
            }
            out.append(name);
        }
        return out;
    }();
    return names;
}

QList<ChineseString> schoolItems()
{
    QList<ChineseString> items;
    int id = 0;
    for (const QString &name : schoolNames())
        items.append({name, ChineseString::initialsOf(name), QString::number(++id)});
    return items;
}

void BM_StableSortNames(benchmark::State &state)
{
    for (auto _ : state) {
        QStringList names = schoolNames();
        std::stable_sort(names.begin(), names.end());
        benchmark::DoNotOptimize(names.data());
    }
}

void BM_BuildChooserSections(benchmark::State &state)
{
    const QStringList &names = schoolNames();
    ZVRSchoolChooseViewController chooser;
    chooser.ensureViews();
    for (auto _ : state) {
        QList<ChineseString> items;
        items.reserve(names.size());
        int id = 0;
        for (const QString &name : names)
            items.append({name, ChineseString::initialsOf(name), QString::number(++id)});
        chooser.setSchoolArray(items);
        chooser.setSectionIndexTitlesArr(ChineseString::IndexArray(items));
        chooser.setSectionArr(ChineseString::LetterSortArray(items));
        benchmark::DoNotOptimize(chooser.sectionArr().size());
    }
}

void BM_SearchKeystroke(benchmark::State &state)
{
    ZVRSchoolSearchResultViewController results;
    results.setSchoolArray(schoolItems());
    // Alternating texts, so every iteration filters the whole list anew: a name part and initials.
    const QString texts[] = {QStringLiteral("师范"), QStringLiteral("cdlg")};
    int turn = 0;
    for (auto _ : state) {
        results.setSearchText(texts[turn++ % 2]);
        benchmark::DoNotOptimize(results.resultSchools().size());
    }
}

} // namespace

BENCHMARK(BM_StableSortNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildChooserSections)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
