#pragma once

// The most heap the process held at once since the last reset: what a decoder needs at its worst,
// which the bytes held before and after it cannot show, nor the resident size, which a sanitizer's
// run-time inflates. Every allocation and release of the process is counted here; HeapPeakHooks.cpp
// hooks them, and exactly one source of a program compiles it: it replaces the allocator's entry
// points in a plain build, and in a build under AddressSanitizer (whose allocator is its own) it is
// handed every allocation and release by the sanitizer's hooks instead. A program that does not
// compile it counts nothing.

#include <atomic>

namespace HeapPeak {

inline std::atomic<long long> held{0};
inline std::atomic<long long> peak{0};

inline void taken(long long size)
{
    const long long now = held.fetch_add(size, std::memory_order_relaxed) + size;
    long long highest = peak.load(std::memory_order_relaxed);
    while (now > highest && !peak.compare_exchange_weak(highest, now, std::memory_order_relaxed)) {
    }
}

inline void given(long long size)
{
    held.fetch_sub(size, std::memory_order_relaxed);
}

// Starts a new peak from what is held now, and returns that.
inline long long reset()
{
    const long long now = held.load(std::memory_order_relaxed);
    peak.store(now, std::memory_order_relaxed);
    return now;
}

// The most held since reset() beyond what was held then, in bytes and in mebibytes.
inline long long bytesSince(long long heldAtReset)
{
    return peak.load(std::memory_order_relaxed) - heldAtReset;
}

inline double mebibytesSince(long long heldAtReset)
{
    return double(bytesSince(heldAtReset)) / (1024.0 * 1024.0);
}

// Whether this program counts at all: set by HeapPeakHooks.cpp when it hooks the allocator.
inline std::atomic<bool> counting{false};

} // namespace HeapPeak
