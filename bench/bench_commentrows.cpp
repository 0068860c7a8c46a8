// The comment screen: the height pass over a list reply of 200 comments (140 characters with faces,
// "name:" first), beside QFontMetrics::boundingRect wrapping the same texts without faces at the same
// width; goal at most 2 times. Heights are worked out once per reply; a row's load only reads them,
// goal under 1 ms.
#include "core/CourseRecords.h"
#include "core/FaceTable.h"
#include "core/FaceText.h"
#include "core/Session.h"
#include "views/social/CommentCell.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "PairedTiming.h"
#include "WidgetBenchMain.h"

namespace {

constexpr int kComments = 200;
constexpr int kTextLength = 140;

struct Reply
{
    RecordList comments;
    QStringList plainTexts; // "name:" and the text, faces left out
};

const Reply &reply()
{
    static const Reply made = [] {
        const QString words = QStringLiteral(
            "今天的课讲得很清楚老师辛苦了这道题我还是没有听懂下次课前再看一遍笔记ok谢谢大家的分享期末加油");
        const QStringList tokens = FaceTable::shared().tokens();
        QRandomGenerator random(20261213);
        Reply r;
        for (int i = 0; i < kComments; ++i) {
            const QString name = QStringLiteral("同学%1").arg(i);
            QString content;
            QString plain = name + u':';
            while (content.size() < kTextLength) {
                if (random.bounded(6) == 0) {
                    content += tokens.at(random.bounded(int(tokens.size())));
                } else {
                    const QChar c = words.at(random.bounded(int(words.size())));
                    content += c;
                    plain += c;
                }
            }
            r.plainTexts.append(plain);
            r.comments.append(Record(QJsonObject{{"id", QString::number(i + 1)}, {"commentUserId", "31"},
                                                 {"commentUserName", name}, {"createDate", "20261213 08:00"},
                                                 {"content", content}}));
        }
        return r;
    }();
    return made;
}

int boundingRectHeights(const QFontMetrics &metrics)
{
    int total = 0;
    for (const QString &text : reply().plainTexts)
        total += metrics.boundingRect(QRect(0, 0, int(CommentCell::kTextWidth), 100000), Qt::TextWordWrap, text)
                     .height();
    return total;
}

void heightPass()
{
    for (const Record &comment : reply().comments)
        CommentCell::measure(comment, 1);
}

void BM_HeightPassVsBoundingRect(benchmark::State &state)
{
    const QFontMetrics metrics(FaceText::systemFont(14));
    runPaired(state, [&] { benchmark::DoNotOptimize(boundingRectHeights(metrics)); }, [&] { heightPass(); });
}

// Two comments in turn, as a row being reused while the list scrolls.
void BM_RowLoad(benchmark::State &state)
{
    heightPass();
    CommentCell cell;
    cell.setType(1);
    int i = 0;
    for (auto _ : state) {
        cell.setDictComment(CommentRecord(reply().comments.at(i)));
        cell.load();
        i = (i + 1) % 2;
    }
}

} // namespace

BENCHMARK(BM_HeightPassVsBoundingRect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowLoad)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, QStringLiteral("30"));
}
