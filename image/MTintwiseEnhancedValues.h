// What the job header reads of the job's colour settings (the per-object enhancement
// attributes of the raster library, which implement this): one byte per object kind and item.
#pragma once

#include <cstdint>

class MTintwiseEnhancedValues {
public:
    // Object kinds 0 text, 1 graphics, 2 photo, 3 page; items 0 neutral grays, 1 halftone,
    // 2 edge control, 3 colour.
    static constexpr std::int16_t kPageKind = 3;
    static constexpr std::int16_t kEdgeControlItem = 2;
    // Class ids of the two attribute versions.
    static constexpr std::uint16_t kClassId = 797;
    static constexpr std::uint16_t kVersion2ClassId = 1201;

    virtual ~MTintwiseEnhancedValues() = default;
    // False outside the kinds and items.
    virtual bool getValue(std::int16_t kind, std::int16_t item, std::uint8_t& value) const = 0;
};
