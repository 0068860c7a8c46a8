#pragma once

#include <QtGlobal>

// When a picture decode under way gives up: once it has run past its time (a picture a few kilobytes
// long can ask for minutes of work), or once every decode has been told to stop because the program
// is ending and nobody will see the picture. The decoders that can stop part-way (libjpeg between rows
// and scans, libpng between rows) ask it as they go. Its time is the machine's steady clock, not the
// test clock: the work is done by the machine, however far a test moves its clock on meanwhile.
class DecodeDeadline
{
public:
    // A phone camera's photo takes a fraction of a second; a busy machine a few times that.
    static constexpr qint64 kMaxDecodeMs = 5000;

    // A deadline kMaxDecodeMs from now, or ms from now (past already when ms is negative).
    static DecodeDeadline fromNow();
    static DecodeDeadline in(qint64 ms);

    // Whether the decode should give up now; why() then says why, for the log.
    bool reached() const;
    const char *why() const;

    // Every decode under way and every one started from now on gives up (stopped), or none does.
    static void stopAll(bool stopped);
    static bool allStopped();

private:
    qint64 m_deadlineNs = 0;
};
