// The abstract base of the graphics-state attributes of the command model (pens, brushes,
// caps, joins, fill modes, raster operations, clip regions, colour attributes). Each subclass
// calls its own visit of the peripheral. Kind id 754; not registered.
//
// Stored form after the attribute part: version 1; subclasses follow with their own parts.
#pragma once

#include <cstdint>

#include "foundation/GAttribute.h"

class GGraphicAttribute : public GAttribute {
public:
    static constexpr std::uint16_t kKindId = 754;

    GGraphicAttribute() = default;
    explicit GGraphicAttribute(std::int32_t attributeId) : GAttribute(attributeId) {}

    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The same class and attribute id; subclasses add their fields.
    bool isEqualTo(const MPersistent& other) const override;
};
