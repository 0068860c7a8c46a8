#pragma once

#include <malloc.h>

// The bytes the process's heap holds in use now, in kibibytes: what a structure costs while it lives,
// unlike the resident size, which stays where freed memory is kept for reuse.
inline double heapKilobytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / 1024.0;
}
