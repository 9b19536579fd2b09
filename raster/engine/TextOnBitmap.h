// EXTTEXTOUT and STRBLT on memory and band bitmaps: the graphics interface's device-independent
// text routine rasterizes the string black on white into the engine's glyph bitmap, which is
// then laid onto the destination with a brush of the text colour, scaled for bands.
#pragma once

#include "foundation/GBox.h"

#include <cstdint>

namespace rasterengine {

// Options of EXTTEXTOUT.
inline constexpr std::uint16_t kTextOpaque = 2;
inline constexpr std::uint16_t kTextClipped = 4;

// A negative count answers the text routine's extent (width low, height high) for the call as
// given, drawing nothing. Else the text is drawn at (x, y), the top-left of its first cell,
// turned about it by the text transform's escapement, and the answer is 0; scales that
// are not finite and positive, a missing string or font, a header that is no bitmap's and
// storage that cannot be had draw nothing (an opaque box already filled stays).
std::uint32_t extTextOutOnBitmap(std::uint8_t* destination, std::int16_t x, std::int16_t y,
                                 const GBox* clip, const char* text, std::int16_t count,
                                 const std::uint8_t* font, const std::uint8_t* drawMode,
                                 const std::uint8_t* textTransform, const std::int16_t* widths,
                                 const GBox* opaque, std::uint16_t options, float xScale,
                                 float yScale);

// The engine's 1-bit glyph bitmap made ready for width x height pixels, all white: rows of
// ((width + 15) / 16) * 2 bytes, in one segment or in segments of 65536 / bytes per row rows.
// Its storage is a multiple of 65536 bytes and only grows. Null for an empty or oversized
// request or storage that cannot be had.
std::uint8_t* prepareGlyphBitmap(std::int32_t width, std::int32_t height);

// Nearest-neighbour scaling of a 1-bit bitmap into another: 16.16 steps of 65536 / scale per
// destination pixel, starting half a step in; each destination row is written byte by byte and
// its tail bytes are zero-filled. Headers that are not 1-bit bitmaps are left alone.
void stretchMonoBits(const std::uint8_t* source, std::int32_t sourceWidth,
                     std::int32_t sourceHeight, std::uint8_t* destination,
                     std::int32_t destinationWidth, std::int32_t destinationHeight, float xScale,
                     float yScale);

} // namespace rasterengine
