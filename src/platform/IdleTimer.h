#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The phone's idle timer, which dims and locks the screen after a while without a touch. On the
// desktop its counterpart is the session's screen saver: disabling the idle timer asks the screen
// saver (org.freedesktop.ScreenSaver on the session bus) to hold off, enabling it lets the screen
// saver go again. Without a session bus only the state is kept: nothing is asked and nothing is said.
class IdleTimer
{
public:
    static bool isDisabled();
    // Setting the state it already has asks nothing.
    static void setDisabled(bool disabled);

    // The calls made on the session bus; tests put a fake in its place. Every answer is a later call
    // on context, and none comes once context is gone.
    class Bus
    {
    public:
        virtual ~Bus() = default;
        virtual bool isConnected() const = 0;
        // The cookie of the new inhibition; nullopt when the call fails (no screen saver on the bus).
        virtual void inhibit(const QString &application, const QString &reason, QObject *context,
                             std::function<void(std::optional<uint>)> done) = 0;
        virtual void unInhibit(uint cookie) = 0;
    };
    // nullptr restores the session bus. The bus is not owned. The state starts afresh (enabled, no
    // inhibition held), as for a new session.
    static void setBus(Bus *bus);
};
