// Converts 1-, 4- and 8-bit indexed rows to 8-bit gray, one byte per pixel, through the gray
// levels of the palette; without a palette below it does not start.
#pragma once

#include <array>
#include <cstdint>

#include "raster/pipeline/GBitmapDither.h"

class GMono8Conv : public GBitmapDither {
public:
    GMono8Conv(const GBox& destination, GGrayConverter grayConverter)
        : GBitmapDither(destination), grayConverter_(grayConverter) {}

    std::uint8_t bitsPerPixel() const override { return 8; }
    const GPaletteTable* palette() const override { return nullptr; }

protected:
    bool buildTables(const GPaletteTable* palette) override;
    std::uint32_t rowBytesFor(std::uint32_t width) const override { return width; }
    void convertRow(const std::uint8_t* in, std::uint8_t* out, std::uint16_t rowIndex) override;

private:
    // The gray bytes of the pixels of one source byte, first pixel first.
    using Spread = std::array<std::uint8_t, 8>;

    GGrayConverter grayConverter_;
    ByteMap grayMap_{};
    // Below 8 bits: for each source byte, the gray bytes of its 8 (1-bit) or 2 (4-bit) pixels,
    // so that a row takes one table step per source byte rather than one per pixel.
    std::array<Spread, 256> spread_{};
    // 8 bits through a palette of the 256 grays in order: the row is its own gray.
    bool identity_ = false;
};
