/*
 * Tests the map view inside a phone window, with no tiles: each test gets a fresh window and map
 * from init, centred on kPlace with a 0.003° span each way and a pin there, and cleanup deletes
 * only the window. Positions are checked against geodesic distance and bearing rather than the
 * view's own projection. Drags, clicks, wheel turns and keys go through QTest or sendEvent, so the
 * view's state can be read straight after. Drawing is checked by sampling colours in a grab of the
 * view.
 */
#include "platform/PlaceMapView.h"

#include "support/PhoneWindow.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

namespace {

// Every test centres on this coordinate; at this latitude a degree of longitude covers fewer
// metres than a degree of latitude.
const QGeoCoordinate kPlace(39.9015, 116.3062);

// Where `to` should show relative to `from` on a map of that scale, from the geodesic distance and
// bearing rather than from the view's own projection.
QPointF expectedOffset(const QGeoCoordinate &from, const QGeoCoordinate &to, double metresPerPoint)
{
    // East is sin(bearing) and screen y grows downward, so north gives a negative y: 120 m at 90°
    // and 0.8 m a point is about (150, 0).
    const double metres = from.distanceTo(to);
    const double bearing = qDegreesToRadians(from.azimuthTo(to));
    return {metres * std::sin(bearing) / metresPerPoint, -metres * std::cos(bearing) / metresPerPoint};
}

// Each axis is checked on its own, so the match is a square box, and the tolerance is inclusive.
bool near(const QPointF &a, const QPointF &b, double tolerance = 1.0)
{
    return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance;
}

void turnWheel(QWidget *view, const QPointF &at, int angle)
{
    // Only angleDelta is set; 120 is one notch, and these tests treat a positive value as zooming
    // in.
    QWheelEvent event(at, view->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &event);
}

// How much of the picture near `at` has roughly that colour.
int pixelsLike(const QImage &shot, const QPoint &at, const QColor &colour, int radius = 3)
{
    // Counts a (2·radius+1)² square around at, 49 pixels at radius 3, where every channel is
    // within 40 of the colour.
    int count = 0;
    for (int y = at.y() - radius; y <= at.y() + radius; ++y)
        for (int x = at.x() - radius; x <= at.x() + radius; ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            count += std::abs(pixel.red() - colour.red()) < 40 && std::abs(pixel.green() - colour.green()) < 40
                     && std::abs(pixel.blue() - colour.blue()) < 40;
        }
    return count;
}

} // namespace

// The tile-less map: where coordinates land, moving and zooming by hand, the pin and its callout, the
// scale bar.
class TestPlaceMapView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        m_window = new PhoneWindow;
        m_map = new PlaceMapView(m_window);
        // A 320 × 504 view puts its centre at (160, 252), where the pin should start.
        m_map->setGeometry(0, 64, 320, 504);
        m_map->show();
        // Both spans are equal, so the narrower ground side sets the scale.
        m_map->setRegion(kPlace, 0.003, 0.003);
        m_map->setPin(kPlace, QStringLiteral("信息楼"));
    }

    void cleanup() { delete m_window; }

    void regionFitsBothSpansWithThePlaceAtTheCentre()
    {
        QVERIFY(near(m_map->pinPoint(), QPointF(160, 252), 0.01));
        QVERIFY(std::abs(m_map->centre().latitude() - kPlace.latitude()) < 1e-9);
        QVERIFY(std::abs(m_map->centre().longitude() - kPlace.longitude()) < 1e-9);
        // The narrower side (east-west) takes the whole span; north-south shows more than asked.
        const QPointF east = m_map->pointFor(QGeoCoordinate(kPlace.latitude(), kPlace.longitude() + 0.0015));
        // The east-west span fills the width exactly, so half of it reaches the right edge.
        QVERIFY(near(east, QPointF(320, 252), 1.0));
        const QPointF north = m_map->pointFor(QGeoCoordinate(kPlace.latitude() + 0.0015, kPlace.longitude()));
        // North-south shows more than asked, so half that span stops short of the top edge.
        QVERIFY(north.y() > 0 && north.y() < 252);
    }

    void pointsFollowTheGroundDistance_data()
    {
        QTest::addColumn<double>("metres");
        QTest::addColumn<double>("bearing");

        QTest::newRow("east") << 120.0 << 90.0;
        QTest::newRow("north-west") << 150.0 << 315.0;
        // Half the height is 252 points, about 200 m at 0.8 m a point, so 260 m south lies below
        // the view.
        QTest::newRow("south, just off the view") << 260.0 << 180.0;
    }

    void pointsFollowTheGroundDistance()
    {
        QFETCH(double, metres);
        QFETCH(double, bearing);

        const QGeoCoordinate there = kPlace.atDistanceAndAzimuth(metres, bearing);
        const QPointF at = m_map->pointFor(there);
        QVERIFY2(near(at, m_map->pinPoint() + expectedOffset(kPlace, there, m_map->metresPerPoint())),
                 qPrintable(QStringLiteral("at %1,%2").arg(at.x()).arg(at.y())));
        const QGeoCoordinate back = m_map->coordinateAt(at);
        // Mapping the point back must land within a centimetre, so pointFor and coordinateAt
        // invert each other.
        QVERIFY(back.distanceTo(there) < 0.01);
    }

    void dragMovesTheGroundWithTheMouse()
    {
        QSignalSpy moved(m_map, &PlaceMapView::regionChanged);
        const QGeoCoordinate grabbed = m_map->coordinateAt(QPointF(100, 100));
        QTest::mousePress(m_map, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(m_map, QPoint(120, 110));
        QTest::mouseMove(m_map, QPoint(150, 130));
        QTest::mouseRelease(m_map, Qt::LeftButton, {}, QPoint(150, 130));

        QVERIFY(moved.count() >= 1);
        // The drag moved (50, 30) in all, so the pin goes from (160, 252) to (210, 282).
        QVERIFY(near(m_map->pinPoint(), QPointF(210, 282), 0.01));
        // The ground grabbed at (100, 100) must end up under the release point.
        QVERIFY(m_map->coordinateAt(QPointF(150, 130)).distanceTo(grabbed) < 0.01);
        // A drag is not a tap: it leaves the callout as it was.
        QVERIFY(!m_map->isCalloutShown());
    }

    void tapOnThePinTogglesItsCallout()
    {
        QSignalSpy toggled(m_map, &PlaceMapView::calloutToggled);
        const QPoint head = m_map->pinRect().center().toPoint();
        QTest::mouseClick(m_map, Qt::LeftButton, {}, head);
        QVERIFY(m_map->isCalloutShown());
        // The callout sits above the pin, centred on it.
        QVERIFY(m_map->calloutRect().bottom() < m_map->pinRect().top());
        QVERIFY(std::abs(m_map->calloutRect().center().x() - m_map->pinPoint().x()) < 0.5);
        // A tap away from the pin leaves the callout shown; only taps on the pin toggle it, hence
        // two signals.
        QTest::mouseClick(m_map, Qt::LeftButton, {}, QPoint(30, 400));
        QVERIFY(m_map->isCalloutShown());
        QTest::mouseClick(m_map, Qt::LeftButton, {}, head);
        QVERIFY(!m_map->isCalloutShown());
        QCOMPARE(toggled.count(), 2);
    }

    void wheelZoomsAroundTheCursor()
    {
        const double before = m_map->metresPerPoint();
        const QPointF cursor(60, 400);
        const QGeoCoordinate under = m_map->coordinateAt(cursor);

        turnWheel(m_map, cursor, 120);
        // One notch in divides metres per point by kWheelStep; the later two notches out leave it
        // one step above where it began.
        QCOMPARE(m_map->metresPerPoint(), before / PlaceMapView::kWheelStep);
        // The coordinate under the cursor stays put, so the zoom is about the cursor, not the
        // centre.
        QVERIFY(m_map->coordinateAt(cursor).distanceTo(under) < 0.01);

        turnWheel(m_map, cursor, -240);
        QCOMPARE(m_map->metresPerPoint(), before * PlaceMapView::kWheelStep);
        QVERIFY(m_map->coordinateAt(cursor).distanceTo(under) < 0.01);

        // However far it is turned, the zoom stays within its bounds.
        for (int i = 0; i < 80; ++i)
            turnWheel(m_map, cursor, 120);
        // Eighty notches pass the limit, and the scale stops exactly at kMinMetresPerPoint.
        QCOMPARE(m_map->metresPerPoint(), PlaceMapView::kMinMetresPerPoint);
    }

    void keysMoveAndZoom_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QPointF>("pinMove");
        QTest::addColumn<double>("zoom");   // metres per point, after over before

        // The keys move the ground, so Left shifts the pin right by kKeyStep and Down shifts it
        // up.
        QTest::newRow("left") << int(Qt::Key_Left) << QPointF(PlaceMapView::kKeyStep, 0) << 1.0;
        QTest::newRow("down") << int(Qt::Key_Down) << QPointF(0, -PlaceMapView::kKeyStep) << 1.0;
        // Plus zooms in like one wheel notch, so the ratio is 1 / kWheelStep.
        QTest::newRow("plus") << int(Qt::Key_Plus) << QPointF() << 1 / PlaceMapView::kWheelStep;
        QTest::newRow("minus") << int(Qt::Key_Minus) << QPointF() << PlaceMapView::kWheelStep;
    }

    void keysMoveAndZoom()
    {
        QFETCH(int, key);
        QFETCH(QPointF, pinMove);
        QFETCH(double, zoom);

        const double before = m_map->metresPerPoint();
        const QPointF pin = m_map->pinPoint();
        m_map->setFocus();
        QTest::keyClick(m_map, Qt::Key(key));
        QVERIFY(std::abs(m_map->metresPerPoint() - before * zoom) < 1e-9);
        // The pin sits at the view's centre, so a zoom about the centre leaves it there.
        QVERIFY(near(m_map->pinPoint(), pin + pinMove, 0.01));
    }

    void scaleBarIsARoundLengthInMetres_data()
    {
        QTest::addColumn<int>("zoomSteps");   // wheel notches in (positive) or out
        QTest::addColumn<QString>("text");

        // 0.003° of longitude at 39.9° over 320 points: 0.8 m a point, so 100 points hold 50 m at most.
        QTest::newRow("opened") << 0 << "50 米";
        QTest::newRow("zoomed in") << 4 << "20 米";
        QTest::newRow("zoomed out to kilometres") << -20 << "5 公里";
    }

    void scaleBarIsARoundLengthInMetres()
    {
        QFETCH(int, zoomSteps);
        QFETCH(QString, text);

        m_map->setScaleFormats(QStringLiteral("%1 米"), QStringLiteral("%1 公里"));
        for (int i = 0; i < std::abs(zoomSteps); ++i)
            turnWheel(m_map, m_map->rect().center(), zoomSteps > 0 ? 120 : -120);
        QCOMPARE(m_map->scaleBarText(), text);
        const double length = m_map->scaleBarLength();
        // The bar never passes its maximum length and is never shorter than that maximum divided
        // by 2.5.
        QVERIFY(length <= PlaceMapView::kScaleBarMaxLength && length > PlaceMapView::kScaleBarMaxLength / 2.5);
        // The drawn length times metres per point must give exactly the metres the text rounds to.
        QVERIFY(std::abs(length * m_map->metresPerPoint() - m_map->scaleBarMetres()) < 1e-6);
    }

    void drawsThePinAndTheDotWhereTheyAre()
    {
        // The user's dot is 100 m to the south-west, inside the view at this scale.
        const QGeoCoordinate user = kPlace.atDistanceAndAzimuth(100, 225);
        m_map->setUserLocation(user);
        m_map->setCalloutShown(true);
        const QImage shot = m_map->grab().toImage();
        const QPoint head = m_map->pinRect().center().toPoint() - QPoint(0, 6);
        // More than 10 of the 49 sampled pixels must match the pin's red; the dot's blue is
        // checked the same way.
        QVERIFY(pixelsLike(shot, head, QColor(0xE5, 0x39, 0x35)) > 10);
        QVERIFY(pixelsLike(shot, m_map->pointFor(user).toPoint(), QColor(0x1E, 0x88, 0xE5)) > 10);
        // The callout is a white bubble above the pin.
        QVERIFY(pixelsLike(shot, m_map->calloutRect().topLeft().toPoint() + QPoint(6, 6), Qt::white, 2) > 10);

        m_map->clearPin();
        const QImage bare = m_map->grab().toImage();
        // Once the pin is cleared, no red is left where its head was drawn.
        QCOMPARE(pixelsLike(bare, head, QColor(0xE5, 0x39, 0x35)), 0);
        // Clearing the pin also clears the accessible description.
        QCOMPARE(m_map->accessibleDescription(), QString());
    }

private:
    PhoneWindow *m_window = nullptr;
    PlaceMapView *m_map = nullptr;
};

// A full application is made, not a GUI-less one, because the tests create widgets and grab them.
QTEST_MAIN(TestPlaceMapView)
#include "tst_placemapview.moc"
