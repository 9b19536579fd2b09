// The ternary raster operations that have names of their own (32-bit codes: the operation's
// index in the high word, its drawing program in the low word).
#pragma once

#include <cstdint>

namespace gdi::rop {

inline constexpr std::uint32_t kBlackness = 0x00000042;
inline constexpr std::uint32_t kNotSourceErase = 0x001100A6;
inline constexpr std::uint32_t kNotSourceCopy = 0x00330008;
inline constexpr std::uint32_t kSourceErase = 0x00440328;
inline constexpr std::uint32_t kDestinationInvert = 0x00550009;
inline constexpr std::uint32_t kPatternInvert = 0x005A0049;
inline constexpr std::uint32_t kSourceInvert = 0x00660046;
inline constexpr std::uint32_t kSourceAnd = 0x008800C6;
inline constexpr std::uint32_t kMergePaint = 0x00BB0226;
inline constexpr std::uint32_t kMergeCopy = 0x00C000CA;
inline constexpr std::uint32_t kSourceCopy = 0x00CC0020;
inline constexpr std::uint32_t kSourcePaint = 0x00EE0086;
inline constexpr std::uint32_t kPatternCopy = 0x00F00021;
inline constexpr std::uint32_t kPatternPaint = 0x00FB0A09;
inline constexpr std::uint32_t kWhiteness = 0x00FF0062;

} // namespace gdi::rop
