/*
 * Turns logind's PrepareForSleep on the system bus into aboutToSleep() and woke(). The single
 * watcher is made on first use and never deleted. Without a system bus, or when the connect fails,
 * it never emits, and reportSleep() still drives both signals directly.
 */
#include "platform/SleepWatcher.h"

#include "platform/Logging.h"

#include <QDBusConnection>

SleepWatcher &SleepWatcher::instance()
{
    static SleepWatcher *watcher = new SleepWatcher;
    return *watcher;
}

SleepWatcher::SleepWatcher()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    const bool connected = bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                                       QStringLiteral("org.freedesktop.login1.Manager"),
                                       QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
    if (!connected)
        qCInfo(lcApp) << "sleep and wake are not reported on this system";
}

void SleepWatcher::reportSleep(bool goingToSleep)
{
    if (goingToSleep)
        emit aboutToSleep();
    else
        emit woke();
}
