// The stages that change the depth of indexed and gray rows (1, 4 or 8 bits per pixel): the
// ordered dither to 1 bit and the plain conversions to 24-bit colour and 8-bit gray. A row
// that the stage below delivers with a repeat count leaves as that many single rows, since
// dithering differs from row to row. Per-colour work happens once per palette entry, into
// tables indexed by the source byte masked to one pixel position (grayMap[v << 4] for a 4-bit
// pixel v in the high nibble); values beyond the palette read as 0.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/GBox.h"
#include "image/GrayConversion.h"
#include "raster/pipeline/GBitmapStrategy.h"

class GBitmapDither : public GBitmapStrategy {
public:
    using ByteMap = std::array<std::uint8_t, 256>;

    std::uint16_t nextRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                          std::uint16_t& byteCount, std::uint8_t& repeatCount,
                          std::uint8_t& rowsPerUse) override;
    // Fails without a stage below, for depths other than 1, 4 and 8, for empty rows, for rows
    // past 16-bit sizes and where the stage's tables cannot be built.
    std::uint16_t start() override;
    std::uint16_t maxRowBytes() const override { return maxRowBytes_; }

protected:
    enum class Channel { Gray, Red, Green, Blue };
    // A map of one palette channel, or of gray by the converter, for the depth, built as
    // described above; the identity without a palette.
    static ByteMap buildMap(const GPaletteTable* palette, std::uint8_t depth, Channel channel,
                            GGrayConverter converter = nullptr);

    // The stages take the destination box for the chain's sake; rows keep the bounds below.
    explicit GBitmapDither(const GBox&) {}

    // Builds the tables from the stage below's palette; false refuses to start.
    virtual bool buildTables(const GPaletteTable* palette) = 0;
    // The output row size for width pixels (past 65535: refused).
    virtual std::uint32_t rowBytesFor(std::uint32_t width) const = 0;
    virtual void convertRow(const std::uint8_t* in, std::uint8_t* out, std::uint16_t rowIndex) = 0;

    // The pixel at x of a row of depth_ bits as its masked source byte.
    std::uint8_t maskedPixel(const std::uint8_t* in, std::uint32_t x) const;

    std::vector<std::uint8_t> rowBuffer_;
    // The row being converted: in rowBuffer_, or where the stage below holds it.
    const std::uint8_t* heldRow_ = nullptr;
    std::uint8_t depth_ = 0;
    std::int16_t sourceLeft_ = 0;
    std::int16_t sourceTop_ = 0;
    std::int16_t sourceRight_ = 0;
    std::uint32_t width_ = 0;
    std::uint16_t nextRowIndex_ = 0;
    std::uint16_t pendingRepeats_ = 0;
};

// The gray level of a palette colour: the fixed formula for the default routine (or none),
// else the routine's answer.
std::uint8_t paletteGray(GGrayConverter converter, std::uint8_t red, std::uint8_t green,
                         std::uint8_t blue);

// The output palette of the dither and 24-bit stages: black (0, 0, 0) at index 0, white at 1.
std::unique_ptr<GPaletteTable> blackAndWhitePalette();
