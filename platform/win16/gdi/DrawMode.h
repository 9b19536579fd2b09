// The graphics interface's DRAWMODE block (32 bytes) that comes with every drawing call: byte
// offsets of its fields. Read and written with the little-endian accessors of the kit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

inline constexpr std::size_t kDrawModeSize = 32;

// Raster operation of two operands, 1 to 16 (16 bits).
inline constexpr std::size_t kDrawModeRop2 = 0;
// Background mode, 1 transparent, 2 opaque (16 bits).
inline constexpr std::size_t kDrawModeBkMode = 2;
// Physical background and text colours (32 bits each).
inline constexpr std::size_t kDrawModeBkColor = 4;
inline constexpr std::size_t kDrawModeTextColor = 8;
// Justification state (16 bits each).
inline constexpr std::size_t kDrawModeTBreakExtra = 12;
inline constexpr std::size_t kDrawModeBreakExtra = 14;
inline constexpr std::size_t kDrawModeBreakErr = 16;
inline constexpr std::size_t kDrawModeBreakRem = 18;
inline constexpr std::size_t kDrawModeBreakCount = 20;
inline constexpr std::size_t kDrawModeCharExtra = 22;
// Logical background and text colours as RGB (32 bits each).
inline constexpr std::size_t kDrawModeLbkColor = 24;
inline constexpr std::size_t kDrawModeLTextColor = 28;

inline constexpr std::int16_t kBkModeTransparent = 1;
inline constexpr std::int16_t kBkModeOpaque = 2;

} // namespace platform
