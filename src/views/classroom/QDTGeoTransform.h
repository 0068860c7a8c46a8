#pragma once

#include <QGeoCoordinate>
#include <QGeoPositionInfo>

// Converts a satellite fix (WGS-84) into the offset coordinates (GCJ-02) that the school service and
// the maps of the region use. Fixes outside the region's box are not offset and come back as they are.
class QDTGeoTransform
{
public:
    static constexpr double kA = 6378245.0;                     // Krasovsky semi-major axis
    static constexpr double kEe = 0.00669342162296594323;       // eccentricity squared
    static constexpr double kAOneMinusEe = 6335552.717000426;   // a × (1 − ee), as the offsets use it
    static constexpr double kPi = 3.141592653589793;
    static constexpr double kMinLongitude = 72.004;
    static constexpr double kMaxLongitude = 137.8347;
    static constexpr double kMinLatitude = 0.8293;
    static constexpr double kMaxLatitude = 55.8271;

    // The converted fix: offset coordinate, everything else (altitude, accuracies, course, speed,
    // timestamp) copied. A fix outside the box comes back unchanged.
    static QGeoPositionInfo locationTransformStarndardLocation(const QGeoPositionInfo &location);

    // Outside the box; the bounds themselves count as inside.
    static bool outOfChina(const QGeoPositionInfo &location) { return outOfChina(location.coordinate()); }
    static bool outOfChina(const QGeoCoordinate &coordinate);

    // The raw offset series, before the ellipsoid scaling, in degrees relative to the region's
    // centre: x = longitude − 105, y = latitude − 35.
    static double transformLat(double x, double y);
    static double transformLon(double x, double y);
};
