// The lecture notes list: the height rule over a reply of 100 notes (140 characters of text, 6
// pictures, 20 comments with faces each), beside QFontMetrics::boundingRect wrapping the same texts
// without faces at the same width; goal at most 2 times, and under 30 ms. And a row's load, goal
// under 1 ms. BM_HeightRuleVsBoundingRect prints both and the ratio.
#include "core/CourseRecords.h"
#include "core/FaceTable.h"
#include "core/FaceText.h"
#include "core/Session.h"
#include "views/classroom/ClassDetailCell.h"
#include "views/classroom/NoteRowLayout.h"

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

constexpr int kNotes = 100;
constexpr int kTextLength = 140;
constexpr int kComments = 20;
constexpr int kCommentLength = 40;
constexpr int kPictures = 6;

struct Reply
{
    RecordList notes;
    QStringList plainTexts; // every note's text and its comments' texts, faces left out
};

const Reply &reply()
{
    static const Reply made = [] {
        const QString words = QStringLiteral(
            "今天的课讲得很清楚老师辛苦了这道题我还是没有听懂下次课前再看一遍笔记ok谢谢大家的分享期末加油");
        const QStringList tokens = FaceTable::shared().tokens();
        QRandomGenerator random(20261213);
        const auto text = [&](int length, bool faces, QString *plain) {
            QString out;
            while (out.size() < length) {
                if (faces && random.bounded(6) == 0) {
                    out += tokens.at(random.bounded(int(tokens.size())));
                } else {
                    const QChar c = words.at(random.bounded(int(words.size())));
                    out += c;
                    *plain += c;
                }
            }
            return out;
        };
        Reply r;
        for (int i = 0; i < kNotes; ++i) {
            QString plain;
            const QString content = text(kTextLength, false, &plain);
            r.plainTexts.append(plain);
            QJsonArray pics;
            for (int p = 0; p < kPictures; ++p)
                pics.append(QJsonObject{{"url", QStringLiteral("http://127.0.0.1:9/n%1p%2").arg(i).arg(p)}});
            QJsonArray comments;
            for (int c = 0; c < kComments; ++c) {
                QString commentPlain;
                comments.append(QJsonObject{{"commentUserName", QStringLiteral("同学%1").arg(c)},
                                            {"content", text(kCommentLength, true, &commentPlain)}});
                r.plainTexts.append(commentPlain);
            }
            r.notes.append(Record(QJsonObject{{"id", QString::number(i + 1)}, {"userId", "31"},
                                              {"userNickName", "小林"}, {"createDate", "20261213 08:00"},
                                              {"content", content}, {"praiseNum", "4"},
                                              {"commentNum", QString::number(kComments)},
                                              {"pics", pics}, {"comments", comments}}));
        }
        return r;
    }();
    return made;
}

int boundingRectHeights(const QFontMetrics &metrics)
{
    int total = 0;
    for (const QString &text : reply().plainTexts)
        total += metrics.boundingRect(QRect(0, 0, int(NoteRowLayout::kTextWidth), 100000), Qt::TextWordWrap, text)
                     .height();
    return total;
}

void heightRule()
{
    NoteRowLayout::measureAll(reply().notes);
}

void BM_HeightRule(benchmark::State &state)
{
    for (auto _ : state)
        heightRule();
    state.SetItemsProcessed(state.iterations() * kNotes);
}

// Both in turn, in one loop, so the ratio comes from the same conditions.
void BM_HeightRuleVsBoundingRect(benchmark::State &state)
{
    const QFontMetrics metrics(FaceText::systemFont(NoteRowLayout::kTextFontSize));
    runPaired(state, [&] { benchmark::DoNotOptimize(boundingRectHeights(metrics)); }, [&] { heightRule(); });
}

// Two notes in turn, as a row being reused while the list scrolls.
void BM_RowLoad(benchmark::State &state)
{
    heightRule();
    ClassDetailCell cell;
    int i = 0;
    for (auto _ : state) {
        cell.setDictNote(reply().notes.at(i));
        cell.load();
        i = (i + 1) % 2;
    }
}

} // namespace

BENCHMARK(BM_HeightRule)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeightRuleVsBoundingRect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowLoad)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, QStringLiteral("30"));
}
