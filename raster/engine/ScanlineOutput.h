// OUTPUT on memory and band bitmaps: scan lines only, runs of one row filled with the brush or
// pen under the drawing mode's two-operand raster operation.
#pragma once

#include "foundation/GBox.h"
#include "foundation/GPoint.h"

#include <cstddef>
#include <cstdint>

namespace rasterengine {

// Style 4 only (-1 otherwise). The first point's y is the row, each further point a run from
// its x (inclusive) to its y (exclusive), bounded by the clip rectangle's left and right only.
// The brush (else the pen) is a physical brush of the engine's in a block of the given size.
// 0 when the row lies outside the bitmap (or the header is no bitmap's); 1 after drawing, and
// when there are no runs, no points, or neither a brush nor a pen.
std::int16_t outputOnBitmap(const std::uint8_t* destination, std::int16_t style, std::int16_t count,
                            const GPoint* points, const std::uint8_t* pen, std::size_t penBlockSize,
                            const std::uint8_t* brush, std::size_t brushBlockSize,
                            const std::uint8_t* drawMode, const GBox* clip);

} // namespace rasterengine
