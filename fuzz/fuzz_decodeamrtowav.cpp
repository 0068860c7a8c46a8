// libFuzzer target: scripts/fuzz builds and runs it; the replay test runs its corpus.
#include "VoiceFuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (!VoiceFuzz::decodeAmrToWav(data, size))
        __builtin_trap();
    return 0;
}
