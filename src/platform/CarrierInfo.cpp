#include "platform/CarrierInfo.h"

#include "platform/Settings.h"

CarrierInfo CarrierInfo::current()
{
    const QString setting = Settings::carrier();
    if (setting.isEmpty())
        return {kDefaultNetworkCode, kDefaultName};
    if (setting.compare(QStringLiteral("none"), Qt::CaseInsensitive) == 0)
        return {};
    // The name may hold a colon of its own; the code never does.
    const qsizetype colon = setting.indexOf(u':');
    if (colon < 0)
        return {setting, QString()};
    return {setting.left(colon).trimmed(), setting.mid(colon + 1).trimmed()};
}
