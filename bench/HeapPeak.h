#pragma once

// The most heap the process held at once since the last reset: what a decoder needs at its worst,
// which the bytes held before and after it (HeapMemory.h) cannot show. Every allocation and release
// of the process passes through here on its way to glibc's own allocator and is counted at the size
// glibc gives it. It replaces the allocator's entry points, so exactly one source of a program
// includes it, and a program built with a sanitizer (which has its own allocator) never does.

#if defined(__SANITIZE_ADDRESS__)
#error "HeapPeak.h replaces the allocator, and a sanitizer brings an allocator of its own"
#endif

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

extern "C" {
void *__libc_malloc(size_t size);
void __libc_free(void *pointer);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void *__libc_valloc(size_t size);
void *__libc_pvalloc(size_t size);
}

namespace HeapPeak {

inline std::atomic<long long> held{0};
inline std::atomic<long long> peak{0};

inline void *taken(void *pointer)
{
    if (pointer) {
        const auto size = static_cast<long long>(malloc_usable_size(pointer));
        const long long now = held.fetch_add(size, std::memory_order_relaxed) + size;
        long long highest = peak.load(std::memory_order_relaxed);
        while (now > highest && !peak.compare_exchange_weak(highest, now, std::memory_order_relaxed)) {
        }
    }
    return pointer;
}

inline void given(void *pointer)
{
    if (pointer)
        held.fetch_sub(static_cast<long long>(malloc_usable_size(pointer)), std::memory_order_relaxed);
}

// Starts a new peak from what is held now, and returns that.
inline long long reset()
{
    const long long now = held.load(std::memory_order_relaxed);
    peak.store(now, std::memory_order_relaxed);
    return now;
}

// The most held since reset() beyond what was held then, in mebibytes.
inline double mebibytesSince(long long heldAtReset)
{
    return double(peak.load(std::memory_order_relaxed) - heldAtReset) / (1024.0 * 1024.0);
}

} // namespace HeapPeak

extern "C" {

void *malloc(size_t size)
{
    return HeapPeak::taken(__libc_malloc(size));
}

void free(void *pointer)
{
    HeapPeak::given(pointer);
    __libc_free(pointer);
}

void *calloc(size_t count, size_t size)
{
    return HeapPeak::taken(__libc_calloc(count, size));
}

void *realloc(void *pointer, size_t size)
{
    // A failed realloc keeps the old block: count it out only once the new one is there.
    const size_t before = pointer ? malloc_usable_size(pointer) : 0;
    void *moved = __libc_realloc(pointer, size);
    if (moved || size == 0)
        HeapPeak::held.fetch_sub(static_cast<long long>(before), std::memory_order_relaxed);
    return HeapPeak::taken(moved);
}

void *memalign(size_t alignment, size_t size)
{
    return HeapPeak::taken(__libc_memalign(alignment, size));
}

void *aligned_alloc(size_t alignment, size_t size)
{
    return HeapPeak::taken(__libc_memalign(alignment, size));
}

int posix_memalign(void **out, size_t alignment, size_t size)
{
    if (alignment % sizeof(void *) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void *pointer = HeapPeak::taken(__libc_memalign(alignment, size));
    if (!pointer)
        return ENOMEM;
    *out = pointer;
    return 0;
}

void *valloc(size_t size)
{
    return HeapPeak::taken(__libc_valloc(size));
}

void *pvalloc(size_t size)
{
    return HeapPeak::taken(__libc_pvalloc(size));
}

} // extern "C"
