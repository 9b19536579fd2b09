// Rows as the stage below delivers them, written straight into the caller's buffer, inverted
// in place when set and padded with zero bytes to the pad multiple.
#pragma once

#include "raster/compress/GBitmapCompress.h"

class GNoCompress : public GBitmapCompress {
public:
    GNoCompress(std::uint16_t padMultiple, std::uint16_t invert);
    ~GNoCompress() override;

    std::uint16_t nextRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                          std::uint16_t& byteCount, std::uint8_t& repeatCount,
                          std::uint8_t& rowsPerUse) override;
    // Fails without a stage below; maxRowBytes is the stage below's plus padMultiple.
    std::uint16_t start() override;
};
