/*
 * Moves a valid position fix by a fixed polynomial-and-sine offset series, scaled into degrees by
 * the ellipsoid radii at the fix's latitude, but only when the fix lies inside the
 * longitude/latitude box. outOfChina() decides whether to convert, and
 * transformLat()/transformLon() give the raw offsets that locationTransformStarndardLocation()
 * scales and adds.
 */
#include "views/classroom/QDTGeoTransform.h"

#include <cmath>

bool QDTGeoTransform::outOfChina(const QGeoCoordinate &coordinate)
{
    // A fix without a position has nothing to offset.
    if (!coordinate.isValid())
        return true;
    const double lat = coordinate.latitude();
    const double lon = coordinate.longitude();
    // The comparisons are strict, so a fix lying exactly on a bound, such as longitude 72.004,
    // counts as inside and is offset.
    return lon < kMinLongitude || lon > kMaxLongitude || lat < kMinLatitude || lat > kMaxLatitude;
}

double QDTGeoTransform::transformLat(double x, double y)
{
    double result = -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * std::sqrt(std::fabs(x));
    result += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
    result += (20.0 * std::sin(y * kPi) + 40.0 * std::sin(y / 3.0 * kPi)) * 2.0 / 3.0;
    result += (160.0 * std::sin(y / 12.0 * kPi) + 320.0 * std::sin(y * kPi / 30.0)) * 2.0 / 3.0;
    return result;
}

double QDTGeoTransform::transformLon(double x, double y)
{
    double result = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::fabs(x));
    result += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
    result += (20.0 * std::sin(x * kPi) + 40.0 * std::sin(x / 3.0 * kPi)) * 2.0 / 3.0;
    result += (150.0 * std::sin(x / 12.0 * kPi) + 300.0 * std::sin(x / 30.0 * kPi)) * 2.0 / 3.0;
    return result;
}

QGeoPositionInfo QDTGeoTransform::locationTransformStarndardLocation(const QGeoPositionInfo &location)
{
    if (outOfChina(location))
        return location;

    const QGeoCoordinate in = location.coordinate();
    const double lat = in.latitude();
    const double lon = in.longitude();
    const double x = lon - 105.0;
    const double y = lat - 35.0;

    // magic is 1 − ee·sin²φ. The latitude offset divides by the meridian radius a(1 −
    // ee)/magic^1.5 and the longitude offset by the parallel radius a·cos φ/√magic, each times
    // π/180, which turns the raw series into degrees.
    const double radLat = lat / 180.0 * kPi;
    double magic = std::sin(radLat);
    magic = 1 - kEe * magic * magic;
    const double sqrtMagic = std::sqrt(magic);
    const double dLat = transformLat(x, y) * 180.0 / (kAOneMinusEe / (magic * sqrtMagic) * kPi);
    const double dLon = transformLon(x, y) * 180.0 / (kA / sqrtMagic * std::cos(radLat) * kPi);

    // Accuracies, course, speed and the timestamp are the fix's own; only the position moves.
    QGeoPositionInfo out = location;
    QGeoCoordinate moved(lat + dLat, lon + dLon);
    // Only a 3D coordinate has an altitude to keep; otherwise the coordinate built from latitude
    // and longitude stays 2D.
    if (in.type() == QGeoCoordinate::Coordinate3D)
        moved.setAltitude(in.altitude());
    out.setCoordinate(moved);
    return out;
}
