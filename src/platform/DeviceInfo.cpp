#include "platform/DeviceInfo.h"

#include <QSysInfo>

QString DeviceInfo::bundleVersion()
{
    return QStringLiteral(KELVARO_VERSION);
}

QString DeviceInfo::deviceModel()
{
    return QSysInfo::prettyProductName();
}
