#pragma once

#include <QtGlobal>

class QGeoPositionInfoSource;
class QObject;

// The device's position source: the NMEA log named by the setting KELVARO_NMEA_FILE, replayed as a
// receiver would send it, else the system's default source. Anyone who needs a fix makes one.
namespace PositionSource {

// A new source owned by parent, not yet started; nullptr (and a log line) when there is none, as on a
// machine without positioning or with a log that is unreadable or not a regular file.
QGeoPositionInfoSource *create(QObject *parent);

// Half a day of fixes at one a second.
inline constexpr qint64 kMaxLogBytes = 16 * 1024 * 1024;

} // namespace PositionSource
