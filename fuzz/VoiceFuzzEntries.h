#pragma once

#include <cstddef>
#include <cstdint>

// The entries that the fuzz targets and the replay test share. Each runs one conversion on the input
// and checks what the result must be whatever the input; false when it is not.
namespace VoiceFuzz {

// The input as a downloaded voice file.
bool decodeAmrToWav(const std::uint8_t *data, std::size_t size);

// The first byte picks the PCM layout (among them some that are not converted); the rest is the
// recording.
bool encodeCafToAmr(const std::uint8_t *data, std::size_t size);

} // namespace VoiceFuzz
