#pragma once

#include "platform/AudioOutput.h"
#include "platform/Clock.h"
#include "views/playback/StreamPlayer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QTest>

#include <algorithm>
#include <functional>

// Plays players on the manual clock although they decode, and the null sink pulls their sound, on
// threads of their own. The clock moves only while those threads have nothing left to do, so each
// picture has been decoded by the time it is due and the sound has been taken up to the clock's time,
// however busy the machine: what a test sees depends on the clock alone.
namespace PlayerClock {

// One picture of the test clips (25 a second), so a step never holds two ticks of one player.
constexpr qint64 kStepMs = 40;

// Waits until no player decodes or seeks, nor has such work waiting, what they handed to the main
// thread has arrived there (which may set them decoding again), and the sound due has been pulled.
inline bool settle(const QList<StreamPlayer *> &players, int timeoutMs = 20000)
{
    const auto idle = [&players] {
        return AudioOutput::instance().hasPulledWhatIsDue()
               && std::all_of(players.begin(), players.end(), [](StreamPlayer *player) { return player->isDecoderIdle(); });
    };
    const QDeadlineTimer deadline(timeoutMs);
    while (QTest::qWaitFor(idle, int(std::max<qint64>(deadline.remainingTime(), 1)))) {
        QCoreApplication::processEvents();
        if (idle())
            return true;
        if (deadline.hasExpired())
            break;
    }
    return false;
}

// Moves the clock on by ms, settling before each step and at the end; false if a decode never ended.
inline bool playFor(const QList<StreamPlayer *> &players, qint64 ms)
{
    for (qint64 left = ms; left > 0; left -= kStepMs) {
        if (!settle(players))
            return false;
        Clock::advance(std::min(left, kStepMs));
    }
    return settle(players);
}

// The same until done() holds, for at most maxMs of the clock; returns whether it came to hold.
inline bool playUntil(const QList<StreamPlayer *> &players, const std::function<bool()> &done, qint64 maxMs)
{
    for (qint64 left = maxMs; left > 0 && !done(); left -= kStepMs) {
        if (!playFor(players, std::min(left, kStepMs)))
            return false;
    }
    return done();
}

} // namespace PlayerClock
