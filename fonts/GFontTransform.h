// What the application asked of a realised font, its angles and its rendering flags: a plain
// record, fields in record order.
#pragma once

#include <cstdint>

#include "foundation/GAngle.h"

class GFontTransform {
public:
    GAngle escapement;
    GAngle orientation;
    std::uint16_t requestedWeight = 0;
    std::int16_t requestedItalic = 0;
    std::int16_t requestedUnderline = 0;
    std::int16_t requestedStrikeOut = 0;
    // Bit value 2: glyphs are not prepared here; bit value 1 is tested by the writers.
    std::uint32_t renderFlags = 0;
    GAngle glyphRotation;
    // An ETextEncoding.
    std::int16_t requestEncoding = 0;
    // 2, plus 0x10000 when bitmap glyphs print through the scaling wrapper.
    std::uint32_t modeFlags = 2;
};
