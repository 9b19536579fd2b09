// The page transform that page filters compose and page-language writers emit: a rotation
// angle in degrees, the page origin and the x and y scale factors.
//
// Stored form after the attribute part: version 1, angle, origin x, origin y (16 bits each),
// then x scale and y scale (32-bit floats).
#pragma once

#include <cstdint>

#include "foundation/GAttribute.h"
#include "foundation/GPoint.h"

// The x and y scale factors of a transform.
struct GScalePair {
    float x = 1.0f;
    float y = 1.0f;

    bool operator==(const GScalePair&) const = default;
};

// Dots times the scale (single precision), truncated toward zero to 16 bits and wrapping as a
// 16-bit value; a product that no integer holds (not finite) is 0.
std::int16_t scaledDots(std::int16_t dots, float scale);

class GTransformAttribute : public GAttribute {
public:
    static constexpr std::uint16_t kClassId = 103;
    static constexpr std::uint16_t kKindId = kClassId;

    // Angle 0, origin (0, 0), scale 1 x 1, attribute id 0.
    GTransformAttribute() = default;
    GTransformAttribute(std::int16_t angle, GPoint origin, GScalePair scale)
        : angle_(angle), origin_(origin), scale_(scale) {}

    GTransformAttribute* newSpecies() const override;
    GTransformAttribute* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    bool isEqualTo(const MPersistent& other) const override;
    std::uint16_t applyToPeripheral(MAttributeVisitor& peripheral) override;

    std::int16_t angle() const { return angle_; }
    GPoint origin() const { return origin_; }
    GScalePair scale() const { return scale_; }
    void setAngle(std::int16_t angle) { angle_ = angle; }
    void setOrigin(GPoint origin) { origin_ = origin; }
    void setScale(GScalePair scale) { scale_ = scale; }

    // The other transform applied first, then this one (attribute id 0, changed flag 1): the
    // angles add, the scales multiply, and the other's origin, scaled by this scale and
    // truncated toward zero, is added to this origin (16-bit sums).
    GTransformAttribute compose(const GTransformAttribute& other) const;

private:
    template <class In> bool restoreFields(In& in);
    template <class Out> void saveFields(Out& out) const;

    std::int16_t angle_ = 0;
    GPoint origin_;
    GScalePair scale_;
};
