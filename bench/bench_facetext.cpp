// The height of 200 comments of 140 characters with faces, cut into segments and measured by our
// line rule, beside QFontMetrics::boundingRect wrapping the same texts without faces in the same
// width. Goal: at most 2 times the bounding rectangle. BM_FaceTextVsBoundingRect prints both and the
// ratio.
#include "BenchRun.h"
#include "core/DataUtils.h"
#include "core/FaceTable.h"
#include "core/FaceText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include "PairedTiming.h"

namespace {

// Each run measures 200 texts, each 140 characters long.
constexpr int kComments = 200;
constexpr int kLength = 140;
// The same width is used in both places: truncated to int for the bounding rectangle, and as a
// double for `getContentSize`.
constexpr double kWidth = 240;

struct Comments
{
    QStringList withFaces;
    QStringList withoutFaces;
};

const Comments &comments()
{
    // Built once from a fixed seed, so every run and both sides measure the same texts.
    static const Comments made = [] {
        const QString words = QStringLiteral(
            "今天的课讲得很清楚老师辛苦了这道题我还是没有听懂下次课前再看一遍笔记ok谢谢大家的分享期末加油");
        const QStringList tokens = FaceTable::shared().tokens();
        QRandomGenerator random(20261214);
        Comments texts;
        for (int i = 0; i < kComments; ++i) {
            QString text;
            QString plain;
            while (text.size() < kLength) {
                // About one piece in eight is a face token and the rest are single characters.
                // Only the characters go into `plain`, so `withoutFaces` is the faced text with
                // its faces removed.
                if (random.bounded(8) == 0) {
                    text += tokens.at(random.bounded(int(tokens.size())));
                } else {
                    const QChar c = words.at(random.bounded(int(words.size())));
                    text += c;
                    plain += c;
                }
            }
            // A token can push `text` past `kLength`, so it is cut back to 140. Every character in
            // `plain` was appended while `text` was shorter than 140, so all of them lie within
            // the kept part.
            texts.withFaces.append(text.left(kLength));
            texts.withoutFaces.append(plain);
        }
        return texts;
    }();
    return made;
}

int boundingRectHeights(const QFontMetrics &metrics)
{
    int total = 0;
    for (const QString &text : comments().withoutFaces)
        total += metrics.boundingRect(QRect(0, 0, int(kWidth), 100000), Qt::TextWordWrap | Qt::TextWrapAnywhere, text)
                     .height();
    return total;
}

double faceTextHeights()
{
    DataUtils *utils = DataUtils::sharedInstance();
    double total = 0;
    for (const QString &text : comments().withFaces)
        total += utils->getContentSize(utils->getMessageArray(text), kWidth);
    return total;
}

void BM_BoundingRect(benchmark::State &state)
{
    // Uses the font size that `DataUtils` measures with, so both sides wrap text of the same size.
    const QFontMetrics metrics(FaceText::systemFont(DataUtils::kMeasureFontSize));
    for (auto _ : state)
        benchmark::DoNotOptimize(boundingRectHeights(metrics));
    // One item per comment, so items per second compare directly with `BM_FaceTextHeight`.
    state.SetItemsProcessed(state.iterations() * kComments);
}

void BM_FaceTextHeight(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(faceTextHeights());
    state.SetItemsProcessed(state.iterations() * kComments);
}

// Both in turn, in one loop, so the ratio comes from the same conditions.
void BM_FaceTextVsBoundingRect(benchmark::State &state)
{
    const QFontMetrics metrics(FaceText::systemFont(DataUtils::kMeasureFontSize));
    runPaired(state, [&] { benchmark::DoNotOptimize(boundingRectHeights(metrics)); },
              [&] { benchmark::DoNotOptimize(faceTextHeights()); });
}

} // namespace

BENCHMARK(BM_BoundingRect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FaceTextHeight)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FaceTextVsBoundingRect)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    // Qt is sent to the offscreen platform unless a platform is already set, so the benchmark runs
    // without a display while `QApplication` still provides fonts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Must run before any benchmark, because `comments()` takes its face tokens from
    // `FaceTable::shared()`.
    FaceTable::loadShared();
    return runBenchmarks(argc, argv);
}
