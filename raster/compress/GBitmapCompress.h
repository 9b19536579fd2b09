// The final stage of a row pipeline: encodes each row of the stage below in the form a page
// language expects. Rows are padded with zero bytes to a multiple of padMultiple bytes by the
// encoders that pad, and every data byte (never a pad byte) is inverted when invert is set.
// The caller's buffer must hold maxRowBytes bytes; a shorter one gets no row and kCallAgain.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "raster/pipeline/GBitmapStrategy.h"

class GBitmapCompress : public GBitmapStrategy {
public:
    // A padMultiple of 0 pads as 1 does.
    GBitmapCompress(std::uint16_t padMultiple, std::uint16_t invert);

    std::uint16_t maxRowBytes() const override { return maxRowBytes_; }
    std::uint16_t padMultiple() const { return padMultiple_; }
    std::uint16_t invert() const { return invert_; }
    std::uint16_t rowBytes() const { return rowBytes_; }
    std::uint16_t padBytes() const { return padBytes_; }

protected:
    // The unpadded size and the pad of the stage below's rows: ((right - left) x depth + 7) / 8
    // of its box. False without a stage below or for a size outside 0 ... 65535.
    bool computeRowSize();
    // Sizes rowBuffer_ for the stage below's rows and for rowBytes + padBytes.
    void allocateRowBuffer();
    // Sets maxRowBytes_ and ready_ for an encoder whose rows need at most bound bytes; an
    // encoder whose bound passes 16 bits does not start.
    std::uint16_t finishStart(std::uint32_t bound);
    std::uint16_t refuseStart() { return finishStart(0x10000); }
    // Pulls the next row of the stage below into rowBuffer_. False, with byteCount 0 or the
    // stage's refusal, when there is no row to encode; status is the answer to give either way.
    bool pullRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex, std::uint16_t& byteCount,
                 std::uint8_t& repeatCount, std::uint8_t& rowsPerUse, std::uint16_t& status);
    // Writes count bytes of row to out, each inverted when invert is set.
    void copyData(const std::uint8_t* row, std::size_t count, std::uint8_t* out) const;

    std::uint16_t padMultiple_;
    std::uint16_t invert_;
    std::uint16_t rowBytes_ = 0;
    std::uint16_t padBytes_ = 0;
    std::vector<std::uint8_t> rowBuffer_;
};
