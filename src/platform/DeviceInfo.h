#pragma once

#include <QString>

class DeviceInfo
{
public:
    // The installed release, compared with the central version file; the project version.
    static QString bundleVersion();
    static QString deviceModel();
    // The desktop always takes the branches written for current phone systems.
    static QString systemVersion() { return QStringLiteral("7.0"); }
    static bool systemAtLeast(int major) { return major <= 7; }
};
