// Converts 1-, 4- and 8-bit indexed rows to 8-bit gray, one byte per pixel, through the gray
// levels of the palette; without a palette below it does not start.
#pragma once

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
    GGrayConverter grayConverter_;
    ByteMap grayMap_{};
};
