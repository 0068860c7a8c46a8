#pragma once

#include <QString>

class DeviceInfo
{
public:
    // The model this client reports of itself unless a deployment says otherwise (KELVARO_DEVICE_MODEL);
    // the automatic check-in runs only on it.
    static inline const QString kPhoneModel = QStringLiteral("phone");

    // The installed release, compared with the central version file; the project version.
    static QString bundleVersion();
    static QString deviceModel();
    // The desktop always takes the branches written for current phone systems.
    static QString systemVersion() { return QStringLiteral("7.0"); }
    static bool systemAtLeast(int major) { return major <= 7; }
};
