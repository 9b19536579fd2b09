/*
 * Supplies the default behaviour of a stage: questions about the rows travel down the chain
 * through next_ until a stage answers for itself, and end in zero, empty or null at the bottom.
 * Derived stages use refusesRow to check a request before working and passRow to hand it on
 * untouched.
 */
#include "raster/pipeline/GBitmapStrategy.h"

GBitmapStrategy::~GBitmapStrategy() = default;

const std::uint8_t*
GBitmapStrategy::nextRowInPlace(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                                std::uint16_t& byteCount, std::uint8_t& repeatCount,
                                std::uint8_t& rowsPerUse, std::uint16_t& status) {
    status = nextRow(buffer, rowIndex, byteCount, repeatCount, rowsPerUse);
    return buffer.data();
}

void GBitmapStrategy::skipRows(std::uint16_t) {}

std::uint16_t GBitmapStrategy::start() {
    ready_ = 1;
    return 1;
}

std::uint16_t GBitmapStrategy::maxRowBytes() const {
    return next_ != nullptr ? next_->maxRowBytes() : 0;
}

GBox GBitmapStrategy::bounds() const {
    return next_ != nullptr ? next_->bounds() : GBox{};
}

std::uint8_t GBitmapStrategy::bitsPerPixel() const {
    return next_ != nullptr ? next_->bitsPerPixel() : 0;
}

const GPaletteTable* GBitmapStrategy::palette() const {
    return next_ != nullptr ? next_->palette() : nullptr;
}

bool GBitmapStrategy::refusesRow(std::span<const std::uint8_t> buffer, std::uint16_t& byteCount,
                                 std::uint8_t& repeatCount, std::uint16_t& status) const {
    // A stage that leaves maxRowBytes_ at 0 accepts a buffer of any length.
    if (ready_ != 0 && buffer.size() >= maxRowBytes_) {
        return false;
    }
    byteCount = 0;
    repeatCount = 0;
    // Not being ready takes precedence over a short buffer: asking for another call would make the
    // consumer retry without ever getting a row.
    status = ready_ == 0 ? kRowDone : kCallAgain;
    return true;
}

std::uint16_t GBitmapStrategy::passRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                                       std::uint16_t& byteCount, std::uint8_t& repeatCount,
                                       std::uint8_t& rowsPerUse) {
    if (next_ == nullptr) {
        // rowIndex and rowsPerUse stay as the caller left them, so byteCount must be looked at
        // first.
        byteCount = 0;
        repeatCount = 0;
        return kRowDone;
    }
    return next_->nextRow(buffer, rowIndex, byteCount, repeatCount, rowsPerUse);
}
