// The graphic attribute that limits where graphic commands draw: a list of rectangles, one
// rectangle, the inside or outside of a path, or the whole page. All kinds answer classId 756,
// so a state set replaces its clipping region with one of any kind.
//
// Stored form of this part, after the graphic-attribute part: version 1, the 16-bit fill rule,
// then the 16-bit region selector (the constructors take the selector first).
#pragma once

#include <cstdint>

#include "foundation/GBox.h"
#include "foundation/GGraphicAttribute.h"

class GClippingRegion : public GGraphicAttribute {
public:
    static constexpr std::uint16_t kKindId = 756;
    // Region selectors and fill rules.
    static constexpr std::int16_t kInterior = 0;
    static constexpr std::int16_t kExterior = 1;
    static constexpr std::int16_t kNotSet = 2;
    static constexpr std::int16_t kEvenOdd = 0;
    static constexpr std::int16_t kWinding = 1;

    GClippingRegion() : GClippingRegion(kNotSet, kNotSet, 0) {}
    GClippingRegion(std::int16_t clipRegion, std::int16_t clipMode, std::int32_t attributeId)
        : GGraphicAttribute(attributeId), clipMode_(clipMode), clipRegion_(clipRegion) {}
    GClippingRegion(const GClippingRegion&) = default;
    GClippingRegion& operator=(const GClippingRegion&) = default;

    std::uint16_t classId() const override { return kKindId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The same class and attribute id, fill rule and region selector.
    bool isEqualTo(const MPersistent& other) const override;

    // True with the region's bounding box, or false when it has no bounds of its own.
    virtual bool bounds(GBox& out) const = 0;

    // 0 interior, 1 exterior, 2 not set.
    std::int16_t clipRegion() const { return clipRegion_; }
    // 0 even-odd, 1 non-zero winding, 2 not set.
    std::int16_t clipMode() const { return clipMode_; }
    void setClipRegion(std::int16_t clipRegion) { clipRegion_ = clipRegion; }
    void setClipMode(std::int16_t clipMode) { clipMode_ = clipMode; }

private:
    std::int16_t clipMode_;
    std::int16_t clipRegion_;
};
