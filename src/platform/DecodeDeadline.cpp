#include "platform/DecodeDeadline.h"

#include "platform/Clock.h"

#include <atomic>

namespace {

std::atomic<bool> g_decodesStopped{false};

} // namespace

DecodeDeadline DecodeDeadline::fromNow()
{
    DecodeDeadline deadline;
    deadline.m_deadlineNs = Clock::steadyNs() + kMaxDecodeMs * 1000 * 1000;
    return deadline;
}

bool DecodeDeadline::reached() const
{
    return g_decodesStopped.load(std::memory_order_relaxed) || Clock::steadyNs() > m_deadlineNs;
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
