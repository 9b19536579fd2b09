// Resamples the rows of the stage below to the destination box by replication and decimation:
// pixels and rows are repeated or dropped, never averaged, so palette indices and 1-bit masks
// stay valid. A repeated row is delivered once with its repeat count (at most 255: a taller
// enlargement delivers the row again with the rest), and dropped rows are skipped below
// unread. Horizontally, depths 1, 4 and 8 follow a 16.16 fixed-point rule and depth 24 an
// error-term rule that spreads pixels differently; other depths pass unscaled. Which source
// pixel fills each output pixel depends only on the sizes, so start works it out once.
#pragma once

#include <cstdint>
#include <vector>

#include "raster/pipeline/GBitmapScale.h"

class GReplicationScale : public GBitmapScale {
public:
    using GBitmapScale::GBitmapScale;

    std::uint16_t nextRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                          std::uint16_t& byteCount, std::uint8_t& repeatCount,
                          std::uint8_t& rowsPerUse) override;
    // count output rows, dropped as source rows below.
    void skipRows(std::uint16_t count) override;
    // Fails without a stage below, for empty boxes on either side, and for output rows beyond
    // 16-bit sizes.
    std::uint16_t start() override;
    std::uint16_t maxRowBytes() const override { return maxRowBytes_; }

    // The source pixel of each output pixel of a row, by the rule for the depth.
    static std::vector<std::uint16_t> sourcePixels(std::uint16_t srcW, std::uint16_t dstW,
                                                   std::uint8_t depth);

private:
    // Output rows that the next source row stands for; drops the source rows in between.
    std::uint32_t verticalStep();
    std::uint16_t scaleRow(const std::uint8_t* in, std::uint8_t* out) const;
    void scaleOneBit(const std::uint8_t* in, std::uint8_t* out) const;
    void buildByteTables();

    GBox sourceBox_{};
    std::uint16_t srcW_ = 0;
    std::uint16_t dstW_ = 0;
    std::uint16_t srcH_ = 0;
    std::uint16_t dstH_ = 0;
    std::int32_t vError_ = 0;
    std::uint8_t depth_ = 0;
    std::uint16_t srcRowBytes_ = 0;
    std::uint16_t outputRow_ = 0;
    bool vShrink_ = false;
    bool hScale_ = false;
    bool vScale_ = false;
    // The source row: read here when rows are scaled, or kept for the further uses of a row
    // repeated more than 255 times. Empty when rows pass through the caller's buffer.
    std::vector<std::uint8_t> rowBuffer_;
    std::uint16_t heldBytes_ = 0;
    std::uint8_t heldRowsPerUse_ = 1;
    // Uses of the held row still to deliver.
    std::uint32_t pending_ = 0;
    std::vector<std::uint16_t> sourceOf_;
    // 1-bit rows: for each source byte, (table << 8) | the number of output pixels it gives; a
    // table holds, for each byte value, those pixels from bit 31 down. Empty where one byte
    // gives more than 32 pixels or the tables would be many, and the pixels are gathered.
    std::vector<std::uint32_t> byteRefs_;
    std::vector<std::uint32_t> byteTables_;
    // The leading source bytes that share the first one's table and give alignedWidth_ whole
    // output bytes each.
    std::size_t alignedBytes_ = 0;
    unsigned alignedWidth_ = 0;
    // Those leading bytes double each pixel, which vector bit spreading does 16 bytes at a time.
    bool doubles_ = false;
};
