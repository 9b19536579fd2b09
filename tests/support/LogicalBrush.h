// A logical brush (LOGBRUSH: style, colour, hatch index) as REALIZEOBJECT is handed it.
#pragma once

#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/gdi/LogicalObjects.h"

#include <array>
#include <cstdint>

inline std::array<std::uint8_t, platform::kLogBrushSize>
logicalBrush(std::uint16_t style, std::uint32_t colour, std::uint16_t hatch = 0) {
    std::array<std::uint8_t, platform::kLogBrushSize> brush{};
    kitEncodeU16(brush.data() + platform::kLogBrushStyle, style);
    kitEncodeU32(brush.data() + platform::kLogBrushColor, colour);
    kitEncodeU16(brush.data() + platform::kLogBrushHatch, hatch);
    return brush;
}
