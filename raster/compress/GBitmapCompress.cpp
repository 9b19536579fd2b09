/*
 * Holds the steps the row encoders share: sizing a row from the box of the stage below, allocating
 * the row buffer, publishing the output bound and pulling rows. An encoder's start runs them in
 * that order, since the buffer size depends on the computed row size and on a stage below being
 * present.
 */
#include "raster/compress/GBitmapCompress.h"

#include <algorithm>
#include <cstring>

// Turning 0 into 1 keeps the remainder in computeRowSize from dividing by zero.
GBitmapCompress::GBitmapCompress(std::uint16_t padMultiple, std::uint16_t invert)
    : padMultiple_(padMultiple == 0 ? 1 : padMultiple), invert_(invert) {}

bool GBitmapCompress::computeRowSize() {
    rowBytes_ = 0;
    padBytes_ = 0;
    if (next_ == nullptr) {
        return false;
    }
    const GBox box = next_->bounds();
    const std::int32_t width = std::int32_t(box.right) - box.left;
    // Rounds up to whole bytes: 100 pixels of 1 bit give 107 / 8 = 13 bytes, and a padMultiple of
    // 4 then adds 3 pad bytes.
    const std::int32_t bytes = (width * std::int32_t(next_->bitsPerPixel()) + 7) / 8;
    if (bytes < 0 || bytes > 0xFFFF) {
        return false;
    }
    rowBytes_ = static_cast<std::uint16_t>(bytes);
    const std::uint16_t remainder = rowBytes_ % padMultiple_;
    padBytes_ = remainder != 0 ? static_cast<std::uint16_t>(padMultiple_ - remainder) : 0;
    return true;
}

void GBitmapCompress::allocateRowBuffer() {
    // A stage below with shorter rows than its box leaves the rest of the row zero.
    rowBuffer_.assign(
        std::max<std::size_t>(next_->maxRowBytes(), std::size_t(rowBytes_) + padBytes_), 0);
}

std::uint16_t GBitmapCompress::finishStart(std::uint32_t bound) {
    // The bound must fit the 16-bit maxRowBytes_; 65535 still starts, and refuseStart passes 65536
    // to fail here.
    if (bound > 0xFFFF) {
        ready_ = 0;
        maxRowBytes_ = 0;
        return 0;
    }
    maxRowBytes_ = static_cast<std::uint16_t>(bound);
    ready_ = 1;
    return 1;
}

bool GBitmapCompress::pullRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                              std::uint16_t& byteCount, std::uint8_t& repeatCount,
                              std::uint8_t& rowsPerUse, std::uint16_t& status) {
    if (refusesRow(buffer, byteCount, repeatCount, status)) {
        return false;
    }
    // The stage below fills the index and repeat values directly, and its status is passed on even
    // when it delivers no bytes.
    status = next_->nextRow(rowBuffer_, rowIndex, byteCount, repeatCount, rowsPerUse);
    return byteCount != 0;
}

void GBitmapCompress::copyData(const std::uint8_t* row, std::size_t count,
                               std::uint8_t* out) const {
    if (invert_ == 0) {
        std::memcpy(out, row, count);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = static_cast<std::uint8_t>(~row[i]);
    }
}
