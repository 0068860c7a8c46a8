/*
 * Holds the screen saver off with one inhibition on the session bus while the idle timer is
 * disabled. All state sits in one function-local State: the bus in use, the wanted setting, the
 * cookie held and whether an Inhibit call is under way. Disabling starts at most one asynchronous
 * Inhibit; its answer arrives on the context object and keeps the cookie only if the timer is
 * still disabled. Enabling releases a held cookie, and setBus deletes the context, so late answers
 * are dropped, then starts over.
 */
#include "platform/IdleTimer.h"

#include "platform/Logging.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
// A screen saver that does not answer within this long holds nothing for us.
constexpr int kInhibitTimeoutMs = 2000;

class SessionBus : public IdleTimer::Bus
{
public:
    bool isConnected() const override { return QDBusConnection::sessionBus().isConnected(); }

    void inhibit(const QString &application, const QString &reason, QObject *context,
                 std::function<void(std::optional<uint>)> done) override
    {
        QDBusMessage message = QDBusMessage::createMethodCall(kScreenSaver, kPath, kScreenSaver, QStringLiteral("Inhibit"));
        message << application << reason;
        // The watcher is a child of context, so deleting context deletes the watcher and its
        // connection: an answer still pending is then never delivered.
        auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message, kInhibitTimeoutMs),
                                                    context);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, done = std::move(done)] {
            // Deleted later, not at once, because this runs inside the watcher's own finished
            // signal.
            watcher->deleteLater();
            const QDBusPendingReply<uint> reply = *watcher;
            if (reply.isError()) {
                // A session without a screen saver: nothing to hold off.
                qCDebug(lcApp) << "screen saver not inhibited:" << reply.error().message();
                done(std::nullopt);
                return;
            }
            done(reply.value());
        });
    }

    void unInhibit(uint cookie) override
    {
        QDBusMessage message = QDBusMessage::createMethodCall(kScreenSaver, kPath, kScreenSaver, QStringLiteral("UnInhibit"));
        message << cookie;
        // NoBlock: the release is sent without waiting for an answer, so enabling never stalls the
        // caller.
        QDBusConnection::sessionBus().call(message, QDBus::NoBlock);
    }
};

SessionBus g_sessionBus;

struct State
{
    IdleTimer::Bus *bus = &g_sessionBus;
    bool disabled = false;
    std::optional<uint> cookie;   // the inhibition held
    bool asking = false;          // an Inhibit call is under way
    QObject *context = nullptr;   // carries the bus answers; replaced to drop them
};

State &state()
{
    static State s;
    return s;
}

QObject *answerContext()
{
    State &s = state();
    // Made lazily and again after setBus deleted the previous one.
    if (!s.context)
        s.context = new QObject(QCoreApplication::instance());
    return s.context;
}

void askForInhibition()
{
    State &s = state();
    // Nothing is asked while a cookie is held or an answer is awaited, so a disable, enable,
    // disable sequence still makes only one Inhibit call.
    if (s.cookie || s.asking || !s.bus->isConnected())
        return;
    s.asking = true;
    s.bus->inhibit(QCoreApplication::applicationName(), QStringLiteral("保持屏幕常亮"), answerContext(),
                   [](std::optional<uint> cookie) {
                       State &s = state();
                       s.asking = false;
                       if (!cookie)
                           return;
                       // Enabled again while the screen saver answered: the inhibition goes at once.
                       if (s.disabled)
                           s.cookie = cookie;
                       else
                           s.bus->unInhibit(*cookie);
                   });
}

} // namespace

bool IdleTimer::isDisabled()
{
    return state().disabled;
}

void IdleTimer::setDisabled(bool disabled)
{
    State &s = state();
    if (s.disabled == disabled)
        return;
    s.disabled = disabled;
    if (disabled) {
        askForInhibition();
    } else if (s.cookie) {
        s.bus->unInhibit(*s.cookie);
        s.cookie.reset();
    }
}

void IdleTimer::setBus(Bus *bus)
{
    State &s = state();
    // Dropping the context drops every answer still pending for the old bus.
    delete s.context;
    // State() puts the session bus back; the next line sets the requested one.
    s = State();
    s.bus = bus ? bus : &g_sessionBus;
}
