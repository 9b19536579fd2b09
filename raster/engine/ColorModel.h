// Colours on memory bitmaps: the gray rule, the threshold matrices, the plane order of the
// three-plane formats, edge masks and the operand tests of the ternary raster operations.
#pragma once

#include "image/ThresholdTable.h"

#include <array>
#include <cstdint>

namespace rasterengine {

// Colour references hold red in the low byte, then green, then blue.
inline std::uint8_t redOf(std::uint32_t colour) {
    return colour & 0xFF;
}
inline std::uint8_t greenOf(std::uint32_t colour) {
    return (colour >> 8) & 0xFF;
}
inline std::uint8_t blueOf(std::uint32_t colour) {
    return (colour >> 16) & 0xFF;
}

// (19 R + 37 G + 7 B) / 63: every colour to gray level or threshold on bitmaps.
inline std::uint8_t bitmapGray(std::uint32_t colour) {
    return static_cast<std::uint8_t>(
        (19u * redOf(colour) + 37u * greenOf(colour) + 7u * blueOf(colour)) / 63u);
}

// A colour reference as a pixel value 0x00RRGGBB (stored blue, green, red).
inline std::uint32_t pixelOrder(std::uint32_t colour) {
    return std::uint32_t{redOf(colour)} << 16 | std::uint32_t{greenOf(colour)} << 8 |
           blueOf(colour);
}

// The component a plane of a three-plane format holds: 0x301 red, green, blue; 0x308 blue,
// green, red.
std::uint8_t planeComponent(std::uint16_t format, int plane, std::uint32_t colour);

// The 8 x 8 matrix; entry column * 8 + (row mod 8), column 0 being bit 7 of a byte.
extern const std::array<std::uint8_t, 64> kThresholdTable8;
// White when the level is at least the entry.
inline bool ditherWhite8(std::uint8_t level, int column, int row) {
    return level >= kThresholdTable8[(column % 8) * 8 + row % 8];
}

// Mask n sets the first n bits of a 32-bit word in memory order (byte 0 bit 7 first); the word
// is held as its bytes read little-endian.
extern const std::array<std::uint32_t, 32> kEdgeMasks;

// Whether ROP3 `index` (the high word of the 32-bit code) reads the pattern or the source; 0
// for 0, 255 and values outside 1..254.
int ropUsesPattern(std::uint16_t index);
int ropUsesSource(std::uint16_t index);

// COLORINFO: with no place, the logical colour (top byte cleared); else the physical colour,
// masked likewise on one plane of at most 8 bits per pixel, stored and answered. The header is
// read only for its planes and bits per pixel.
std::uint32_t colorInfoOnBitmap(const std::uint8_t* header, std::uint32_t colour,
                                std::uint32_t* physical);

} // namespace rasterengine
