#pragma once

#include "platform/PictureCost.h"

#include <QtGlobal>

#include <functional>

class QThreadPool;

// The threads that decode and encode pictures: a pool of the program's own, so that nothing the
// window draws waits behind a decode (Qt draws with its global pool), and one that nobody waits for
// when the program ends (Qt's global pool is waited for at the end of main). At the end, decodes
// under way give up where they can, and what they made is dropped.
//
// The decodes under way together hold no more than one decode's bound: a decode waits for room,
// on no thread, and starts as the decodes before it end, in the order they asked.
class PictureWork
{
public:
    static constexpr qint64 kBudgetBytes = PictureCost::kMaxDecodeBytes;

    // Runs work on a picture thread.
    static void start(std::function<void()> work);
    // Runs decode on a picture thread once bytes of the budget are free, and holds them until it
    // returns: at once on this thread when nothing waits before it and they are free, else later.
    // Meant to be called from a picture thread, with the decode's plan in hand.
    static void whenRoomFor(qint64 bytes, std::function<void()> decode);

    // The program is ending: decodes under way give up, what waits is dropped, nothing new starts.
    static void stop();
    static bool isStopped();

    // What the decodes under way hold, how many work items run or wait, and how many of them are
    // decodes waiting for room (tests and the log).
    static qint64 heldBytes();
    static int busyCount();
    static int waitingCount();

    static QThreadPool &pool();

    // Tests only: after stop(), work runs again.
    static void resumeForTests();
};
