#include "support/TestHome.h"
#include "views/liveclass/LineStroker.h"

#include <QPainter>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

const QRectF kView(0, 0, 320, 504);

QImage blank()
{
    QImage image(kView.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QPen pen(qreal width)
{
    return QPen(Qt::red, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Under an eraser: a red band across the middle of the view, drawn alike on both sides.
void eraseFrom(QPainter &painter)
{
    painter.setPen(pen(201));
    painter.drawLine(QPointF(-200, 250), QPointF(520, 250));
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
}

// Points around a circle, turn after turn, the way a long scribble comes.
QList<QPointF> circling(int points, double radius, int perTurn)
{
    QList<QPointF> line;
    for (int i = 0; i < points; ++i) {
        const double angle = 2 * M_PI * i / perTurn;
        line.append({160 + radius * std::cos(angle), 250 + radius * std::sin(angle)});
    }
    return line;
}

// From one point to the next in steps of step pixels.
void walk(QList<QPointF> &line, const QPointF &to, double step)
{
    const QPointF from = line.isEmpty() ? to : line.last();
    const int steps = std::max(1, int(QLineF(from, to).length() / step));
    for (int i = 1; i <= steps; ++i)
        line.append(from + (to - from) * (double(i) / steps));
}

QList<QPointF> walking(const QList<QPointF> &corners, double step)
{
    QList<QPointF> line{corners.first()};
    for (const QPointF &corner : corners.sliced(1))
        walk(line, corner, step);
    return line;
}

} // namespace

// One line of the teacher's drawing stroked as it shows, whatever the peer sent for it.
class TestLineStroker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_home.isValid()); }

    // Pieces, cuts at the view's edge and points left out must all look like one stroke of the whole
    // polyline.
    void looksLikeOneStroke_data()
    {
        QTest::addColumn<QList<QPointF>>("points");
        QTest::addColumn<QList<QPointF>>("shape"); // the same shape in fewer points; empty: the points
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("erasing");
        QList<QPointF> inAndOut;
        for (int i = 0; i < 60; ++i)
            inAndOut.append(QPointF(i % 2 ? 470 : -150, 10 + 8 * i + (i % 3) * 3));
        QList<QPointF> teeth;
        for (int i = 0; i < 600; ++i)
            teeth.append({10 + 0.5 * i, 250.5 + (i % 2 ? 0.1 : -0.1)});
        const QList<QPointF> same;

        QTest::newRow("circle over and over") << circling(400, 120, 90) << same << 7.0 << false;
        QTest::newRow("the other way round") << circling(400, 120, -90) << same << 7.0 << false;
        QTest::newRow("in and out of the view") << inAndOut << same << 7.0 << false;
        QTest::newRow("eraser in and out of the view") << inAndOut << same << 7.0 << true;
        QTest::newRow("back on itself") << walking({{50, 250}, {250, 250}, {150, 250}, {150, 100}}, 0.3) << same << 3.0
                                        << false;
        QTest::newRow("sharp corners") << walking({{40, 40}, {280, 40}, {40, 60}, {280, 460}, {40, 460}}, 0.5) << same
                                       << 5.0 << false;
        QTest::newRow("wide pen") << circling(300, 100, 200) << same << 60.0 << false;
        QTest::newRow("one point twice") << QList<QPointF>{{100, 100}, {100, 100}} << same << 9.0 << false;
        // Stroked whole, points this close make the rasteriser count the overlapping joins' soft edges
        // as solid; the shape they draw is the one of far fewer points.
        QTest::newRow("a point every 0.06 pixels")
            << circling(2000, 60, 6000) << circling(101, 60, 300) << 3.0 << false;
        QTest::newRow("the same the other way round") << circling(2000, 60, -6000) << circling(101, 60, -300) << 3.0
                                                      << false;
        QTest::newRow("teeth finer than a pixel") << teeth << QList<QPointF>{{10, 250.5}, {309.5, 250.5}} << 2.0
                                                  << false;
    }

    void looksLikeOneStroke()
    {
        QFETCH(QList<QPointF>, points);
        QFETCH(QList<QPointF>, shape);
        QFETCH(qreal, width);
        QFETCH(bool, erasing);
        if (shape.isEmpty())
            shape = points;
        QImage expected = blank();
        QImage stroked = blank();
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            if (erasing)
                eraseFrom(painter);
            painter.setPen(pen(width));
            painter.drawPolyline(shape.constData(), int(shape.size()));
        }
        {
            QPainter painter(&stroked);
            painter.setRenderHint(QPainter::Antialiasing);
            if (erasing)
                eraseFrom(painter);
            painter.setPen(pen(width));
            QVERIFY(LineStroker(painter, width, kView).stroke(points));
        }
        // Soft edges move by a quarter pixel at most where points are left out, and the rasteriser
        // counts them as more solid where joins or pieces overlap; a piece left out or out of place
        // differs by all of it.
        int differing = 0;
        for (int y = 0; y < stroked.height(); ++y)
            for (int x = 0; x < stroked.width(); ++x)
                differing += std::abs(qAlpha(stroked.pixel(x, y)) - qAlpha(expected.pixel(x, y))) > 192;
        QCOMPARE(differing, 0);
    }

    // What a peer may send must draw in bounded time and still show what lies in the view.
    void peerGeometryIsDrawnWithinBounds_data()
    {
        QTest::addColumn<QList<QPointF>>("points");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<QPoint>("probe"); // must be red
        QTest::addColumn<bool>("whole");
        const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
        QTest::newRow("ends near the double range")
            << QList<QPointF>{{-1.7e308, 250.5}, {1.7e308, 250.5}} << 5.0 << QPoint(160, 250) << true;
        QTest::newRow("far off to one side") << QList<QPointF>{{160, 250.5}, {1e7, 250.5}} << 201.0 << QPoint(300, 250)
                                             << true;
        QTest::newRow("leaves the view and comes back")
            << QList<QPointF>{{10, 10.5}, {1e6, 1e6}, {-1e6, 2e6}, {50, 400.5}, {250, 400.5}} << 5.0 << QPoint(200, 400)
            << true;
        QTest::newRow("points not finite are left out")
            << QList<QPointF>{{nan, nan}, {10, 10}, {100, 100}, {inf, 5}, {-inf, nan}} << 5.0 << QPoint(50, 50) << true;
        QTest::newRow("100 000 points circling") << circling(100000, 100, 1000) << 5.0 << QPoint(260, 250) << true;
        QList<QPointF> backAndForth;
        for (int i = 0; i < 100000; ++i)
            backAndForth.append(i % 2 ? QPointF(320, 504) : QPointF(0, 0));
        QTest::newRow("100 000 points back and forth, wide: cut short")
            << backAndForth << 201.0 << QPoint(160, 252) << false;
    }

    void peerGeometryIsDrawnWithinBounds()
    {
        QFETCH(QList<QPointF>, points);
        QFETCH(qreal, width);
        QFETCH(QPoint, probe);
        QFETCH(bool, whole);
        if (!whole)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("line of 100000 points cut short"));
        QImage image = blank();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(pen(width));
        QCOMPARE(LineStroker(painter, width, kView).stroke(points), whole);
        painter.end();
        QCOMPARE(image.pixelColor(probe), QColor(Qt::red));
    }

private:
    TestHome m_home;
};

QTEST_MAIN(TestLineStroker)
#include "tst_linestroker.moc"
