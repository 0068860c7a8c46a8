/*
 * Checks QDTGeoTransform's coordinate conversion against referenceGcj, an independent term-by-term
 * copy of the same formula. Each conversion row first checks outOfChina against the row's inside
 * flag. Points outside must come back as an identical QGeoPositionInfo. Points inside must match
 * the reference to within 1e-9 degrees, move between 50 and 1500 metres, and keep the altitude,
 * timestamp and four attributes that fixAt sets. A last test checks that a two-dimensional fix
 * stays two-dimensional after conversion.
 */
#include "views/classroom/QDTGeoTransform.h"

#include <QTest>

#include <cmath>

namespace {

// The published conversion written out once more, term by term, to check ours against.
QPointF referenceGcj(double lat, double lon)
{
    const double pi = 3.141592653589793;
    const double a = 6378245.0;
    const double ee = 0.00669342162296594323;
    // Both offsets are measured from longitude 105 and latitude 35; for the Beijing row x =
    // 116.4074 - 105 = 11.4074 and y = 39.9042 - 35 = 4.9042.
    const double x = lon - 105.0;
    const double y = lat - 35.0;
    // The same periodic term in x feeds both offLat and offLon.
    const double periodic = (20 * std::sin(6 * pi * x) + 20 * std::sin(2 * pi * x)) * 2 / 3;
    const double offLat = -100 + 2 * x + 3 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * std::sqrt(std::abs(x)) + periodic
        + (20 * std::sin(pi * y) + 40 * std::sin(pi * y / 3)) * 2 / 3
        + (160 * std::sin(pi * y / 12) + 320 * std::sin(pi * y / 30)) * 2 / 3;
    const double offLon = 300 + x + 2 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::abs(x)) + periodic
        + (20 * std::sin(pi * x) + 40 * std::sin(pi * x / 3)) * 2 / 3
        + (150 * std::sin(pi * x / 12) + 300 * std::sin(pi * x / 30)) * 2 / 3;
    const double radLat = lat / 180 * pi;
    // magic depends only on the input latitude, so dLat and dLon turn the two offsets into degree
    // changes by factors that vary with latitude alone.
    const double magic = 1 - ee * std::sin(radLat) * std::sin(radLat);
    const double dLat = offLat * 180 / ((a * (1 - ee)) / (magic * std::sqrt(magic)) * pi);
    const double dLon = offLon * 180 / (a / std::sqrt(magic) * std::cos(radLat) * pi);
    // Latitude goes in x and longitude in y, the reverse of map order, which is why conversion()
    // compares latitude with expected.x().
    return {lat + dLat, lon + dLon};
}

QGeoPositionInfo fixAt(double lat, double lon)
{
    // Altitude, timestamp and the four attributes are fixed values, so conversion() can check that
    // only latitude and longitude change.
    QGeoPositionInfo fix(QGeoCoordinate(lat, lon, 43.5), QDateTime(QDate(2024, 3, 1), QTime(8, 5, 30), Qt::UTC));
    fix.setAttribute(QGeoPositionInfo::HorizontalAccuracy, 5);
    fix.setAttribute(QGeoPositionInfo::VerticalAccuracy, 8);
    fix.setAttribute(QGeoPositionInfo::Direction, 271.5);
    fix.setAttribute(QGeoPositionInfo::GroundSpeed, 1.25);
    return fix;
}

} // namespace

class TestQDTGeoTransform : public QObject
{
    Q_OBJECT

private slots:
    void conversion_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<bool>("inside");
        QTest::newRow("campus in Beijing") << 39.9042 << 116.4074 << true;
        QTest::newRow("Shanghai") << 31.2304 << 121.4737 << true;
        QTest::newRow("Urumqi, far west") << 43.8256 << 87.6168 << true;
        QTest::newRow("Guangzhou, south") << 23.1291 << 113.2644 << true;
        // Each edge row sits next to a "just past" row, which pins the box boundary to within one
        // step in the fourth decimal place.
        QTest::newRow("west edge") << 40.0 << 72.004 << true;
        QTest::newRow("east edge") << 30.0 << 137.8347 << true;
        QTest::newRow("north edge") << 55.8271 << 120.0 << true;
        QTest::newRow("south edge") << 0.8293 << 110.0 << true;
        QTest::newRow("east of the box") << 35.0 << 139.0 << false;
        QTest::newRow("just west of the edge") << 40.0 << 72.0039 << false;
        QTest::newRow("just north of the edge") << 55.8272 << 120.0 << false;
        QTest::newRow("just south of the edge") << 0.8292 << 110.0 << false;
        QTest::newRow("southern hemisphere") << -33.8688 << 151.2093 << false;
    }

    void conversion()
    {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(bool, inside);
        const QGeoPositionInfo fix = fixAt(lat, lon);
        QCOMPARE(QDTGeoTransform::outOfChina(fix), !inside);
        const QGeoPositionInfo converted = QDTGeoTransform::locationTransformStarndardLocation(fix);
        if (!inside) {
            // Outside the box the whole fix, attributes and timestamp included, must come back
            // unchanged.
            QCOMPARE(converted, fix);
            return;
        }
        const QPointF expected = referenceGcj(lat, lon);
        // The tolerance is in degrees and far below the size of the offset, so a changed term of
        // the formula shows up here.
        QVERIFY(std::abs(converted.coordinate().latitude() - expected.x()) < 1e-9);
        QVERIFY(std::abs(converted.coordinate().longitude() - expected.y()) < 1e-9);
        // The offset is a few hundred metres, never nothing and never kilometres.
        const double moved = converted.coordinate().distanceTo(fix.coordinate());
        QVERIFY2(moved > 50 && moved < 1500, qPrintable(QString::number(moved)));

        QCOMPARE(converted.coordinate().altitude(), 43.5);
        QCOMPARE(converted.timestamp(), fix.timestamp());
        for (auto attribute : {QGeoPositionInfo::HorizontalAccuracy, QGeoPositionInfo::VerticalAccuracy,
                               QGeoPositionInfo::Direction, QGeoPositionInfo::GroundSpeed})
            QCOMPARE(converted.attribute(attribute), fix.attribute(attribute));
    }

    void fixWithoutAltitudeGetsNone()
    {
        // A QGeoCoordinate built from latitude and longitude alone has no altitude, and the
        // conversion must not add one.
        QGeoPositionInfo fix(QGeoCoordinate(39.9, 116.4), QDateTime::currentDateTimeUtc());
        const QGeoCoordinate converted = QDTGeoTransform::locationTransformStarndardLocation(fix).coordinate();
        QCOMPARE(converted.type(), QGeoCoordinate::Coordinate2D);
    }
};

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestQDTGeoTransform)
#include "tst_qdtgeotransform.moc"
