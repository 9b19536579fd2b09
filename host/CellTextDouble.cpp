/*
 * Stands in for a font engine on memory bitmaps: it measures a string by its length and draws the
 * same block for each character. The characters themselves, the clip, the font and the widths are
 * not looked at, and no background is painted.
 */
#include "host/CellTextDouble.h"

#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/gdi/DrawMode.h"
#include "raster/engine/PixelOnBitmap.h"

#include <algorithm>
#include <cstdlib>

namespace celltext {

// Leaves column 0 and column 7 blank, so neighbouring blocks stand two pixels apart.
bool cellPixel(int column, int row) {
    return column >= 1 && column <= 6 && row >= 2 && row <= 13;
}

DWORD extTextOut(BYTE* device, INT16 x, INT16 y, const void*, const char* string, INT16 count,
                 const BYTE*, const BYTE* drawMode, const BYTE*, const INT16*, const void*,
                 UINT16) {
    const long characters = std::labs(long{count});
    // Limited so that the width cannot spill into the height in the upper half. A count of -3
    // gives 24 by 16, 0x00100018.
    const auto width = static_cast<DWORD>(std::min<long>(characters * kCellWidth, 0xFFFF));
    const DWORD extent = width | DWORD{kCellHeight} << 16;
    if (count <= 0 || string == nullptr || drawMode == nullptr) {
        return extent;
    }
    const DWORD colour = kitDecodeU32(drawMode + platform::kDrawModeTextColor);
    // A pixel write on one bit is no raster operation: the colour alone decides.
    for (long i = 0; i < characters; ++i) {
        for (int row = 0; row < kCellHeight; ++row) {
            for (int column = 0; column < kCellWidth; ++column) {
                const long px = x + i * kCellWidth + column;
                // Past 0x7FFF the cast to INT16 would wrap to a negative column.
                if (cellPixel(column, row) && px <= 0x7FFF) {
                    rasterengine::pixelOnBitmap(device, static_cast<INT16>(px),
                                                static_cast<INT16>(y + row), colour, drawMode);
                }
            }
        }
    }
    return extent;
}

DWORD colorInfo(BYTE*, DWORD colour, DWORD* physical) {
    const DWORD logical = colour & 0xFFFFFF;
    if (physical != nullptr) {
        *physical = logical;
    }
    return logical;
}

} // namespace celltext
