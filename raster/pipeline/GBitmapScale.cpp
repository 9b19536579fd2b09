#include "raster/pipeline/GBitmapScale.h"

std::uint16_t GBitmapNoScale::nextRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                                      std::uint16_t& byteCount, std::uint8_t& repeatCount,
                                      std::uint8_t& rowsPerUse) {
    if (next_ == nullptr) {
        byteCount = 0;
        repeatCount = 0;
        return kRowDone;
    }
    return next_->nextRow(buffer, rowIndex, byteCount, repeatCount, rowsPerUse);
}
