// Crops the rows of the stage below to the bounding box of an interior clipping region: rows
// above the box are skipped unread, each row is shifted left to the box's first pixel and
// its last byte masked, and rows below the box are answered with byteCount 0. The stage fails
// start, and so stays out of the chain, where it would cut nothing.
#pragma once

#include <cstdint>

#include "raster/pipeline/GBitmapStrategy.h"

class GClippingRegion;

class GBitmapClip : public GBitmapStrategy {
public:
    // The region is not owned.
    explicit GBitmapClip(const GClippingRegion* region) : region_(region) {}

    std::uint16_t nextRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                          std::uint16_t& byteCount, std::uint8_t& repeatCount,
                          std::uint8_t& rowsPerUse) override;
    std::uint16_t start() override;
    // One byte more than the stage below: the shift reads one byte beyond the row.
    std::uint16_t maxRowBytes() const override { return maxRowBytes_; }
    GBox bounds() const override { return crop_; }

    std::uint16_t rowsAbove() const { return rowsAbove_; }
    std::uint16_t leftPixels() const { return leftPixels_; }
    std::uint8_t bitOffset() const { return bitOffset_; }
    std::uint32_t cropRowBytes() const { return cropRowBytes_; }
    std::uint8_t lastByteMask() const { return lastByteMask_; }

private:
    const GClippingRegion* region_;
    GBox crop_{};
    bool skipped_ = false;
    std::uint16_t rowsAbove_ = 0;
    std::uint16_t leftPixels_ = 0;
    std::uint32_t cropRowBytes_ = 0;
    std::uint8_t depth_ = 0;
    std::uint8_t bitOffset_ = 0;
    std::uint8_t lastByteMask_ = 0;
    // Byte of the row below where the crop starts.
    std::uint32_t firstByte_ = 0;
};
