/*
 * Keeps one process-wide stop flag and a deadline on the steady clock in nanoseconds. reached() is
 * true once the flag is set or the clock has passed the deadline, and why() checks the flag first.
 */
#include "platform/DecodeDeadline.h"

#include <atomic>
#include <chrono>

namespace {

std::atomic<bool> g_decodesStopped{false};

qint64 decodeClockNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

DecodeDeadline DecodeDeadline::fromNow()
{
    return in(kMaxDecodeMs);
}

DecodeDeadline DecodeDeadline::in(qint64 ms)
{
    DecodeDeadline deadline;
    // The milliseconds become nanoseconds, so kMaxDecodeMs of 5000 puts the deadline 5,000,000,000
    // ns past now.
    deadline.m_deadlineNs = decodeClockNs() + ms * 1000 * 1000;
    return deadline;
}

bool DecodeDeadline::reached() const
{
    return g_decodesStopped.load(std::memory_order_relaxed) || decodeClockNs() > m_deadlineNs;
}

const char *DecodeDeadline::why() const
{
    return g_decodesStopped.load(std::memory_order_relaxed) ? "every decode was stopped" : "it ran past its time";
}

void DecodeDeadline::stopAll(bool stopped)
{
    g_decodesStopped.store(stopped);
}

bool DecodeDeadline::allStopped()
{
    return g_decodesStopped.load();
}
