// Bitmaps over test-owned bytes for the row pipeline's tests, and a pass-through stage that
// counts what the stage above asks of the one below.
#pragma once

#include <cstdint>
#include <vector>

#include "image/GBitmap.h"
#include "raster/pipeline/GBitmapStrategy.h"

// A top-down bitmap of byte-aligned rows over the bytes, which must outlive it.
inline GBitmap bitmapOver(std::vector<std::uint8_t>& bytes, std::int16_t width, std::int16_t height,
                          std::uint8_t bitsPerPixel, GPaletteTable* palette = nullptr) {
    return GBitmap(0, bytes.data(), static_cast<std::uint32_t>(bytes.size()), 1,
                   GBox{0, 0, width, height}, bitsPerPixel, 1, 0, 0, palette, 0, 0, 0, 0, 0, 0, 0,
                   0, 0);
}

class CountingStage : public GBitmapStrategy {
public:
    explicit CountingStage(GBitmapStrategy* below) { setNext(below); }
    std::uint16_t nextRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                          std::uint16_t& byteCount, std::uint8_t& repeatCount,
                          std::uint8_t& rowsPerUse) override {
        ++rowsRead;
        return next_->nextRow(buffer, rowIndex, byteCount, repeatCount, rowsPerUse);
    }
    void skipRows(std::uint16_t count) override {
        rowsSkipped += count;
        next_->skipRows(count);
    }
    std::uint32_t rowsRead = 0;
    std::uint32_t rowsSkipped = 0;
};
