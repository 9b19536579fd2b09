// Encoding and decoding of 16- and 32-bit values, least significant byte first.
#pragma once

#include <cstdint>

// The low byte goes to out[0]: 0x1234 becomes 34 12, whatever the machine's own byte order.
inline void kitEncodeU16(std::uint8_t* out, std::uint16_t value) {
    out[0] = static_cast<std::uint8_t>(value);
    out[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void kitEncodeU32(std::uint8_t* out, std::uint32_t value) {
    kitEncodeU16(out, static_cast<std::uint16_t>(value));
    kitEncodeU16(out + 2, static_cast<std::uint16_t>(value >> 16));
}

inline std::uint16_t kitDecodeU16(const std::uint8_t* in) {
    return static_cast<std::uint16_t>(in[0] | (in[1] << 8));
}

inline std::uint32_t kitDecodeU32(const std::uint8_t* in) {
    // The high half is widened before the shift: a 16-bit value promotes to int, and 0x8000
    // shifted by 16 would pass int's range.
    return kitDecodeU16(in) | (static_cast<std::uint32_t>(kitDecodeU16(in + 2)) << 16);
}
