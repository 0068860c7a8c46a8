/*
 * Finds the BSSID of the access point the machine is associated with and hands it back as router
 * text. readRouterInfo looks at the setting first and asks NetworkManager only when the setting is
 * empty. The question goes through the replaceable Bus, whose default SystemBus sends asynchronous
 * calls on the system bus with a short timeout. The search asks every device for its
 * ActiveAccessPoint and, for each real point, that point's HwAddress; a shared counter settles on
 * the first non-empty address, or on empty once every device has answered. routerInfo then pads
 * one-character groups of the address.
 */
#include "platform/WifiInfo.h"

#include "platform/Logging.h"
#include "platform/Settings.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPointer>

#include <memory>

namespace {

// The bus service name, and also the interface the GetDevices call is sent on; properties are read
// through the standard Properties interface instead.
const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kWirelessInterface = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");
const QString kAccessPointInterface = QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");
// A bus that does not answer within this long counts as no Wi-Fi; the attempt is not held up longer.
constexpr int kBusTimeoutMs = 1500;

class SystemBus : public WifiInfo::Bus
{
public:
    bool isConnected() const override { return QDBusConnection::systemBus().isConnected(); }

    void devices(QObject *context, std::function<void(std::optional<QStringList>)> done) override
    {
        const QDBusMessage message = QDBusMessage::createMethodCall(
            kService, QStringLiteral("/org/freedesktop/NetworkManager"), kService, QStringLiteral("GetDevices"));
        call(message, context, [done = std::move(done)](const QDBusPendingCallWatcher &watcher) {
            // A failed or timed-out call yields nullopt, which the search treats like an empty
            // device list: no Wi-Fi.
            const QDBusPendingReply<QList<QDBusObjectPath>> reply = watcher;
            if (reply.isError()) {
                qCInfo(lcApp) << "no Wi-Fi from NetworkManager:" << reply.error().message();
                done(std::nullopt);
                return;
            }
            QStringList paths;
            for (const QDBusObjectPath &path : reply.value())
                paths.append(path.path());
            done(paths);
        });
    }

    void property(const QString &path, const QString &interface, const QString &name, QObject *context,
                  std::function<void(const QVariant &)> done) override
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            kService, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        message << interface << name;
        call(message, context, [done = std::move(done)](const QDBusPendingCallWatcher &watcher) {
            const QDBusPendingReply<QDBusVariant> reply = watcher;
            if (reply.isError()) {
                done(QVariant());
                return;
            }
            const QVariant value = reply.value().variant();
            // Object-path values such as ActiveAccessPoint are handed on as their path text, so
            // the caller reads them with toString(); other values pass unchanged. A failed call
            // gives an invalid QVariant, whose text is empty.
            done(value.canConvert<QDBusObjectPath>() ? QVariant(value.value<QDBusObjectPath>().path()) : value);
        });
    }

private:
    // The watcher is a child of context, so if context is destroyed first the watcher and its
    // connection go with it and handle never runs. deleteLater only defers the deletion, so
    // *watcher is still valid while handle reads the reply.
    static void call(const QDBusMessage &message, QObject *context,
                     std::function<void(const QDBusPendingCallWatcher &)> handle)
    {
        auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(message, kBusTimeoutMs),
                                                    context);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                         [watcher, handle = std::move(handle)] {
                             watcher->deleteLater();
                             handle(*watcher);
                         });
    }
};

SystemBus g_systemBus;
WifiInfo::Bus *g_bus = &g_systemBus;

// The devices, then each wireless device's active access point, then that point's HwAddress; the
// first non-empty address wins, and empty when there is none.
void readFromNetworkManager(QObject *context, std::function<void(const QString &)> done)
{
    // The pointer is taken once, so a setBus during a read does not change which bus answers it.
    WifiInfo::Bus *bus = g_bus;
    // Without a system bus the answer comes at once, synchronously, with no address.
    if (!bus->isConnected()) {
        done(QString());
        return;
    }
    bus->devices(context, [bus, context, done](const std::optional<QStringList> &devices) {
        if (!devices || devices->isEmpty()) {
            done(QString());
            return;
        }
        struct Search
        {
            int outstanding = 0;
            bool answered = false;
            std::function<void(const QString &)> done;
        };
        // The counters live on the heap and are shared by every callback, because the callbacks
        // run after this lambda has returned.
        auto search = std::make_shared<Search>();
        search->outstanding = int(devices->size());
        search->done = done;
        const auto finishOne = [search](const QString &address) {
            --search->outstanding;
            // Every answer counts down once, in whatever order the answers arrive. An empty answer
            // settles only when it is the last outstanding one. For example, with answers empty,
            // an address, empty, done fires on the second answer with that address, and the third
            // returns without calling done.
            if (search->answered || (address.isEmpty() && search->outstanding > 0))
                return;
            search->answered = true;
            search->done(address);
        };
        for (const QString &device : *devices) {
            bus->property(device, kWirelessInterface, QStringLiteral("ActiveAccessPoint"), context,
                          [bus, context, finishOne](const QVariant &point) {
                const QString path = point.toString();
                // An invalid answer (a device without the wireless interface) and the root path
                // "/" both mean this device gives no access point.
                if (path.isEmpty() || path == QStringLiteral("/")) {
                    finishOne(QString());
                    return;
                }
                bus->property(path, kAccessPointInterface, QStringLiteral("HwAddress"), context,
                              [finishOne](const QVariant &address) { finishOne(address.toString().trimmed()); });
            });
        }
    });
}

} // namespace

QString WifiInfo::routerInfo(const QString &bssid)
{
    // No BSSID gives the fallback address.
    if (bssid.isEmpty())
        return kNoWifiAddress;
    QStringList parts = bssid.split(u':');
    // Pads each one-character group, e.g. "a:1b:c:4:5e:f0" becomes "0a:1b:0c:04:5e:f0"; longer
    // groups and empty groups stay as they are.
    for (QString &part : parts) {
        if (part.size() == 1)
            part.prepend(u'0');
    }
    return parts.join(u':');
}

void WifiInfo::readRouterInfo(QObject *context, Done done)
{
    // Without a context there is no one to answer, and done is never called.
    if (!context)
        return;
    const QString setting = Settings::wifiBssid();
    // The setting "none", in any letter case, means no Wi-Fi.
    if (setting.compare(QStringLiteral("none"), Qt::CaseInsensitive) == 0) {
        done(kNoWifiAddress);
        return;
    }
    // Any other set value takes the place of the bus, is normalised the same way and is answered
    // at once.
    if (!setting.isEmpty()) {
        done(routerInfo(setting));
        return;
    }
    // The bus calls are bound to a guard that context owns, so no answer reaches a caller that has
    // gone; the guard goes with the answer.
    auto *guard = new QObject(context);
    QPointer<QObject> alive(guard);
    readFromNetworkManager(guard, [alive, done = std::move(done)](const QString &bssid) {
        if (!alive)
            return;
        // The guard is deleted later, not now: the answer runs inside a slot whose watcher is the
        // guard's child. When there is no bus connection, this lambda runs synchronously inside
        // readFromNetworkManager.
        alive->deleteLater();
        done(routerInfo(bssid));
    });
}

void WifiInfo::setBus(Bus *bus)
{
    // Null restores the default SystemBus, so g_bus is never null.
    g_bus = bus ? bus : &g_systemBus;
}
