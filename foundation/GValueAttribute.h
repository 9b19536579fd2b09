// A signed 16-bit value under an attribute id: every on/off switch, count, code and numbered
// choice of the settings. Setters leave the changed flag alone.
//
// Stored form after the attribute part: version 1, the value.
#pragma once

#include <cstdint>

#include "foundation/GAttribute.h"

class GValueAttribute : public GAttribute {
public:
    static constexpr std::uint16_t kClassId = 763;
    static constexpr std::uint16_t kKindId = kClassId;

    GValueAttribute() = default;
    GValueAttribute(std::int16_t value, std::int32_t attributeId)
        : GAttribute(attributeId), value_(value) {}

    GValueAttribute* newSpecies() const override;
    GValueAttribute* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    bool isEqualTo(const MPersistent& other) const override;
    std::uint16_t applyToPeripheral(MAttributeVisitor& peripheral) override;

    std::int16_t value() const { return value_; }
    void setValue(std::int16_t value) { value_ = value; }
    // Stores 1 for a non-zero argument, else 0.
    void setFlag(int flag) { value_ = flag != 0 ? 1 : 0; }
    bool isSet() const { return value_ != 0; }
    bool isClear() const { return value_ == 0; }

private:
    template <class In> bool restoreFields(In& in);

    std::int16_t value_ = 0;
};
