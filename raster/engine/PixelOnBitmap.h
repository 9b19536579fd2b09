// PIXEL on memory and band bitmaps: one pixel read as a colour reference, or written.
#pragma once

#include <cstdint>

namespace rasterengine {

// With a null drawing mode the pixel's colour; else 1 once the colour is written: on 1-bit
// formats by the 16 x 16 threshold matrix at (x mod 16) * 16 + (y mod 16) without the ROP2, on
// 8 and 24 bits under the drawing mode's ROP2. 1 without a change outside the bitmap or for a
// header that is no bitmap's.
std::uint32_t pixelOnBitmap(const std::uint8_t* destination, std::int16_t x, std::int16_t y,
                            std::uint32_t colour, const std::uint8_t* drawMode);

} // namespace rasterengine
