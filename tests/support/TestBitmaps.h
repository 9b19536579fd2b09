// Bitmaps for tests: a bitmap over a copy of given bits, top row first, rows padded to 4 bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "raster/image/GBitmap.h"
#include "raster/image/GPaletteTable.h"
#include "raster/image/HugeMemory.h"

// The bytes of one row of a 4-byte aligned bitmap.
inline std::uint32_t stride(std::int32_t width, std::int32_t depth) {
    return static_cast<std::uint32_t>((width * depth + 31) / 32 * 4);
}

// The palette is adopted.
inline GBitmap bitmapOf(const std::vector<std::uint8_t>& bits, std::int16_t width,
                        std::int16_t height, std::uint8_t depth, GPaletteTable* palette = nullptr) {
    std::uint8_t* owned = allocateBitmapMemory(static_cast<std::uint32_t>(bits.size()));
    std::copy(bits.begin(), bits.end(), owned);
    return GBitmap(1, owned, static_cast<std::uint32_t>(bits.size()), 4, GBox{0, 0, width, height},
                   depth, 1, 0, 0, palette, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}
