/*
 * Keeps a 16-bit value between two bounds and moves it by a step, adjusting numbers that do not
 * fit. The constructor and both restore paths go through one assignment routine, so stored numbers
 * meet the same rules as arguments. The setters lean on each other: a changed bound clamps the
 * value again, and clamping reads the bounds, which therefore have to be settled first. Saving and
 * restoring both run the base attribute part before the range part, and the two must keep the same
 * field order.
 */
#include "foundation/GRangeAttribute.h"

#include <algorithm>
#include <new>

#include "foundation/StoredValue.h"

GRangeAttribute::GRangeAttribute(std::int16_t minimum, std::int16_t maximum, std::int16_t step,
                                 std::int16_t value, std::int32_t attributeId)
    : GAttribute(attributeId) {
    assign(minimum, maximum, step, value);
}

void GRangeAttribute::assign(std::int16_t minimum, std::int16_t maximum, std::int16_t step,
                             std::int16_t value) {
    // The bounds come before the value because setValue clamps against them. Arguments 10, 5, 0, 7
    // give minimum 10, maximum 10, value 10 and step 1.
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    setValue(value);
    setStep(step);
}

GRangeAttribute* GRangeAttribute::newSpecies() const {
    return new (std::nothrow) GRangeAttribute;
}

GRangeAttribute* GRangeAttribute::copy() const {
    return new (std::nothrow) GRangeAttribute(*this);
}

std::uint32_t GRangeAttribute::binaryStoreSize() const {
    // Four bytes of version and four fields of two bytes each.
    return GAttribute::binaryStoreSize() + 12;
}

// Stored fields from outside get the corrections of the constructor.
template <class In> bool GRangeAttribute::restoreFields(In& in) {
    // Locals hold the input until all four numbers are read, so a short input leaves the range
    // fields as they were.
    std::int16_t minimum, maximum, step, value;
    if (!restoreVersion(in) || !stored::getI16(in, minimum) || !stored::getI16(in, maximum) ||
        !stored::getI16(in, step) || !stored::getI16(in, value)) {
        return false;
    }
    assign(minimum, maximum, step, value);
    return true;
}

template <class Out> void GRangeAttribute::saveFields(Out& out) const {
    stored::putU32(out, version());
    stored::putI16(out, minimum_);
    stored::putI16(out, maximum_);
    stored::putI16(out, step_);
    stored::putI16(out, value_);
}

bool GRangeAttribute::restoreGuts(KitBinaryFile& file) {
    return GAttribute::restoreGuts(file) && restoreFields(file);
}

bool GRangeAttribute::restoreGuts(KitVIStream& stream) {
    return GAttribute::restoreGuts(stream) && restoreFields(stream);
}

void GRangeAttribute::saveGuts(KitBinaryFile& file) const {
    GAttribute::saveGuts(file);
    saveFields(file);
}

void GRangeAttribute::saveGuts(KitVOStream& stream) const {
    GAttribute::saveGuts(stream);
    saveFields(stream);
}

bool GRangeAttribute::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GAttribute::isKindOf(kindId);
}

bool GRangeAttribute::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    if (isA() != other.isA() || !GAttribute::isEqualTo(other)) {
        return false;
    }
    // The equal class ids checked above are what permit this cast.
    const auto& range = static_cast<const GRangeAttribute&>(other);
    return maximum_ == range.maximum_ && minimum_ == range.minimum_ && step_ == range.step_ &&
           value_ == range.value_;
}

std::uint16_t GRangeAttribute::applyToPeripheral(MAttributeVisitor& peripheral) {
    return peripheral.visitRangeAttribute(*this);
}

void GRangeAttribute::setValue(std::int16_t value) {
    value_ = std::min(std::max(value, minimum_), maximum_);
}

void GRangeAttribute::setMinimum(std::int16_t minimum) {
    // Bounds move one at a time, so the order of calls matters: taking 0..10 to 20..30 needs the
    // maximum first, since setMinimum(20) would stop at 10.
    minimum_ = std::min(minimum, maximum_);
    setValue(value_);
}

void GRangeAttribute::setMaximum(std::int16_t maximum) {
    maximum_ = std::max(maximum, minimum_);
    setValue(value_);
}

void GRangeAttribute::setStep(std::int16_t step) {
    step_ = step != 0 ? step : 1;
}

// The sum is formed in full width, so a step past the 16-bit limits clamps instead of wrapping.
std::int16_t GRangeAttribute::stepUp() {
    int next = std::min<int>(value_ + step_, maximum_);
    // The second clamp serves negative steps: value 2, step -5 and minimum 0 give -3, which is
    // raised to 0.
    value_ = static_cast<std::int16_t>(std::max<int>(next, minimum_));
    return value_;
}

std::int16_t GRangeAttribute::stepDown() {
    int next = std::max<int>(value_ - step_, minimum_);
    value_ = static_cast<std::int16_t>(std::min<int>(next, maximum_));
    return value_;
}
