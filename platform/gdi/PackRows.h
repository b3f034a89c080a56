// Packing 32-bit pixel rows into 24-bit ones: the read-back of a window capture as a 24-bit DIB
// runs this over every pixel of the window, so it has a vector version where the processor has one.
#pragma once

#include <cstdint>

namespace quill::gdi {

// Writes the blue, green and red bytes of `count` four-byte pixels at `from` as `count` packed
// three-byte pixels at `to`, writing nothing past the last of them. The two runs must not overlap.
void PackRow32To24(const uint8_t* from, uint8_t* to, int count);

}  // namespace quill::gdi
