// The stored part of the colour settings attributes: version 1, then each setting byte as a
// 16-bit number (restoring keeps the low 8 bits). Shared by the three generations, which
// write their bytes in different orders.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "foundation/MPersistent.h"
#include "foundation/StoredValue.h"

template <class Out, std::size_t N>
void saveTintwiseCodes(Out& out, const std::array<const std::uint8_t*, N>& codes) {
    stored::putU32(out, MPersistent::version());
    for (const std::uint8_t* code : codes) {
        stored::putU16(out, *code);
    }
}

// False, every code kept, for another version or a short input.
template <class In, std::size_t N>
bool restoreTintwiseCodes(In& in, const std::array<std::uint8_t*, N>& codes) {
    std::uint32_t version = 0;
    if (!stored::getU32(in, version) || version != MPersistent::version()) {
        return false;
    }
    std::array<std::uint16_t, N> read{};
    for (std::uint16_t& value : read) {
        if (!stored::getU16(in, value)) {
            return false;
        }
    }
    for (std::size_t i = 0; i < N; ++i) {
        *codes[i] = static_cast<std::uint8_t>(read[i]);
    }
    return true;
}

// The ranges of the enhanced generations' accessors: kinds 0 to 3 (3 the page), items 0 to 4
// (4 accepted and not stored).
inline bool isEnhancedIndex(std::int16_t kind, std::int16_t item) {
    return kind >= 0 && kind <= 3 && item >= 0 && item <= 4;
}
