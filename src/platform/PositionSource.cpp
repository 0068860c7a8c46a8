#include "platform/PositionSource.h"

#include "platform/Logging.h"
#include "platform/Settings.h"

#include <QFile>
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
    auto *file = new QFile(nmeaPath);
    if (!file->open(QIODevice::ReadOnly)) {
        qCWarning(lcApp) << "cannot read the position log" << nmeaPath;
        delete file;
        return nullptr;
    }
    auto *nmea = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode, parent);
    nmea->setDevice(file);
    file->setParent(nmea);
    return nmea;
}
