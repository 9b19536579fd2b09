// A 32-bit value under an attribute id. It is never sent to a peripheral.
//
// Stored form after the attribute part: version 1, the value.
#pragma once

#include <cstdint>

#include "foundation/GAttribute.h"

class GValue32Attribute : public GAttribute {
public:
    static constexpr std::uint16_t kClassId = 789;
    static constexpr std::uint16_t kKindId = kClassId;

    GValue32Attribute() = default;
    GValue32Attribute(std::int32_t value, std::int32_t attributeId)
        : GAttribute(attributeId), value_(value) {}

    GValue32Attribute* newSpecies() const override;
    GValue32Attribute* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    bool isEqualTo(const MPersistent& other) const override;
    // Nothing is sent; answers 0.
    std::uint16_t applyToPeripheral(MAttributeVisitor&) override { return 0; }

    std::int32_t value() const { return value_; }
    void setValue(std::int32_t value) { value_ = value; }

private:
    template <class In> bool restoreFields(In& in);

    std::int32_t value_ = 0;
};
