// The line cap: 0 round, 1 square (projecting), 2 flat (butt); other values are carried as
// they are. Stored form after the graphic-attribute part: version 1, the 16-bit style.
#pragma once

#include <cstdint>

#include "foundation/GGraphicAttribute.h"

class GCap : public GGraphicAttribute {
public:
    static constexpr std::uint16_t kClassId = 301;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr const char* kClassName = "GCap";

    explicit GCap(std::int16_t cap = 1, std::int32_t attributeId = 0)
        : GGraphicAttribute(attributeId), cap_(cap) {}
    GCap(const GCap&) = default;
    GCap& operator=(const GCap&) = default;

    GCap* newSpecies() const override;
    GCap* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint16_t classId() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The same class and attribute id and the same style.
    bool isEqualTo(const MPersistent& other) const override;
    std::uint16_t applyToPeripheral(MAttributeVisitor& peripheral) override;

    virtual std::int16_t cap() const { return cap_; }

private:
    std::int16_t cap_;
};
