#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

// The access point the machine's Wi-Fi is associated with, as the check-in reports it. The BSSID comes
// from KELVARO_WIFI_BSSID ("none": no Wi-Fi), else from NetworkManager over the system bus (none there,
// as on a build server: no Wi-Fi). Reading never blocks: the bus is asked asynchronously and the answer
// arrives as a call.
class WifiInfo
{
public:
    // Sent when no access point is seen: the form of a real address, matching no device.
    static inline const QString kNoWifiAddress = QStringLiteral("00:00:00:00:00:00");

    using Done = std::function<void(const QString &routerInfo)>;

    // Calls done with the router text for the current source, unless context is gone by then: every
    // colon-separated part of one character gets a leading "0" (letter case kept), no Wi-Fi gives the
    // fallback address. Called at once when the setting decides.
    static void readRouterInfo(QObject *context, Done done);

    static QString routerInfo(const QString &bssid);

    // The calls the NetworkManager reading makes on the system bus; tests put a fake in its place.
    // Every answer is a later call on context, and none comes once context is gone.
    class Bus
    {
    public:
        virtual ~Bus() = default;
        virtual bool isConnected() const = 0;
        // The device object paths; nullopt when the call fails (no NetworkManager).
        virtual void devices(QObject *context, std::function<void(std::optional<QStringList>)> done) = 0;
        // A property's value, object paths as text; an invalid value when the call fails (an object
        // without that interface, such as a wired device asked for its access point).
        virtual void property(const QString &path, const QString &interface, const QString &name,
                              QObject *context, std::function<void(const QVariant &)> done) = 0;
    };
    // nullptr restores the system bus. The bus is not owned.
    static void setBus(Bus *bus);
};
