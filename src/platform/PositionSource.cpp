#include "platform/PositionSource.h"

#include "platform/LocalFile.h"
#include "platform/Logging.h"
#include "platform/Settings.h"

#include <QBuffer>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>

QGeoPositionInfoSource *PositionSource::create(QObject *parent)
{
    const QString nmeaPath = Settings::nmeaFile();
    if (nmeaPath.isEmpty()) {
        QGeoPositionInfoSource *source = QGeoPositionInfoSource::createDefaultSource(parent);
        if (!source)
            qCInfo(lcApp) << "no position source on this system";
        return source;
    }
    // Read whole and at once: a FIFO or a device named here would hold up the start, and a log with
    // no line ends would be read without end.
    const LocalFile::Contents log = LocalFile::read(nmeaPath, kMaxLogBytes);
    if (log.status != LocalFile::Status::Read) {
        qCWarning(lcApp) << "cannot read the position log" << nmeaPath << "(not a regular file of at most"
                         << kMaxLogBytes << "bytes, or unreadable)";
        return nullptr;
    }
    auto *nmea = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode, parent);
    auto *device = new QBuffer(nmea);
    device->setData(log.bytes);
    device->open(QIODevice::ReadOnly);
    nmea->setDevice(device);
    return nmea;
}
