// Adaptive blocks: each row becomes one block, a mode byte, the payload length as 16 bits
// big-endian and the payload, in the mode that suits the row: 0 the row as it is (inverted
// when set) with its zero pad, 2 its PackBits runs, 3 its delta-row commands. A row used more
// than once adds a duplicate-row block 05 00 (uses - 1) and then counts as its uses. The
// choice counts, over the bytes as delivered, the bytes equal to the seed row and those equal
// to their left neighbour: with both below a third of the row the row goes unencoded, else
// PackBits when repeats outnumber seed matches, else delta row. The first row after start or
// resetSeedRow counts no seed matches.
#pragma once

#include "raster/compress/GBitmapCompress.h"
#include "raster/compress/GDeltaRowCompress.h"
#include "raster/compress/GRLECompress.h"

class GAdaptiveCompress : public GBitmapCompress {
public:
    static constexpr std::uint8_t kUnencoded = 0;
    static constexpr std::uint8_t kPackBits = 2;
    static constexpr std::uint8_t kDeltaRow = 3;
    static constexpr std::uint8_t kDuplicateRow = 5;

    GAdaptiveCompress(std::uint16_t padMultiple, std::uint16_t invert);
    ~GAdaptiveCompress() override;

    std::uint16_t nextRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                          std::uint16_t& byteCount, std::uint8_t& repeatCount,
                          std::uint8_t& rowsPerUse) override;
    std::uint16_t start() override;

    // The printer's seed row is cleared (start of an image or of a transfer block).
    void resetSeedRow();

private:
    // The block of the row in rowBuffer_ at out; answers its size.
    std::uint16_t encodeBlock(std::uint8_t* out);

    std::uint16_t seedValid_ = 0;
    std::uint8_t* seedRow_ = nullptr;
    std::uint16_t threshold_ = 0;
    GRLECompress rleEncoder_;
    GDeltaRowCompress deltaEncoder_;
};
