/*
 * Passes rows through uncompressed: the stage below writes into the caller's buffer, and nextRow
 * then inverts and pads the bytes there, with no row buffer between. start has to succeed first,
 * as it sets the row bound.
 */
#include "raster/compress/GNoCompress.h"

#include <algorithm>

GNoCompress::GNoCompress(std::uint16_t padMultiple, std::uint16_t invert)
    : GBitmapCompress(padMultiple, invert) {}

GNoCompress::~GNoCompress() = default;

std::uint16_t GNoCompress::start() {
    if (next_ == nullptr) {
        ready_ = 0;
        maxRowBytes_ = 0;
        return 0;
    }
    // Padding adds at most padMultiple_ - 1 bytes, so this bound covers the longest padded row.
    return finishStart(std::uint32_t(next_->maxRowBytes()) + padMultiple_);
}

std::uint16_t GNoCompress::nextRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                                   std::uint16_t& byteCount, std::uint8_t& repeatCount,
                                   std::uint8_t& rowsPerUse) {
    std::uint16_t status = kRowDone;
    if (refusesRow(buffer, byteCount, repeatCount, status)) {
        return status;
    }
    status = next_->nextRow(buffer, rowIndex, byteCount, repeatCount, rowsPerUse);
    if (byteCount == 0) {
        return status;
    }
    // The count comes from the stage below, so it is held to the buffer before bytes are touched.
    const std::size_t n = std::min<std::size_t>(byteCount, buffer.size());
    if (invert_ != 0) {
        for (std::uint8_t& b : buffer.first(n)) {
            b = static_cast<std::uint8_t>(~b);
        }
    }
    // Padding follows inversion so that the pad stays zero. With 10 bytes and a multiple of 4, the
    // remainder 2 gives an end of 12; a buffer of 11 cuts it to 11.
    const std::size_t remainder = n % padMultiple_;
    const std::size_t end =
        remainder == 0 ? n : std::min<std::size_t>(n + padMultiple_ - remainder, buffer.size());
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(n),
              buffer.begin() + static_cast<std::ptrdiff_t>(end), std::uint8_t(0));
    byteCount = static_cast<std::uint16_t>(end);
    return status;
}
