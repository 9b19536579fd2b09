/*
 * Forwards row requests unchanged to the stage below, in both the copying and the in-place form,
 * while bounds answers with the destination box.
 */
#include "raster/pipeline/GBitmapScale.h"

std::uint16_t GBitmapNoScale::nextRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                                      std::uint16_t& byteCount, std::uint8_t& repeatCount,
                                      std::uint8_t& rowsPerUse) {
    return passRow(buffer, rowIndex, byteCount, repeatCount, rowsPerUse);
}

const std::uint8_t*
GBitmapNoScale::nextRowInPlace(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                               std::uint16_t& byteCount, std::uint8_t& repeatCount,
                               std::uint8_t& rowsPerUse, std::uint16_t& status) {
    // The base version ends in passRow, which reports zero bytes when there is no stage below.
    if (next_ == nullptr) {
        return GBitmapStrategy::nextRowInPlace(buffer, rowIndex, byteCount, repeatCount, rowsPerUse,
                                               status);
    }
    // Forwarding the in-place call, and not using the base version, spares a copy when the stage
    // below can answer its own memory.
    return next_->nextRowInPlace(buffer, rowIndex, byteCount, repeatCount, rowsPerUse, status);
}
