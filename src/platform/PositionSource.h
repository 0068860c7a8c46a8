#pragma once

class QGeoPositionInfoSource;
class QObject;

// The device's position source: the NMEA log named by the setting KELVARO_NMEA_FILE, replayed as a
// receiver would send it, else the system's default source. Anyone who needs a fix makes one.
namespace PositionSource {

// A new source owned by parent, not yet started; nullptr (and a log line) when there is none, as on a
// machine without positioning or with an unreadable log.
QGeoPositionInfoSource *create(QObject *parent);

} // namespace PositionSource
