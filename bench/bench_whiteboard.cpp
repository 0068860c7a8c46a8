// A page of the teacher's drawing: 1,000 line actions of 50 points each (every twentieth an eraser)
// replayed through the overlay, then one rebuild of its layer, beside the least any drawing of it
// costs: QPainter stroking the same polylines, already scaled, onto an image of the view's size with
// the same pens. The rebuild is also timed alone against the same reference. Goals: at most 1.5 times
// the reference, and a rebuild under 16 ms.
#include "BenchRun.h"
#include "views/liveclass/PaintView.h"
#include "views/liveclass/PaintViewController.h"
#include "widgets/UiConstants.h"

#include "PairedTiming.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>

namespace {

constexpr int kLines = 1000;
constexpr int kPoints = 50;
constexpr double kSx = 320.0 / 1024;
constexpr double kSy = 504.0 / 700;

struct Line
{
    QList<QPointF> points; // as the overlay shows them
    int color = 0;
    int width = 0;
};

struct Page
{
    QList<QJsonObject> actions;
    QList<Line> lines;
};

// Strokes as a hand writes them on a 1024 x 630 area: short arcs, points a few pixels apart, with
// two decimals as the teacher's side sends them.
const Page &page()
{
    static const Page page = [] {
        Page made;
        QRandomGenerator random(20261214);
        for (int n = 0; n < kLines; ++n) {
            const double cx = 60 + random.bounded(900.0), cy = 60 + random.bounded(510.0);
            const double radius = 20 + random.bounded(60.0), start = random.bounded(2 * M_PI);
            const double turn = (random.bounded(2) ? 1 : -1) * (0.02 + random.bounded(0.04));
            Line line;
            line.color = n % 20 == 19 ? UiConstants::kWhiteboardEraser : n % 6;
            line.width = 2 + n % 7;
            QJsonArray texts;
            for (int i = 0; i < kPoints; ++i) {
                const double angle = start + turn * i;
                const double x = std::round((cx + radius * std::cos(angle) + i) * 100) / 100;
                const double y = std::round((cy + radius * std::sin(angle)) * 100) / 100;
                texts.append(QStringLiteral("{%1, %2}").arg(x, 0, 'f', 2).arg(y, 0, 'f', 2));
                line.points.append({x * kSx, y * kSy});
            }
            const bool eraser = line.color == UiConstants::kWhiteboardEraser;
            made.actions.append({{"action", 5},
                                 {"viewWidth", 1024},
                                 {"viewHeight", 630},
                                 {"trajectory", QJsonObject{{"colorHex", eraser ? 3 : line.color},
                                                            {"lineMode", eraser ? "erase_line" : "default_line"},
                                                            {"trajectoryWidth", line.width},
                                                            {"serPointFs", texts}}}});
            made.lines.append(line);
        }
        return made;
    }();
    return page;
}

QImage referenceStrokes(const QList<Line> &lines)
{
    QImage image(320, 504, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Line &line : lines) {
        const bool eraser = line.color == UiConstants::kWhiteboardEraser;
        painter.setCompositionMode(eraser ? QPainter::CompositionMode_Clear : QPainter::CompositionMode_SourceOver);
        painter.setPen(QPen(eraser ? QColor(Qt::black) : UiConstants::kWhiteboardPens.at(line.color), line.width + 1,
                            Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(line.points.constData(), int(line.points.size()));
    }
    return image;
}

void replay(PaintViewController &overlay, const QList<QJsonObject> &actions)
{
    overlay.paintView()->myalllineclear();
    for (const QJsonObject &action : actions) {
        overlay.setInfoDic(action);
        overlay.showWhiteBoardDetail(&overlay);
    }
}

void BM_ReplayAndRebuild(benchmark::State &state)
{
    PaintViewController overlay;
    qint64 sink = 0;
    runPaired(state, [&] { sink += referenceStrokes(page().lines).pixel(160, 250); },
              [&] {
                  replay(overlay, page().actions);
                  sink += overlay.paintView()->renderLayer(1).pixel(160, 250);
              });
    benchmark::DoNotOptimize(sink);
    if (overlay.paintView()->myallline().size() != kLines)
        state.SkipWithError("the overlay did not take every line");
}

void BM_RebuildAlone(benchmark::State &state)
{
    PaintViewController overlay;
    replay(overlay, page().actions);
    // Both sides must draw the same page for the times to compare. The overlay leaves out points that
    // lie within a quarter pixel of its lines, which moves soft edges a little: only the slivers an
    // eraser leaves of a line's edge show it, in a few dozen pixels.
    const QImage ours = overlay.paintView()->renderLayer(1), reference = referenceStrokes(page().lines);
    int differing = 0;
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x)
            differing += std::abs(qAlpha(ours.pixel(x, y)) - qAlpha(reference.pixel(x, y))) > 96;
    if (differing > ours.width() * ours.height() / 1000)
        return state.SkipWithError("the overlay draws another page than the reference");
    qint64 sink = 0;
    runPaired(state, [&] { sink += referenceStrokes(page().lines).pixel(160, 250); },
              [&] { sink += overlay.paintView()->renderLayer(1).pixel(160, 250); });
    benchmark::DoNotOptimize(sink);
}

void BM_ReplayAlone(benchmark::State &state)
{
    PaintViewController overlay;
    for (auto _ : state)
        replay(overlay, page().actions);
}

// The teacher takes back the last stroke of a full page and puts it back, each followed by a paint of
// the view, beside one stroking of the whole page, which a rebuild of the layer costs.
void BM_UndoRedoOnAFullPage(benchmark::State &state)
{
    PaintViewController overlay;
    replay(overlay, page().actions);
    PaintView *view = overlay.paintView();
    QImage target(view->size(), QImage::Format_ARGB32_Premultiplied);
    view->render(&target);
    // The layer drawn whole keeps nothing from before its last stroke; one round trip keeps it.
    view->myLineFinallyRemove();
    view->render(&target);
    view->recoveryFinallyLine();
    view->render(&target);
    const int builds = view->layerBuilds();
    qint64 sink = 0;
    runPaired(state, [&] { sink += referenceStrokes(page().lines).pixel(160, 250); },
              [&] {
                  view->myLineFinallyRemove();
                  view->render(&target);
                  view->recoveryFinallyLine();
                  view->render(&target);
                  sink += target.pixel(160, 250);
              });
    benchmark::DoNotOptimize(sink);
    state.counters["rebuilds"] = view->layerBuilds() - builds;
}

} // namespace

BENCHMARK(BM_ReplayAndRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedoOnAFullPage)->Unit(benchmark::kMillisecond);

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
