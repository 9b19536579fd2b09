// The fill rule: 0 even-odd, 1 non-zero winding, 2 not set. Stored form after the graphic-
// attribute part: version 1, the 16-bit rule.
#pragma once

#include <cstdint>

#include "foundation/GGraphicAttribute.h"

class GFillMode : public GGraphicAttribute {
public:
    static constexpr std::uint16_t kClassId = 102;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr const char* kClassName = "GFillMode";
    static constexpr std::int16_t kNotSet = 2;

    explicit GFillMode(std::int16_t fillMode = kNotSet, std::int32_t attributeId = 0)
        : GGraphicAttribute(attributeId), fillMode_(fillMode) {}
    GFillMode(const GFillMode&) = default;
    GFillMode& operator=(const GFillMode&) = default;

    GFillMode* newSpecies() const override;
    GFillMode* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint16_t classId() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The same class and rule; the attribute id is not compared.
    bool isEqualTo(const MPersistent& other) const override;
    std::uint16_t applyToPeripheral(MAttributeVisitor& peripheral) override;

    std::int16_t fillMode() const { return fillMode_; }

private:
    std::int16_t fillMode_;
};
