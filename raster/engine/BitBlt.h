// BitBlt on memory and band bitmaps: a rectangle of the destination combined with a source
// bitmap and the brush under any of the 256 ternary raster operations.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rasterengine {

// The ROP3 index is the high word of `rop`; the brush is a physical brush of the engine's in a
// block of `brushBlockSize` bytes (anything else draws as a solid black brush); the drawing
// mode is the graphics interface's record (null: opaque, black text on white). With `flag` set
// a SRCCOPY in background mode 1 onto 8 or 24 bits leaves the background colour's pixels. Bad
// headers, empty rectangles, a pattern operation without a usable brush and formats the engine
// cannot convert draw nothing. Answers 1.
std::int16_t bitBltOnBitmap(const std::uint8_t* destination, std::int16_t destX, std::int16_t destY,
                            const std::uint8_t* source, std::int16_t sourceX, std::int16_t sourceY,
                            std::int16_t width, std::int16_t height, std::uint32_t rop,
                            const std::uint8_t* brush, std::size_t brushBlockSize,
                            const std::uint8_t* drawMode, std::int16_t flag);

} // namespace rasterengine
