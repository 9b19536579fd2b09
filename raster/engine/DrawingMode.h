// What the engine reads of the graphics interface's DRAWMODE record: the two-operand raster
// operation, the background mode and the logical background and text colours.
#pragma once

#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/gdi/DrawMode.h"

#include <cstdint>

namespace rasterengine {

// Background mode of the masked copy.
inline constexpr std::int16_t kBkModeMasked = 126;
// R2_COPYPEN.
inline constexpr std::uint16_t kRop2CopyPen = 13;

struct DrawingMode {
    std::uint16_t rop2 = kRop2CopyPen;
    std::int16_t backgroundMode = platform::kBkModeOpaque;
    // Colour references.
    std::uint32_t background = 0xFFFFFF;
    std::uint32_t text = 0;
};

// The fields of a 32-byte record; a null record reads as opaque, copy pen, black text on white.
inline DrawingMode readDrawingMode(const std::uint8_t* drawMode) {
    DrawingMode mode;
    if (drawMode != nullptr) {
        mode.rop2 = kitDecodeU16(drawMode + platform::kDrawModeRop2);
        mode.backgroundMode =
            static_cast<std::int16_t>(kitDecodeU16(drawMode + platform::kDrawModeBkMode));
        mode.background = kitDecodeU32(drawMode + platform::kDrawModeLbkColor);
        mode.text = kitDecodeU32(drawMode + platform::kDrawModeLTextColor);
    }
    return mode;
}

} // namespace rasterengine
