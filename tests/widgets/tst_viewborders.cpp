/*
 * Tests ViewBorders::addBoard, which adds one child widget per side chosen by a bit mask and
 * returns those widgets. The data rows fix the bits: 1 is left, 2 is right, 4 is top and 8 is
 * bottom, and the list comes back in that order. The other tests check that the lines keep their
 * geometry after the parent grows, that they let mouse events through, and that a half-point width
 * lands on the edge pixel.
 */
#include "widgets/ViewBorders.h"

#include <QTest>
#include <QWidget>

using Rects = QList<QRect>;

class TestViewBorders : public QObject
{
    Q_OBJECT

private slots:
    void linesForTheMaskedSides_data()
    {
        QTest::addColumn<unsigned>("mask");
        QTest::addColumn<Rects>("lines");
        // A view of 100 x 40 with lines 2 points wide.
        QTest::newRow("none") << 0u << Rects{};
        QTest::newRow("left") << 1u << Rects{{0, 0, 2, 40}};
        QTest::newRow("right") << 2u << Rects{{98, 0, 2, 40}};
        QTest::newRow("top and bottom") << 12u << Rects{{0, 0, 100, 2}, {0, 38, 100, 2}};
        QTest::newRow("all") << 15u << Rects{{0, 0, 2, 40}, {98, 0, 2, 40}, {0, 0, 100, 2}, {0, 38, 100, 2}};
        // 16 names no side, so only bit 4, the top, gives a line.
        QTest::newRow("unknown bits ignored") << (16u | 4u) << Rects{{0, 0, 100, 2}};
    }

    void linesForTheMaskedSides()
    {
        QFETCH(unsigned, mask);
        QFETCH(Rects, lines);
        QWidget view;
        view.resize(100, 40);
        const QList<QWidget *> added = ViewBorders::addBoard(&view, mask, 2, Qt::red);
        Rects geometries;
        for (QWidget *line : added)
            geometries.append(line->geometry());
        QCOMPARE(geometries, lines);
        // The lines are the view's only child widgets, so addBoard creates nothing else.
        QCOMPARE(view.findChildren<QWidget *>().size(), lines.size());
    }

    void linesKeepTheirSizeAfterAResize()
    {
        QWidget view;
        view.resize(100, 40);
        const QList<QWidget *> added = ViewBorders::addBoard(&view, 12, 1, Qt::gray);
        // After the view doubles, the lines stay 100 wide and the bottom one stays at y 39. They
        // are placed once and do not follow the parent's size.
        view.resize(200, 80);
        QCOMPARE(added.at(0)->geometry(), QRect(0, 0, 100, 1));
        QCOMPARE(added.at(1)->geometry(), QRect(0, 39, 100, 1));
        QVERIFY(added.at(0)->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    // Half a point is drawn as half a point, on the side that touches the edge.
    void fractionalWidthDrawsOnTheEdge()
    {
        QWidget view;
        view.resize(10, 10);
        view.setAutoFillBackground(true);
        view.setPalette(QPalette(Qt::white));
        ViewBorders::addBoard(&view, 8, 0.5, Qt::black);
        // A 20 × 20 pixmap at ratio 2 holds the 10 × 10 view, so 0.5 point is one device pixel.
        // Row 19 is the bottom edge and must be black, while row 18 must stay white.
        QPixmap canvas(QSize(20, 20));
        canvas.setDevicePixelRatio(2);
        view.render(&canvas);
        const QImage image = canvas.toImage();
        QCOMPARE(image.pixelColor(5, 19), QColor(Qt::black));
        QCOMPARE(image.pixelColor(5, 18), QColor(Qt::white));
    }
};

QTEST_MAIN(TestViewBorders)
#include "tst_viewborders.moc"
