// Expands 1-, 4- and 8-bit rows to 24-bit colour, each pixel as blue, green, red from its
// palette entry (the pixel value in each without a palette).
#pragma once

#include <cstdint>
#include <memory>

#include "raster/pipeline/GBitmapDither.h"

class GPaletteTable;

class GConvertTo24BPP : public GBitmapDither {
public:
    explicit GConvertTo24BPP(const GBox& destination);
    ~GConvertTo24BPP() override;

    std::uint8_t bitsPerPixel() const override { return 24; }
    // Black, white: what the stage has always answered; 24-bit rows carry their colours.
    const GPaletteTable* palette() const override;

protected:
    bool buildTables(const GPaletteTable* palette) override;
    std::uint32_t rowBytesFor(std::uint32_t width) const override { return width * 3; }
    void convertRow(const std::uint8_t* in, std::uint8_t* out, std::uint16_t rowIndex) override;

private:
    std::unique_ptr<GPaletteTable> outputPalette_;
    ByteMap redMap_{};
    ByteMap greenMap_{};
    ByteMap blueMap_{};
};
