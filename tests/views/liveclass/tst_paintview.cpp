/*
 * Drives PaintView through the calls a stroke takes and checks the pixels that result, both in the
 * layer from renderLayer and in a grab of the widget. Each test gets a fresh 320 x 504 view from
 * init, so no drawing carries over between rows. Rows describe scripts as steps separated by
 * spaces, which the test loops turn into calls. The checks then compare colours at fixed pixels,
 * the device pixel ratio of the layer, or the count from layerBuilds.
 */
#include "support/TestHome.h"
#include "views/liveclass/PaintView.h"

#include <QPixmap>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Colour indexes the rows rely on: 5 draws red and 6 is the eraser, as the expected colours below
// show.
constexpr int kRed = 5;
constexpr int kEraser = 6;
// Passed as a width to test the upper bound; the view stores this value as it is, and the bound
// applies only when drawing.
constexpr int kWidest = std::numeric_limits<int>::max();
// Across the view through the centres of the pixels of row 250.
const QList<QPointF> kAcross{{10, 250.5}, {310, 250.5}};

// Builds one stroke in the order the tests rely on: colour and width are set before
// Introductionpoint1 starts the line, each point goes through Introductionpoint3, and
// Introductionpoint2 ends it. A single point gives a line too short to draw.
void addLine(PaintView &view, int color, int width = 4, const QList<QPointF> &points = kAcross)
{
    view.Introductionpoint4(color);
    view.Introductionpoint5(width);
    view.Introductionpoint1();
    for (const QPointF &point : points)
        view.Introductionpoint3(point);
    view.Introductionpoint2();
}

QImage bluePicture()
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    return image;
}

QImage painted(PaintView &view)
{
    // Converted so the grab compares equal, format included, with renderLayer, whose image is
    // premultiplied ARGB32.
    return view.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

// The teacher's drawing as the view shows it: pens, widths, the eraser, and the layer it keeps.
class TestPaintView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_home.isValid()); }

    void init()
    {
        m_view = std::make_unique<PaintView>();
        // The same size as the drawing view the controller makes, so the coordinates used here
        // match that layout.
        m_view->resize(320, 504);
    }

    void cleanup() { m_view.reset(); }

    void outOfRangeIndexTakesThePreviousPen_data()
    {
        QTest::addColumn<QString>("steps"); // colour indexes of lines across the view; "pic": a picture off it
        QTest::addColumn<QColor>("shown");
        // Indexes 7, 9 and any negative fall outside the pens; such a line is drawn with the pen
        // the last in-range line left, so "5 9" stays red and "2 9 -4" stays blue.
        QTest::newRow("after red") << "5 9" << QColor(Qt::red);
        QTest::newRow("seven is out of range") << "0 7" << QColor(255, 128, 0);
        QTest::newRow("negative") << "4 -1" << QColor(Qt::green);
        QTest::newRow("two out of range in a row") << "2 9 -4" << QColor(Qt::blue);
        QTest::newRow("nothing before: black") << "9" << QColor(Qt::black);
        QTest::newRow("a picture has no pen") << "1 pic 9" << QColor(Qt::magenta);
        QTest::newRow("the pen back in range") << "9 1" << QColor(Qt::magenta);
        // Index 6 leaves the eraser as the pen, so the later out-of-range line wipes the red under
        // it instead of marking.
        QTest::newRow("after the eraser: no mark") << "5 6 9" << QColor(Qt::transparent);
        // The one-point line at (160, 250.5) leaves no mark of its own, yet its index 2 becomes
        // the pen the final 9 line borrows, hence blue.
        QTest::newRow("a line too short to draw still sets the pen") << "5 2short 9" << QColor(Qt::blue);
    }

    void outOfRangeIndexTakesThePreviousPen()
    {
        QFETCH(QString, steps);
        QFETCH(QColor, shown);
        for (const QString &step : steps.split(u' ')) {
            if (step == QLatin1String("pic"))
                m_view->addImage(bluePicture(), QRectF(0, 0, 20, 20));
            else if (step.endsWith(QLatin1String("short")))
                addLine(*m_view, step.chopped(5).toInt(), 4, {{160, 250.5}});
            else
                addLine(*m_view, step.toInt());
        }
        // Checked in both the off-screen layer and the painted widget, so the two drawing paths
        // cannot drift apart.
        QCOMPARE(m_view->renderLayer(1).pixelColor(160, 250), shown);
        QCOMPARE(painted(*m_view).pixelColor(160, 250), shown);
    }

    // The stored width is drawn one wider, at least 1 and at most 201 wide.
    void widthIsBoundedWhenDrawn_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("distance"); // pixel rows off the line
        QTest::addColumn<bool>("marked");
        // Worked case: width 4 is drawn 5 wide, about 2.5 rows on each side of row 250, so rows
        // 248 and 252 are marked but 246 and 254 are not. A width of -9 becomes 1 wide and marks
        // only row 250. The widest becomes 201, about 100 rows on each side, so 90 rows off is
        // marked and 110 is not.
        QTest::newRow("width 4 reaches 2 rows") << 4 << 2 << true;
        QTest::newRow("width 4 stops before 4 rows") << 4 << 4 << false;
        QTest::newRow("negative: a hairline") << -9 << 0 << true;
        QTest::newRow("negative: nothing beside it") << -9 << 2 << false;
        QTest::newRow("widest reaches 90 rows") << kWidest << 90 << true;
        QTest::newRow("widest stops before 110 rows") << kWidest << 110 << false;
    }

    void widthIsBoundedWhenDrawn()
    {
        QFETCH(int, width);
        QFETCH(int, distance);
        QFETCH(bool, marked);
        addLine(*m_view, kRed, width);
        // The stored width is the value passed in, unclamped, even for the largest int.
        QCOMPARE(m_view->myallwidth(), QList<PaintView::Entry>{width});
        const QImage layer = m_view->renderLayer(1);
        QCOMPARE(qAlpha(layer.pixel(160, 250 + distance)) > 0, marked);
        QCOMPARE(qAlpha(layer.pixel(160, 250 - distance)) > 0, marked);
    }

    void layerTakesTheRatio_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<qreal>("taken");
        QTest::newRow("1") << 1.0 << 1.0;
        QTest::newRow("2") << 2.0 << 2.0;
        QTest::newRow("1.5") << 1.5 << 1.5;
        // A ratio of zero or NaN is expected to give a 1:1 layer instead of an empty or undefined
        // size.
        QTest::newRow("0 draws at 1") << 0.0 << 1.0;
        QTest::newRow("not finite draws at 1") << qreal(std::nan("")) << 1.0;
    }

    void layerTakesTheRatio()
    {
        QFETCH(qreal, ratio);
        QFETCH(qreal, taken);
        addLine(*m_view, kRed);
        const QImage layer = m_view->renderLayer(ratio);
        QCOMPARE(layer.devicePixelRatio(), taken);
        QCOMPARE(layer.size(), (QSizeF(320, 504) * taken).toSize());
        QCOMPARE(layer.pixelColor(int(160 * taken), int(250.5 * taken)), QColor(Qt::red));
        QCOMPARE(layer.pixelColor(int(160 * taken), int(245 * taken)), QColor(Qt::transparent));
    }

    // The view keeps the drawing in a layer between paints: items added at the end are drawn onto it,
    // the stroke just drawn is taken back to the layer kept from before it, anything else draws it
    // afresh; either way it shows what a fresh layer shows.
    void layerFollowsTheItems_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("builds");
        // builds is how often the view drew its layer from scratch. For example, "red nine paint
        // undo paint" gives 2: both lines went onto the first layer together, so no layer from
        // before the second line was kept to go back to.
        QTest::newRow("paints alone reuse the layer") << "red paint paint paint" << 1;
        QTest::newRow("lines added go onto the layer") << "red paint nine paint red paint" << 1;
        QTest::newRow("eraser and picture added") << "pic paint eraser paint pic paint" << 1;
        QTest::newRow("redo adds onto the layer") << "red pic undo paint redo paint" << 1;
        QTest::newRow("undo of the stroke just drawn takes the layer before it")
            << "red paint nine paint undo paint" << 1;
        QTest::newRow("undo, redo and undo again") << "red paint nine paint undo paint redo paint undo paint" << 1;
        QTest::newRow("a second undo draws afresh") << "red paint nine paint undo undo paint" << 2;
        QTest::newRow("undo of one of two drawn at once draws afresh") << "red nine paint undo paint" << 2;
        QTest::newRow("undo after a clear and a line") << "red paint clear nine paint undo paint" << 3;
        QTest::newRow("undo of nothing keeps it") << "paint undo paint" << 1;
        QTest::newRow("clear draws afresh") << "red paint clear paint red paint" << 2;
        QTest::newRow("a new size draws afresh") << "red paint resize paint" << 2;
        QTest::newRow("a line started but not committed") << "red paint start paint" << 1;
    }

    void layerFollowsTheItems()
    {
        QFETCH(QString, steps);
        QFETCH(int, builds);
        for (const QString &step : steps.split(u' ')) {
            if (step == QLatin1String("red"))
                addLine(*m_view, kRed);
            else if (step == QLatin1String("nine"))
                addLine(*m_view, 9, 8, {{150, 200}, {170, 300}});
            else if (step == QLatin1String("eraser"))
                addLine(*m_view, kEraser, 10, {{0, 0}, {320, 504}});
            else if (step == QLatin1String("pic"))
                m_view->addImage(bluePicture(), QRectF(100, 150, 120, 200));
            else if (step == QLatin1String("undo"))
                m_view->myLineFinallyRemove();
            else if (step == QLatin1String("redo"))
                m_view->recoveryFinallyLine();
            else if (step == QLatin1String("clear"))
                m_view->myalllineclear();
            else if (step == QLatin1String("resize"))
                m_view->resize(300, 400);
            else if (step == QLatin1String("start"))
                m_view->Introductionpoint1();
            else if (step == QLatin1String("paint"))
                QCOMPARE(painted(*m_view), m_view->renderLayer(1));
        }
        // Every "paint" step above has already checked the grab against a fresh renderLayer, so a
        // kept layer can only pass here if it matches a full redraw.
        QCOMPARE(m_view->layerBuilds(), builds);
    }

private:
    TestHome m_home;
    std::unique_ptr<PaintView> m_view;
};

QTEST_MAIN(TestPaintView)
#include "tst_paintview.moc"
