// The graphics interface's logical pen and brush records as REALIZEOBJECT hands them over, and
// the text transform it realises fonts with: byte offsets of their fields, read with the
// little-endian accessors of the kit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// LOGBRUSH (8 bytes): style (16 bits), colour reference (32 bits), hatch index (16 bits). A
// pattern brush holds the 32-bit reference of its pattern bitmap's header where the colour is.
inline constexpr std::size_t kLogBrushSize = 8;
inline constexpr std::size_t kLogBrushStyle = 0;
inline constexpr std::size_t kLogBrushColor = 2;
inline constexpr std::size_t kLogBrushPattern = 2;
inline constexpr std::size_t kLogBrushHatch = 6;

inline constexpr std::uint16_t kBrushSolid = 0;
inline constexpr std::uint16_t kBrushHollow = 1;
inline constexpr std::uint16_t kBrushHatched = 2;
inline constexpr std::uint16_t kBrushPattern = 3;
inline constexpr std::uint16_t kBrushDibPattern = 5;
inline constexpr std::uint16_t kBrushDibPatternPt = 6;

// The pattern brushes of the print driver's own realisation hold in lbHatch the global
// memory handle of their pattern's block: the 32-byte header of a device bitmap (styles 3 and
// 7) or a packed device-independent bitmap (styles 5 and 8). BS_DIBPATTERNPT (6) holds there,
// widened with its sign, the far reference of the packed bitmap, of this kind and with its
// size.
inline constexpr std::uint16_t kPackedDibReferenceKind = 0x5044;

// LOGPEN (10 bytes): style (16 bits), width as a point (two 16-bit values), colour reference.
inline constexpr std::size_t kLogPenSize = 10;
inline constexpr std::size_t kLogPenStyle = 0;
inline constexpr std::size_t kLogPenWidth = 2;
inline constexpr std::size_t kLogPenColor = 6;

// PATHINFO (26 bytes), END_PATH's input: render mode (16 bits), fill mode and background mode
// (8 bits each), the LOGPEN, the LOGBRUSH, the background colour reference.
inline constexpr std::size_t kPathInfoSize = 26;
inline constexpr std::size_t kPathInfoFillMode = 2;
inline constexpr std::size_t kPathInfoPen = 4;
inline constexpr std::size_t kPathInfoBrush = 14;

// TEXTXFORM (19 bytes): height, width, escapement, orientation, weight (16 bits each), italic,
// underline, strike-out, output precision, clip precision (8 bits each), accelerator and
// overhang (16 bits each).
inline constexpr std::size_t kTextXformSize = 19;
// The run's escapement, tenths of a degree counter-clockwise (its glyphs turn with it).
inline constexpr std::size_t kTextXformEscapement = 4;

} // namespace platform
