// The hooks that feed HeapPeak.h: compiled into exactly one source of each program that counts.

#include "HeapPeak.h"

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define KELVARO_HEAP_PEAK_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVARO_HEAP_PEAK_SANITIZER 1
#endif
#endif

#if defined(KELVARO_HEAP_PEAK_SANITIZER)

// The sanitizer's allocator calls these on every allocation and release; the size of a block being
// released is still known to it when the hook runs.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void *, size_t),
                                              void (*free_hook)(const volatile void *));
size_t __sanitizer_get_allocated_size(const volatile void *pointer);
}

namespace {

void heapPeakTaken(const volatile void *pointer, size_t size)
{
    if (pointer)
        HeapPeak::taken(static_cast<long long>(size));
}

void heapPeakGiven(const volatile void *pointer)
{
    if (pointer)
        HeapPeak::given(static_cast<long long>(__sanitizer_get_allocated_size(pointer)));
}

const bool g_heapPeakHooked = [] {
    const bool hooked = __sanitizer_install_malloc_and_free_hooks(heapPeakTaken, heapPeakGiven) != 0;
    HeapPeak::counting = hooked;
    return hooked;
}();

} // namespace

#else

// Every allocation and release of the process passes through here on its way to glibc's own
// allocator and is counted at the size glibc gives it.

#include <malloc.h>

#include <cerrno>

extern "C" {
void *__libc_malloc(size_t size);
void __libc_free(void *pointer);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void *__libc_valloc(size_t size);
void *__libc_pvalloc(size_t size);
}

namespace {

void *heapPeakTaken(void *pointer)
{
    if (pointer)
        HeapPeak::taken(static_cast<long long>(malloc_usable_size(pointer)));
    return pointer;
}

const bool g_heapPeakHooked = [] {
    HeapPeak::counting = true;
    return true;
}();

} // namespace

extern "C" {

void *malloc(size_t size)
{
    return heapPeakTaken(__libc_malloc(size));
}

void free(void *pointer)
{
    if (pointer)
        HeapPeak::given(static_cast<long long>(malloc_usable_size(pointer)));
    __libc_free(pointer);
}

void *calloc(size_t count, size_t size)
{
    return heapPeakTaken(__libc_calloc(count, size));
}

void *realloc(void *pointer, size_t size)
{
    // A failed realloc keeps the old block: count it out only once the new one is there.
    const size_t before = pointer ? malloc_usable_size(pointer) : 0;
    void *moved = __libc_realloc(pointer, size);
    if (moved || size == 0)
        HeapPeak::given(static_cast<long long>(before));
    return heapPeakTaken(moved);
}

void *memalign(size_t alignment, size_t size)
{
    return heapPeakTaken(__libc_memalign(alignment, size));
}

void *aligned_alloc(size_t alignment, size_t size)
{
    return heapPeakTaken(__libc_memalign(alignment, size));
}

int posix_memalign(void **out, size_t alignment, size_t size)
{
    if (alignment % sizeof(void *) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void *pointer = heapPeakTaken(__libc_memalign(alignment, size));
    if (!pointer)
        return ENOMEM;
    *out = pointer;
    return 0;
}

void *valloc(size_t size)
{
    return heapPeakTaken(__libc_valloc(size));
}

void *pvalloc(size_t size)
{
    return heapPeakTaken(__libc_pvalloc(size));
}

} // extern "C"

#endif
