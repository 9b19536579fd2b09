// The scaling stages of a row pipeline answer for the destination box: the rest of the chain
// sees rows of the box they are drawn into. GBitmapNoScale stands where the sizes already agree
// and passes rows through unchanged.
#pragma once

#include <cstdint>

#include "foundation/GBox.h"
#include "foundation/GPoint.h"
#include "raster/pipeline/GBitmapStrategy.h"

class GBitmapScale : public GBitmapStrategy {
public:
    // The destination box from its top-left and bottom-right corners.
    GBitmapScale(GPoint corner1, GPoint corner2)
        : destination_{corner1.x, corner1.y, corner2.x, corner2.y} {}

    GBox bounds() const override { return destination_; }

protected:
    GBox destination_;
};

class GBitmapNoScale : public GBitmapScale {
public:
    using GBitmapScale::GBitmapScale;

    std::uint16_t nextRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                          std::uint16_t& byteCount, std::uint8_t& repeatCount,
                          std::uint8_t& rowsPerUse) override;
    // The stage below's row, in place where it can be.
    const std::uint8_t* nextRowInPlace(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                                       std::uint16_t& byteCount, std::uint8_t& repeatCount,
                                       std::uint8_t& rowsPerUse, std::uint16_t& status) override;
};
