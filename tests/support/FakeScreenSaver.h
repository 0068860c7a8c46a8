#pragma once

#include "platform/IdleTimer.h"

#include <QMetaObject>
#include <QStringList>

// The session's screen saver as the idle timer sees it on the bus: each Inhibit answers later with
// the next cookie, or with a failure when there is no screen saver. The calls are kept in order, as
// "Inhibit" and "UnInhibit <cookie>".
class FakeScreenSaver : public IdleTimer::Bus
{
public:
    bool connected = true;
    bool screenSaver = true;
    QStringList calls;
    uint lastCookie = 0;
    QString lastApplication;
    QString lastReason;

    bool isConnected() const override { return connected; }

    void inhibit(const QString &application, const QString &reason, QObject *context,
                 std::function<void(std::optional<uint>)> done) override
    {
        calls.append(QStringLiteral("Inhibit"));
        lastApplication = application;
        lastReason = reason;
        const std::optional<uint> cookie = screenSaver ? std::optional<uint>(++lastCookie) : std::nullopt;
        QMetaObject::invokeMethod(context, [done, cookie] { done(cookie); }, Qt::QueuedConnection);
    }

    void unInhibit(uint cookie) override { calls.append(QStringLiteral("UnInhibit %1").arg(cookie)); }
};
