#include "raster/pipeline/GBitmapScale.h"

std::uint16_t GBitmapNoScale::nextRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                                      std::uint16_t& byteCount, std::uint8_t& repeatCount,
                                      std::uint8_t& rowsPerUse) {
    return passRow(buffer, rowIndex, byteCount, repeatCount, rowsPerUse);
}
