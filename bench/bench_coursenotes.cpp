// The course notes and their comments: the height passes that run once per reply. 200 comments of
// 140 characters with faces, measured as the comment screen does ("name:" and the text's segments at
// 240 points, plus 40), and 100 notes of 140 characters by the note list's rule (13 points at 263),
// each beside QFontMetrics::boundingRect wrapping the same texts without faces at the same width.
// Goal: at most 2 times the reference. The ratio counters say it.
#include "core/CourseRecords.h"
#include "core/DataUtils.h"
#include "core/FaceTable.h"
#include "core/FaceText.h"
#include "views/classroom/NoteRowLayout.h"
#include "views/social/ClassNoteLayout.h"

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
constexpr int kNotes = 100;
constexpr int kLength = 140;
constexpr double kCommentWidth = 240;
constexpr double kCommentExtra = 40;

// The generated records beside the same texts with faces left out, in the same order, so the
// reference wraps exactly the characters that ours lays out.
struct Texts
{
    RecordList comments;
    RecordList notes;
    QStringList commentPlain;   // the comments' texts, faces left out
    QStringList notePlain;
};

const Texts &texts()
{
    // Built on the first call only, from a fixed seed, so every run and both benchmarks measure
    // the same texts.
    static const Texts made = [] {
        const QString words = QStringLiteral(
            "今天的课讲得很清楚老师辛苦了这道题我还是没有听懂下次课前再看一遍笔记ok谢谢大家的分享期末加油");
        const QStringList tokens = FaceTable::shared().tokens();
        QRandomGenerator random(20261213);
        // Adds one piece at a time until the text holds at least 140 characters. When faces is
        // true, about one piece in six is a face token. A face token can carry the text past 140,
        // and it never reaches plain, so plain is shorter than the content.
        const auto text = [&](bool faces, QString *plain) {
            QString out;
            while (out.size() < kLength) {
                // With faces false the draw of six is skipped, so notes take only word draws from
                // the generator.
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
        Texts t;
        for (int i = 0; i < kComments; ++i) {
            QString plain;
            const QString content = text(true, &plain);
            t.commentPlain.append(plain);
            t.comments.append(Record(QJsonObject{{"id", QString::number(i + 1)},
                                                 {"commentUserName", QStringLiteral("同学%1").arg(i % 30)},
                                                 {"content", content}}));
        }
        for (int i = 0; i < kNotes; ++i) {
            QString plain;
            const QString content = text(false, &plain);
            t.notePlain.append(plain);
            QJsonArray pics;
            // Note i carries i % 10 pictures: note 23 has 3, and every tenth note has none.
            for (int p = 0; p < i % 10; ++p)
                pics.append(QJsonObject{{"url", QStringLiteral("http://127.0.0.1:9/n%1p%2").arg(i).arg(p)}});
            t.notes.append(Record(QJsonObject{{"id", QString::number(i + 1)}, {"content", content}, {"pics", pics}}));
        }
        return t;
    }();
    return made;
}

// The rectangle is 100000 high so the height never limits the wrap. The summed height is returned
// so DoNotOptimize keeps every boundingRect call.
int boundingRectHeights(const QFontMetrics &metrics, const QStringList &plain, int width)
{
    int total = 0;
    for (const QString &text : plain)
        total += metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text).height();
    return total;
}

// The comment screen's pass: every row's height stored in it.
void commentHeights()
{
    // Each reply entry is wrapped as a CommentRecord, measured from its segments at 240 points,
    // and given the result plus 40 as a "%f" text.
    for (const Record &entry : texts().comments) {
        CommentRecord comment(entry);
        const double height = DataUtils::sharedInstance()->getContentSize(NoteRowLayout::commentSegments(comment),
                                                                          kCommentWidth);
        comment.set(QStringLiteral("height"), QString::asprintf("%f", height + kCommentExtra));
    }
}

void BM_CommentHeightsVsBoundingRect(benchmark::State &state)
{
    const QFontMetrics metrics(FaceText::systemFont(16));
    // Each iteration times boundingRect over the faceless texts first, then the comment pass, both
    // at 240 points in the 16-point font.
    runPaired(state,
              [&] { benchmark::DoNotOptimize(boundingRectHeights(metrics, texts().commentPlain, int(kCommentWidth))); },
              [] { commentHeights(); });
    // Counts comments, so the rate reads as comments measured per second.
    state.SetItemsProcessed(state.iterations() * kComments);
}

void BM_NoteHeightsVsBoundingRect(benchmark::State &state)
{
    const QFontMetrics metrics(FaceText::systemFont(ClassNoteLayout::kTextFontSize));
    runPaired(state,
              [&] {
                  benchmark::DoNotOptimize(
                      boundingRectHeights(metrics, texts().notePlain, int(ClassNoteLayout::kTextWidth)));
              },
              [] { ClassNoteLayout::measureAll(texts().notes); });
    state.SetItemsProcessed(state.iterations() * kNotes);
}

} // namespace

BENCHMARK(BM_CommentHeightsVsBoundingRect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoteHeightsVsBoundingRect)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // No user id is given, so no one is signed in.
    return runWidgetBenchmarks(argc, argv);
}
