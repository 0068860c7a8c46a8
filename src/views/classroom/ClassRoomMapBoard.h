#pragma once

#include "platform/Record.h"
#include "widgets/BaseBoard.h"

#include <QGeoCoordinate>
#include <QGeoPositionInfoSource>
#include <QPointer>

#include <optional>

class PlaceMapView;

// Where a lecture's classroom, or a teaching building with free rooms, lies: the place's pin with its
// name, and the student's own position from one fix of the device. The timetable opens it with a
// lecture, the self-study rooms with a building.
class ClassRoomMapBoard : public BaseBoard
{
    Q_OBJECT
    Q_PROPERTY(Record classRoomDict READ classRoomDict WRITE setClassRoomDict)
public:
    static constexpr double kSpan = 0.003;          // degrees of latitude and of longitude shown
    static constexpr int kBarsHeight = 64;
    static inline const QString kNoPositionText = QStringLiteral("这个地点还没有位置信息");

    // How the place is read: a lecture's keys first, a building's when the lecture's is absent.
    struct Place
    {
        std::optional<QGeoCoordinate> coordinate;   // none when the record holds no usable position
        QString title;
    };
    static Place placeOf(const Record &record);

    explicit ClassRoomMapBoard(QWidget *parent = nullptr);

    void setClassRoomDict(const Record &record) { m_classRoomDict = record; }
    Record classRoomDict() const { return m_classRoomDict; }

    PlaceMapView *myMapView() const { return m_myMapView; }
    QGeoPositionInfoSource *locationManager() const { return m_locationManager; }

private:
    void loadMap();
    void creatLocation();
    void positionArrived(const QGeoPositionInfo &fix);
    void stopLocation();
    void showOwnPosition();

    Record m_classRoomDict;
    PlaceMapView *m_myMapView = nullptr;
    QPointer<QGeoPositionInfoSource> m_locationManager;
    QGeoCoordinate m_ownPosition;
    bool m_hasPlace = false;
};
