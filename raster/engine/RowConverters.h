// The row converters of BitBlt: one source row turned into the destination's format at the
// destination's position inside its first word, in the row work buffer, with the mask of the
// pixels to copy in the masked and transparent modes.
#pragma once

#include <cstdint>

namespace rasterengine {

enum class CopyMode {
    Plain,
    // The background mode is 1 on a SRCCOPY onto 8 or 24 bits: the background stays.
    Transparent,
    // The background mode is 126: the source's set (white) bits stay.
    Masked,
};

struct RowConversion {
    CopyMode mode = CopyMode::Plain;
    // The first source pixel and the number of pixels.
    std::int32_t sourceX = 0;
    std::int32_t width = 0;
    // Where the destination's left edge lies in its first word: a bit for 1-bit destinations,
    // else a byte.
    std::uint32_t offset = 0;
    // Words of the converted row, from the destination's first word.
    std::uint32_t words = 0;
    // The drawing mode's colour references.
    std::uint32_t background = 0;
    std::uint32_t text = 0;
    std::uint8_t* row = nullptr;
    // All ones where a pixel is copied, zero where the destination stays.
    std::uint8_t* mask = nullptr;
};

// Converts plane `plane`'s row of the source, which starts at `source`.
using RowConverter = void (*)(const RowConversion& conversion, const std::uint8_t* source,
                              int plane);

// The converter for the formats (planes * 256 + bits per pixel) in the mode, or null for a pair
// the engine cannot convert: 8 to 1 bit, three planes to one, 24 to 1 bit other than plainly,
// 8 to or from 24 bits.
RowConverter rowConverter(std::uint16_t sourceFormat, std::uint16_t destinationFormat,
                          CopyMode mode);

} // namespace rasterengine
