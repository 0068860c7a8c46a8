#pragma once

#include <QString>

// The cellular provider of the SIM card. A desktop has none, so a deployment names one in
// KELVARO_CARRIER as "<mobile network code>:<carrier name>" ("none": no SIM card); unset, a provider
// with both is assumed.
class CarrierInfo
{
public:
    static inline const QString kDefaultNetworkCode = QStringLiteral("00");
    static inline const QString kDefaultName = QStringLiteral("校园移动");

    QString mobileNetworkCode;
    QString carrierName;

    // Empty fields when there is no SIM card.
    static CarrierInfo current();
    bool hasSim() const { return !mobileNetworkCode.isEmpty() && !carrierName.isEmpty(); }
};
