#include "views/classroom/ClassRoomMapBoard.h"

#include "platform/Logging.h"
#include "platform/PlaceMapView.h"
#include "platform/PositionSource.h"
#include "platform/ScreenStack.h"
#include "views/classroom/QDTGeoTransform.h"

#include <QGeoPositionInfoSource>
#include <QRegularExpression>

#include <cmath>

namespace {

// The key itself when the record has it, else the fallback: an empty or unreadable value under the
// first key is what the record says, not a reason to look elsewhere.
QString keyFor(const Record &record, const QString &first, const QString &fallback)
{
    return record.contains(first) ? first : fallback;
}

// Servers send degrees as numbers or as text, sometimes with a unit or blanks after the number; only
// the leading number counts. Single precision, as the service stores them.
std::optional<float> degrees(const Record &record, const QString &key)
{
    const QJsonValue value = record.value(key);
    if (value.isDouble())
        return float(value.toDouble());
    if (!value.isString())
        return std::nullopt;
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    const QRegularExpressionMatch match = number.match(value.toString());
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toFloat();
}

} // namespace

ClassRoomMapBoard::Place ClassRoomMapBoard::placeOf(const Record &record)
{
    Place place;
    const QString titleKey = keyFor(record, QStringLiteral("classroomName"), QStringLiteral("teachBuildName1"));
    place.title = record.text(titleKey);
    const auto latitude = degrees(record, keyFor(record, QStringLiteral("classroomLatitude"), QStringLiteral("latitude")));
    const auto longitude = degrees(record, keyFor(record, QStringLiteral("classroomLongitude"), QStringLiteral("longitude")));
    if (!latitude || !longitude)
        return place;
    const QGeoCoordinate coordinate(*latitude, *longitude);
    // Nought and nought is what a classroom nobody has located is stored as: a pin there would
    // send the student into the Gulf of Guinea.
    if (!coordinate.isValid() || (*latitude == 0 && *longitude == 0))
        return place;
    place.coordinate = coordinate;
    return place;
}

ClassRoomMapBoard::ClassRoomMapBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) {
        showNaviBar();
        showBackBtn();
        setTitle(QStringLiteral("地图"));
        loadMap();
    });
    onEvent(WILL_APPEAR, [this](const UiSignal &) {
        if (ScreenStack *own = stack())
            own->setNavBarHidden(false, true);
    });
}

void ClassRoomMapBoard::loadMap()
{
    creatLocation();

    const QSize screen = screenSize();
    m_myMapView = new PlaceMapView(this);
    m_myMapView->setGeometry(0, 0, screen.width(), screen.height() - kBarsHeight);
    m_myMapView->setAccessibleName(QStringLiteral("地图"));
    m_myMapView->setScaleFormats(QStringLiteral("%1 米"), QStringLiteral("%1 公里"));
    m_myMapView->show();

    const Place place = placeOf(m_classRoomDict);
    m_hasPlace = place.coordinate.has_value();
    if (m_hasPlace) {
        m_myMapView->setRegion(*place.coordinate, kSpan, kSpan);
        m_myMapView->setPin(*place.coordinate, place.title);
        m_myMapView->setCalloutShown(true);
    } else {
        qCInfo(lcApp) << "map: the place has no usable position" << m_classRoomDict.toJsonText();
        m_myMapView->setNotice(kNoPositionText);
    }
    showOwnPosition();
}

void ClassRoomMapBoard::creatLocation()
{
    QGeoPositionInfoSource *source = PositionSource::create(this);
    if (!source) {
        qCInfo(lcApp) << "map: positioning is off, the map shows the place alone";
        return;
    }
    m_locationManager = source;
    source->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
    source->setUpdateInterval(0);
    connect(source, &QGeoPositionInfoSource::positionUpdated, this, &ClassRoomMapBoard::positionArrived);
    connect(source, &QGeoPositionInfoSource::errorOccurred, this, [this](QGeoPositionInfoSource::Error error) {
        qCInfo(lcApp) << "map: no own position" << error;
        stopLocation();
    });
    source->startUpdates();
}

void ClassRoomMapBoard::positionArrived(const QGeoPositionInfo &fix)
{
    if (!m_locationManager || !fix.isValid())
        return;
    // Places come in the service's offset coordinates; the device's fix is brought into the same.
    const QGeoCoordinate own = QDTGeoTransform::locationTransformStarndardLocation(fix).coordinate();
    qCInfo(lcApp).noquote() << QStringLiteral("map: own position %1, %2")
                                   .arg(own.latitude(), 0, 'f', 4)
                                   .arg(own.longitude(), 0, 'f', 4);
    stopLocation();
    m_ownPosition = own;
    showOwnPosition();
}

void ClassRoomMapBoard::showOwnPosition()
{
    // A source that replays a log answers while it is being started, before the map exists.
    if (!m_myMapView || !m_ownPosition.isValid())
        return;
    // Without a place of its own the map at least shows where the student is.
    if (!m_hasPlace)
        m_myMapView->setRegion(m_ownPosition, kSpan, kSpan);
    m_myMapView->setUserLocation(m_ownPosition);
}

void ClassRoomMapBoard::stopLocation()
{
    if (!m_locationManager)
        return;
    m_locationManager->stopUpdates();
    m_locationManager->disconnect(this);
}
