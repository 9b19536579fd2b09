// A bounded 16-bit value with a step: minimum <= value <= maximum and step != 0 always hold.
// Out-of-order bounds are corrected, not reported.
//
// Stored form after the attribute part: version 1, minimum, maximum, step, value.
#pragma once

#include <cstdint>

#include "foundation/GAttribute.h"

class GRangeAttribute : public GAttribute {
public:
    static constexpr std::uint16_t kClassId = 762;
    static constexpr std::uint16_t kKindId = kClassId;

    GRangeAttribute() = default;
    // A maximum below the minimum becomes the minimum; then the value is clamped; then a step
    // of 0 becomes 1.
    GRangeAttribute(std::int16_t minimum, std::int16_t maximum, std::int16_t step,
                    std::int16_t value, std::int32_t attributeId);

    GRangeAttribute* newSpecies() const override;
    GRangeAttribute* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    bool isEqualTo(const MPersistent& other) const override;
    std::uint16_t applyToPeripheral(MAttributeVisitor& peripheral) override;

    std::int16_t minimum() const { return minimum_; }
    std::int16_t maximum() const { return maximum_; }
    std::int16_t step() const { return step_; }
    std::int16_t value() const { return value_; }
    bool contains(std::int16_t value) const { return minimum_ <= value && value <= maximum_; }

    // The value raised to the minimum, then lowered to the maximum.
    void setValue(std::int16_t value);
    // Never above the maximum, never below the minimum; the value is clamped again.
    void setMinimum(std::int16_t minimum);
    void setMaximum(std::int16_t maximum);
    // A step of 0 becomes 1.
    void setStep(std::int16_t step);
    // Moves the value by one step, clamped; answers the new value.
    std::int16_t stepUp();
    std::int16_t stepDown();

private:
    template <class In> bool restoreFields(In& in);
    template <class Out> void saveFields(Out& out) const;
    void assign(std::int16_t minimum, std::int16_t maximum, std::int16_t step, std::int16_t value);

    std::int16_t minimum_ = 0;
    std::int16_t maximum_ = 0;
    std::int16_t step_ = 1;
    std::int16_t value_ = 0;
};
