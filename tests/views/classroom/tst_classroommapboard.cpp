/*
 * Qt Test cases for the classroom map scene: how a place record yields a coordinate and a title
 * from lecture keys or building keys, how the scene opens centred on the pin with its callout, how
 * the student's position from an NMEA log is converted and drawn relative to the pin, what a place
 * with no position shows, and that back leaves the scene. The position source is chosen by
 * KELVARO_NMEA_FILE, which must be set before a board is made. init points it at a file that does
 * not exist, and cleanup pops the stack back to its first scene, so each test starts alone.
 */
#include "core/SceneNames.h"
#include "platform/NavBar.h"
#include "platform/PlaceMapView.h"
#include "platform/SceneFactory.h"
#include "support/TestHome.h"
#include "views/classroom/ClassRoomMapBoard.h"
#include "views/classroom/ClassroomBench.h"
#include "views/classroom/QDTGeoTransform.h"

#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <QTest>

#include <cmath>

namespace {

// A position log whose fix is on the campus, before conversion.
QByteArray campusLog()
{
    // Gives the fixture's path, not its contents, as bytes ready for qputenv.
    return QFINDTESTDATA("fixtures/campus.nmea").toUtf8();
}

// Wraps the JSON so it can travel in a QVariant to the scene factory.
Record record(const QJsonObject &json)
{
    return Record(json);
}

} // namespace

// The classroom map: which keys of a lecture or a building it reads, the pin at the centre, the
// student's converted position, and a place that has none.
class TestClassRoomMapBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_bench.isReady()); }

    // Without a readable log the board gets no position source, so tests that need one must
    // override this before opening a board.
    void init()
    {
        // No position source unless a test gives one: the map must stand without it.
        qputenv("KELVARO_NMEA_FILE", QByteArray("/nonexistent/position.nmea"));
    }

    void cleanup() { m_bench.root->popToFirst(false); }

    void placeIsReadByKeyWithFallback_data()
    {
        QTest::addColumn<QJsonObject>("place");
        // An empty optional means the reader must find no coordinate at all.
        QTest::addColumn<std::optional<QGeoCoordinate>>("coordinate");
        QTest::addColumn<QString>("title");

        const std::optional<QGeoCoordinate> none;
        // Expected degrees pass through float, so the reader must give single-precision values;
        // QCOMPARE then demands exact equality.
        QTest::newRow("a lecture")
            << QJsonObject{{"classroomLatitude", 39.90152}, {"classroomLongitude", 116.30622}, {"classroomName", "信息楼305"}}
            << std::optional(QGeoCoordinate(float(39.90152), float(116.30622))) << "信息楼305";
        QTest::newRow("a building, degrees as text")
            << QJsonObject{{"latitude", "39.90088"}, {"longitude", " 116.30531"}, {"teachBuildName1", "外语楼"}}
            << std::optional(QGeoCoordinate(float(39.90088), float(116.30531))) << "外语楼";
        QTest::newRow("lecture without a name takes the building's")
            << QJsonObject{{"classroomLatitude", 39.9}, {"classroomLongitude", 116.3}, {"teachBuildName1", "理科楼"}}
            << std::optional(QGeoCoordinate(float(39.9), float(116.3))) << "理科楼";
        QTest::newRow("no name at all") << QJsonObject{{"latitude", 39.9}, {"longitude", 116.3}}
                                        << std::optional(QGeoCoordinate(float(39.9), float(116.3))) << "";
        // The first key present decides. An empty classroomLatitude blocks the fallback to
        // latitude, and an empty classroomName blocks teachBuildName1. By contrast, an absent
        // classroomName does fall back, as the row above shows.
        QTest::newRow("an empty first key is not passed over")
            << QJsonObject{{"classroomLatitude", ""}, {"classroomLongitude", 116.3}, {"latitude", 39.9},
                           {"longitude", 116.3}, {"classroomName", ""}, {"teachBuildName1", "理科楼"}}
            << none << "";
        // Only the leading number counts. A trailing unit is ignored, as is a leading space, as in
        // " 116.30531" above.
        QTest::newRow("a unit after the number")
            << QJsonObject{{"latitude", "39.9°"}, {"longitude", "116.3 E"}}
            << std::optional(QGeoCoordinate(float(39.9), float(116.3))) << "";
        QTest::newRow("latitude only") << QJsonObject{{"classroomLatitude", 39.9}, {"classroomName", "A"}} << none << "A";
        // Zero for both is read as no position, whether given as text or as a number.
        QTest::newRow("nought and nought")
            << QJsonObject{{"classroomLatitude", "0"}, {"classroomLongitude", 0}, {"classroomName", "A"}} << none << "A";
        QTest::newRow("not degrees") << QJsonObject{{"latitude", "未知"}, {"longitude", "未知"}} << none << "";
        // A latitude beyond ±90 is rejected even though it parses.
        QTest::newRow("off the globe") << QJsonObject{{"latitude", 239.9}, {"longitude", 116.3}} << none << "";
    }

    void placeIsReadByKeyWithFallback()
    {
        QFETCH(QJsonObject, place);
        QFETCH(std::optional<QGeoCoordinate>, coordinate);
        QFETCH(QString, title);

        const ClassRoomMapBoard::Place read = ClassRoomMapBoard::placeOf(Record(place));
        QCOMPARE(read.title, title);
        QCOMPARE(read.coordinate.has_value(), coordinate.has_value());
        if (coordinate)
            QCOMPARE(*read.coordinate, *coordinate);
    }

    void opensOnThePlaceWithItsCalloutOpen()
    {
        // Built by scene name with the place under "classRoomDict", so this is the path other
        // scenes take to open the map.
        auto *board = SceneFactory::make<ClassRoomMapBoard>(
            SceneFactory::kCode, SceneNames::ClassRoomMapBoard,
            {{"classRoomDict", QVariant::fromValue(record({{"classroomLatitude", "39.90152"},
                                                            {"classroomLongitude", "116.30622"},
                                                            {"classroomName", "信息楼305"}}))}});
        QVERIFY(board);
        m_bench.root->push(board, false);

        QCOMPARE(board->title(), QStringLiteral("地图"));
        PlaceMapView *map = board->myMapView();
        QCOMPARE(map->geometry(), QRect(0, 0, 320, 504));
        QCOMPARE(map->pinTitle(), QStringLiteral("信息楼305"));
        QVERIFY(map->isCalloutShown());
        // The centre of the 320×504 map is (160, 252).
        QCOMPARE(map->pinPoint(), QPointF(160, 252));
        QCOMPARE(map->centre().latitude(), double(float(39.90152)));
        // The asked span, 0.003°, fits across the narrower side.
        const double span = map->coordinateAt(QPointF(320, 252)).longitude() - map->coordinateAt(QPointF(0, 252)).longitude();
        // A span of 0.003 fits the 320-point width because width is the narrower side.
        QVERIFY(std::abs(span - ClassRoomMapBoard::kSpan) < 1e-9);
        QVERIFY(map->notice().isEmpty());
        // The log path set in init does not exist, so no location manager is made and no user dot
        // appears.
        QVERIFY(!board->locationManager());
        QVERIFY(!map->hasUserLocation());
    }

    void ownPositionIsTheConvertedFix()
    {
        // Set before open so that the board finds this log when it is made.
        qputenv("KELVARO_NMEA_FILE", campusLog());
        ClassRoomMapBoard *board = open({{"latitude", 39.90201}, {"longitude", 116.30710}, {"teachBuildName1", "理科楼"}});
        PlaceMapView *map = board->myMapView();
        QTRY_VERIFY(map->hasUserLocation());

        // The log's fix, 39°54'N 116°18'E, in the service's coordinates.
        QGeoPositionInfo fix(QGeoCoordinate(39.9, 116.3), QDateTime::currentDateTimeUtc());
        const QGeoCoordinate converted = QDTGeoTransform::locationTransformStarndardLocation(fix).coordinate();
        QVERIFY(map->userLocation().distanceTo(converted) < 0.5);
        // The conversion moves the fix by more than 100 m. A dot at the raw fix would therefore
        // fail the 0.5 m check above.
        QVERIFY(converted.distanceTo(QGeoCoordinate(39.9, 116.3)) > 100);

        // On screen: metres from the pin, through the map's scale.
        const QGeoCoordinate pin = map->pin();
        const double metres = pin.distanceTo(converted);
        // Azimuth runs clockwise from north. East adds sin to x, and north subtracts cos from y
        // because screen y grows downward. Dividing metres by metresPerPoint gives points.
        const double bearing = qDegreesToRadians(pin.azimuthTo(converted));
        const QPointF expected = map->pinPoint()
                                 + QPointF(metres * std::sin(bearing), -metres * std::cos(bearing)) / map->metresPerPoint();
        const QPointF dot = map->pointFor(map->userLocation());
        // A tolerance of 1.5 points allows for rounding in the map's projection.
        QVERIFY2(std::abs(dot.x() - expected.x()) < 1.5 && std::abs(dot.y() - expected.y()) < 1.5,
                 qPrintable(QStringLiteral("%1,%2 against %3,%4").arg(dot.x()).arg(dot.y()).arg(expected.x()).arg(expected.y())));
        QVERIFY(board->locationManager());
    }

    void aPlaceWithoutPositionGetsNoPin()
    {
        qputenv("KELVARO_NMEA_FILE", campusLog());
        ClassRoomMapBoard *board = open({{"classroomName", "信息楼305"}});
        PlaceMapView *map = board->myMapView();
        QVERIFY(!map->hasPin());
        QCOMPARE(map->notice(), ClassRoomMapBoard::kNoPositionText);
        // The student's own position is still worth showing, and the map goes there.
        QTRY_VERIFY(map->hasUserLocation());
        // With no pin to centre on, the map centres on the student's own position.
        QVERIFY(map->centre().distanceTo(map->userLocation()) < 0.5);
    }

    void backPops()
    {
        ClassRoomMapBoard *board = open({{"latitude", 39.9}, {"longitude", 116.3}});
        QCOMPARE(board->navItems().leftImage, QStringLiteral("navi_back"));
        // Sends the nav bar's left-touch signal, as a tap on the back image would. QTRY allows the
        // pop to finish later.
        UiSignal::send(board, NavBar::kClass, NavBar::LEFT_TOUCHED);
        QTRY_VERIFY(m_bench.root->top() != board);
    }

private:
    // The place is set before the push, so the board has it when it is first shown.
    ClassRoomMapBoard *open(const QJsonObject &place)
    {
        auto *board = new ClassRoomMapBoard;
        board->setClassRoomDict(Record(place));
        m_bench.root->push(board, false);
        return board;
    }

    TestHome m_home;
    ClassroomBench m_bench;
};

QTEST_MAIN(TestClassRoomMapBoard)
#include "tst_classroommapboard.moc"
