// The bottom stage of a row pipeline: delivers the rows of a source rectangle of a bitmap, one
// row per call, through GBitmap::readRow. Read kinds: 0 gray bytes from colour sources,
// 1 the same inverted (indexed sources keep their indices and hand out an inverted palette),
// 2 colour triples blue first, 3 red first, 4 every delivered byte inverted. A rectangle whose
// rows would exceed 65535 bytes delivers no rows.
#pragma once

#include <cstdint>
#include <memory>

#include "image/GBitmap.h"
#include "image/GPaletteTable.h"
#include "raster/pipeline/GBitmapStrategy.h"

class GBitmapRead : public GBitmapStrategy {
public:
    static constexpr std::uint16_t kReadInvertedGray = 1;
    static constexpr std::uint16_t kReadInverted = 4;

    GBitmapRead(std::uint16_t readKind, std::int16_t left, std::int16_t top, std::int16_t right,
                std::int16_t bottom, GBitmap bitmap);
    ~GBitmapRead() override;

    std::uint16_t nextRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                          std::uint16_t& byteCount, std::uint8_t& repeatCount,
                          std::uint8_t& rowsPerUse) override;
    // The row where it lies in the bitmap when it is delivered as stored there.
    const std::uint8_t* nextRowInPlace(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                                       std::uint16_t& byteCount, std::uint8_t& repeatCount,
                                       std::uint8_t& rowsPerUse, std::uint16_t& status) override;
    void skipRows(std::uint16_t count) override;
    std::uint16_t maxRowBytes() const override { return maxRowBytes_; }
    GBox bounds() const override { return source_; }
    std::uint8_t bitsPerPixel() const override { return outputDepth_; }
    const GPaletteTable* palette() const override;

private:
    GBitmap bitmap_;
    GBox source_;
    std::int16_t x1_;
    std::int16_t x2_;
    std::int16_t currentRow_;
    std::uint16_t outputRow_ = 0;
    std::uint8_t outputDepth_;
    bool grayOutput_ = false;
    std::int16_t endRow_;
    std::uint16_t readKind_;
    // Every delivered byte is complemented (read kind 4, and read kind 1 on colour sources).
    bool invertBytes_;
    std::unique_ptr<GPaletteTable> invertedPalette_;
};
