/*
 * Fills the record byte by byte, low byte first whatever the host's order; the converter is
 * written once at construction and survives every fill, so one record can serve many settings.
 */
#include "config/DMCHookRequest.h"

DMCHookRequest::DMCHookRequest(std::uint32_t converter) {
    write32(4, converter);
}

void DMCHookRequest::fill(std::uint32_t settingId, std::uint16_t direction, std::uint32_t extra,
                          std::uint32_t translator) {
    write32(0, settingId);
    bytes_[8] = std::uint8_t(direction);
    bytes_[9] = std::uint8_t(direction >> 8);
    write32(10, extra);
    write32(14, translator);
}

void DMCHookRequest::write32(std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes_[at + i] = std::uint8_t(value >> (8 * i));
    }
}
