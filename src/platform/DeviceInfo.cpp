/*
 * Reports the build version, and the model from Settings or kPhoneModel when empty.
 */
#include "platform/DeviceInfo.h"

#include "platform/Settings.h"

QString DeviceInfo::bundleVersion()
{
    return QStringLiteral(KELVARO_VERSION);
}

QString DeviceInfo::deviceModel()
{
    const QString model = Settings::deviceModel();
    return model.isEmpty() ? kPhoneModel : model;
}
