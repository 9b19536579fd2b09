// A final row stage for tests of the bitmap row pipeline: it pulls rows from the stage below
// and keeps each with its rowIndex, byteCount, repeatCount, rowsPerUse, status and bytes.
// pullAll plays the consumer: it calls until the rows of bounds() are accounted for, with a
// buffer of maxRowBytes bytes, and stops early at a call that accounts for nothing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "raster/pipeline/GBitmapStrategy.h"

struct RecordedRow {
    std::uint16_t rowIndex = 0;
    std::uint16_t byteCount = 0;
    std::uint8_t repeatCount = 0;
    std::uint8_t rowsPerUse = 0;
    std::uint16_t status = 0;
    std::vector<std::uint8_t> bytes;
};

class RecordingRowStage : public GBitmapStrategy {
public:
    explicit RecordingRowStage(GBitmapStrategy* below) { setNext(below); }

    std::uint16_t nextRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                          std::uint16_t& byteCount, std::uint8_t& repeatCount,
                          std::uint8_t& rowsPerUse) override {
        rowIndex = 0;
        byteCount = 0;
        repeatCount = 0;
        rowsPerUse = 0;
        const std::uint16_t status =
            next_->nextRow(buffer, rowIndex, byteCount, repeatCount, rowsPerUse);
        RecordedRow row{rowIndex, byteCount, repeatCount, rowsPerUse, status, {}};
        const std::size_t kept = byteCount < buffer.size() ? byteCount : buffer.size();
        row.bytes.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(kept));
        rows.push_back(std::move(row));
        return status;
    }

    // Rows accounted for (repeatCount x rowsPerUse summed).
    std::uint32_t pullAll() {
        const GBox box = bounds();
        const std::int32_t height = box.bottom - box.top;
        std::vector<std::uint8_t> buffer(maxRowBytes());
        std::uint32_t accounted = 0;
        while (std::int32_t(accounted) < height) {
            std::uint16_t rowIndex, byteCount;
            std::uint8_t repeatCount, rowsPerUse;
            if (nextRow(buffer, rowIndex, byteCount, repeatCount, rowsPerUse) == kCallAgain) {
                if (buffer.size() >= maxRowBytes()) {
                    break; // asked again for a buffer it already has
                }
                buffer.resize(maxRowBytes());
                continue;
            }
            const std::uint32_t used = std::uint32_t(repeatCount) * rowsPerUse;
            if (used == 0) {
                break;
            }
            accounted += used;
        }
        return accounted;
    }

    std::vector<RecordedRow> rows;
};
