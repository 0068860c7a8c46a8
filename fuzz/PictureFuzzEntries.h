#pragma once

#include <cstddef>
#include <cstdint>

// The entry that the picture fuzz target and its replay test share. It plans and decodes the input
// as the picture loader does, and checks what must hold whatever the input; false when it does not.
namespace PictureFuzz {

// The first byte picks the size the picture is shown at (0: not known, as in the photo browser;
// else that many pixels square); the rest is the picture. The heap the decode takes at its highest
// is counted when the program hooks the allocator (support/HeapPeakHooks.cpp) and must stay within
// the bound on a decode.
bool decodePicture(const std::uint8_t *data, std::size_t size);

// Qt's image readers load once, the first time a format is read, and keep what they loaded: that is
// not a decode's. Called once before the first input.
void loadReaders();

} // namespace PictureFuzz
