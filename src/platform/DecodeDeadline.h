#pragma once

#include <QtGlobal>

// When a picture decode under way gives up: once it has run past its time on the project's clock
// (a picture a few kilobytes long can ask for minutes of work), or once every decode has been told to
// stop because the program is ending and nobody will see the picture. The decoders that can stop
// part-way (libjpeg between rows and scans, libpng between rows) ask it as they go.
class DecodeDeadline
{
public:
    // A phone camera's photo takes a fraction of a second; a busy machine a few times that.
    static constexpr qint64 kMaxDecodeMs = 5000;

    // A deadline kMaxDecodeMs from now.
    static DecodeDeadline fromNow();

    // Whether the decode should give up now; why() then says why, for the log.
    bool reached() const;
    const char *why() const;

    // Every decode under way and every one started from now on gives up (stopped), or none does.
    static void stopAll(bool stopped);
    static bool allStopped();

private:
    qint64 m_deadlineNs = 0;
};
