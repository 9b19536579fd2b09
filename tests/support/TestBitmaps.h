// Bitmaps for tests: a bitmap over a copy of given bits or rows, top row first, rows padded to
// 4 bytes, and palettes of given colours.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "image/GBitmap.h"
#include "image/GPaletteTable.h"
#include "image/GRGBColor.h"
#include "image/HugeMemory.h"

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

// A bitmap whose stored rows are the given rows (each padded to 4 bytes).
inline GBitmap bitmapOfRows(const std::vector<std::vector<std::uint8_t>>& rows, std::int16_t width,
                            std::uint8_t depth, GPaletteTable* palette = nullptr) {
    const std::uint32_t bytes = stride(width, depth);
    std::vector<std::uint8_t> bits(bytes * rows.size(), 0);
    for (std::size_t y = 0; y < rows.size(); ++y) {
        std::copy(rows[y].begin(), rows[y].end(), bits.begin() + long(y * bytes));
    }
    return bitmapOf(bits, width, static_cast<std::int16_t>(rows.size()), depth, palette);
}

// A palette of the colours (red, green, blue).
inline GPaletteTable* paletteOf(const std::vector<std::array<std::uint8_t, 3>>& colors) {
    auto* palette = new GPaletteTable(KitPtrOrderedVector<GColor>{});
    for (const auto& c : colors) {
        palette->append(new GRGBColor(c[0], c[1], c[2], 255));
    }
    return palette;
}
