// How the colour filter reads the colour settings attribute (id 295) out of a settings tree.
// Each accessor takes only the generation whose fields it reads: the first generation's
// items from any of the three (all keep those bytes), the enhanced items from their own
// class. The answer is the code, or -1 when the attribute is missing, of another class, or
// refuses the kind or item.
#pragma once

#include <cstdint>

class MPersistent;

// GTintwiseAttribute::getItem of the attribute found (792, 797 or 1201).
std::int16_t readTintwiseItem(std::int16_t kind, std::int16_t item, const MPersistent* settings);
// GTintwiseEnhancedAttribute::getValue (797 only).
std::int16_t readTintwiseEnhanced(std::int16_t kind, std::int16_t item,
                                  const MPersistent* settings);
// GTintwiseEnhancedAttributeVer2::getValue (1201 only).
std::int16_t readTintwiseVer2(std::int16_t kind, std::int16_t item, const MPersistent* settings);
// Mode 3 reads the enhanced generation, any other mode the third.
std::int16_t readTintwiseByMode(std::int16_t mode, std::int16_t kind, std::int16_t item,
                                const MPersistent* settings);

// The fixed forms the colour filter uses (kind 0 text, 1 graphics, 2 photo; modes 1, 3, 4).
inline std::int16_t tintwiseColourMap(std::int16_t kind, const MPersistent* settings) {
    return readTintwiseItem(kind, 0, settings);
}
inline std::int16_t tintwiseHalftone(std::int16_t kind, const MPersistent* settings) {
    return readTintwiseItem(kind, 1, settings);
}
inline std::int16_t tintwiseHalftoneByMode(std::int16_t mode, std::int16_t kind,
                                           const MPersistent* settings) {
    return readTintwiseByMode(mode, kind, 1, settings);
}
inline std::int16_t tintwiseNeutralGrays(std::int16_t mode, std::int16_t kind,
                                         const MPersistent* settings) {
    return readTintwiseByMode(mode, kind, 0, settings);
}
inline std::int16_t tintwiseEdgeControl(std::int16_t mode, const MPersistent* settings) {
    return readTintwiseByMode(mode, 3, 2, settings);
}
inline std::int16_t tintwiseRgbColour(const MPersistent* settings) {
    return readTintwiseEnhanced(3, 3, settings);
}
inline std::int16_t tintwiseSrgbColour(std::int16_t kind, const MPersistent* settings) {
    return readTintwiseVer2(kind, 3, settings);
}
