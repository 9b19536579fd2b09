// A bottom row stage that delivers scripted rows: each row's bytes with its repeat count and
// rows per use, in order, then no more rows. Row indexes advance by the repeat counts; bounds are
// (0, 0, width, height) with the given depth, and maxRowBytes is the longest row's size (or
// the one given).
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "raster/pipeline/GBitmapStrategy.h"

struct ScriptedRow {
    std::vector<std::uint8_t> bytes;
    std::uint8_t repeatCount = 1;
    std::uint8_t rowsPerUse = 1;
};

class ScriptedRowSource : public GBitmapStrategy {
public:
    ScriptedRowSource(std::vector<ScriptedRow> rows, std::int16_t width, std::int16_t height,
                      std::uint8_t bitsPerPixel, std::uint16_t maxRowBytes = 0)
        : rows_(std::move(rows)), box_{0, 0, width, height}, depth_(bitsPerPixel) {
        maxRowBytes_ = maxRowBytes;
        for (const ScriptedRow& row : rows_) {
            maxRowBytes_ = std::max<std::uint16_t>(maxRowBytes_, std::uint16_t(row.bytes.size()));
        }
    }

    std::uint16_t nextRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                          std::uint16_t& byteCount, std::uint8_t& repeatCount,
                          std::uint8_t& rowsPerUse) override {
        rowIndex = nextIndex_;
        byteCount = 0;
        repeatCount = 0;
        rowsPerUse = 1;
        if (at_ == rows_.size()) {
            return kRowDone;
        }
        const ScriptedRow& row = rows_[at_++];
        std::copy(row.bytes.begin(), row.bytes.end(), buffer.begin());
        byteCount = static_cast<std::uint16_t>(row.bytes.size());
        repeatCount = row.repeatCount;
        rowsPerUse = row.rowsPerUse;
        nextIndex_ = static_cast<std::uint16_t>(nextIndex_ + row.repeatCount);
        return kRowDone;
    }
    std::uint16_t maxRowBytes() const override { return maxRowBytes_; }
    GBox bounds() const override { return box_; }
    std::uint8_t bitsPerPixel() const override { return depth_; }

private:
    std::vector<ScriptedRow> rows_;
    GBox box_;
    std::uint8_t depth_;
    std::size_t at_ = 0;
    std::uint16_t nextIndex_ = 0;
};
