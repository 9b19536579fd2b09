/*
 * Keeps one paper size as a width and height in a chosen unit and converts it to other units and
 * to dots. Conversions between units go through convertUnits, which picks a ratio by the two unit
 * numbers; dot sizes are derived from ten-thousandths of an inch. Files and streams share one
 * field sequence, stored after the attribute part, so the save, restore and size methods must
 * change together.
 */
#include "media/GCustomMediaSize.h"

#include <algorithm>
#include <limits>
#include <new>

#include "foundation/StoredValue.h"

namespace {
// A factor kept as two integers, so that no floating point enters; the divisor must not be 0.
struct Ratio {
    std::uint64_t multiplier;
    std::uint64_t divisor;
};

// Rows: from unit, columns: to unit (hundredths of an inch, millimetres, ten-thousandths of an
// inch, micrometres).
constexpr Ratio kConversions[4][4] = {
    {{1, 1}, {12700, 50000}, {100, 1}, {12700, 50}},
    {{50000, 12700}, {1, 1}, {50000, 127}, {1000, 1}},
    {{1, 100}, {127, 50000}, {1, 1}, {127, 50}},
    {{50, 12700}, {1, 1000}, {50, 127}, {1, 1}},
};

// Clamps to the 32-bit maximum, where a plain cast would wrap to a small, plausible size.
std::uint32_t saturate(std::uint64_t value) {
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

// value x multiplier / divisor, the quotient raised by one when the remainder reaches half the
// divisor (halves go up).
std::uint32_t convert(std::uint32_t value, const Ratio& ratio) {
    // A 32-bit value times at most 50000 stays below 2^48, so the product cannot overflow.
    std::uint64_t product = value * ratio.multiplier;
    std::uint64_t quotient = product / ratio.divisor;
    // 850 hundredths of an inch to millimetres: 10795000 / 50000 is 215, remainder 45000; twice
    // that reaches the divisor, so the result is 216.
    if ((product % ratio.divisor) * 2 >= ratio.divisor) {
        ++quotient;
    }
    return saturate(quotient);
}

// 1000 dots at 300 per inch give 100000 / 300, truncated to 333 hundredths.
std::uint32_t hundredthsFromDots(std::uint32_t dots, std::uint16_t resolution) {
    return resolution == 0 ? 0 : saturate(std::uint64_t{dots} * 100 / resolution);
}

// A resolution of 0 needs no check here, as it is only a factor and gives 0 dots.
std::uint32_t dotsFrom(std::uint32_t tenThousandths, std::uint16_t resolution) {
    return saturate(std::uint64_t{tenThousandths} * resolution / 10000);
}
} // namespace

GCustomMediaSize::GCustomMediaSize(std::int16_t sizeId, std::string name, std::uint16_t unit,
                                   std::uint32_t width, std::uint32_t height,
                                   std::int32_t attributeId)
    : GAttribute(attributeId), sizeId_(sizeId), name_(std::move(name)), unit_(unit),
      dimensions_{width, height} {}

GCustomMediaSize::GCustomMediaSize(std::int16_t sizeId, std::string name, std::uint16_t xResolution,
                                   std::uint16_t yResolution, std::uint16_t unit,
                                   std::uint32_t widthInDots, std::uint32_t heightInDots,
                                   std::int32_t attributeId)
    : GAttribute(attributeId), sizeId_(sizeId), name_(std::move(name)),
      dimensions_{hundredthsFromDots(widthInDots, xResolution),
                  hundredthsFromDots(heightInDots, yResolution)} {
    // The dimensions are in hundredths of an inch at this point, which is what unit_ still says by
    // its default initializer. Setting unit_ in the initializer list would make this call convert
    // from the wrong unit.
    setUnit(unit);
}

GCustomMediaSize* GCustomMediaSize::newSpecies() const {
    return new (std::nothrow) GCustomMediaSize;
}

GCustomMediaSize* GCustomMediaSize::copy() const {
    return new (std::nothrow) GCustomMediaSize(*this);
}

std::uint32_t GCustomMediaSize::binaryStoreSize() const {
    // After the attribute part: version, size id, name, unit, width and height, the same items
    // that saveFields writes.
    return GAttribute::binaryStoreSize() + 4 + 2 + kitStringStoreSize(name_) + 2 + 4 + 4;
}

template <class In> bool GCustomMediaSize::restoreFields(In& in) {
    std::int16_t sizeId;
    std::string name;
    std::uint16_t unit;
    GMediaDimensions dimensions;
    // Everything is read into locals, in the order of saveFields, and the chain stops at the first
    // failed read. A cut record thus leaves these fields as they were, although the attribute part
    // has already been restored by then.
    if (!restoreVersion(in) || !stored::getI16(in, sizeId) || !stored::getString(in, name) ||
        !stored::getU16(in, unit) || !stored::getU32(in, dimensions.width) ||
        !stored::getU32(in, dimensions.height)) {
        return false;
    }
    sizeId_ = sizeId;
    name_ = std::move(name);
    unit_ = unit;
    dimensions_ = dimensions;
    return true;
}

template <class Out> void GCustomMediaSize::saveFields(Out& out) const {
    stored::putU32(out, version());
    stored::putI16(out, sizeId_);
    stored::putString(out, name_);
    stored::putU16(out, unit_);
    stored::putU32(out, dimensions_.width);
    stored::putU32(out, dimensions_.height);
}

bool GCustomMediaSize::restoreGuts(KitBinaryFile& file) {
    return GAttribute::restoreGuts(file) && restoreFields(file);
}

bool GCustomMediaSize::restoreGuts(KitVIStream& stream) {
    return GAttribute::restoreGuts(stream) && restoreFields(stream);
}

void GCustomMediaSize::saveGuts(KitBinaryFile& file) const {
    GAttribute::saveGuts(file);
    saveFields(file);
}

void GCustomMediaSize::saveGuts(KitVOStream& stream) const {
    GAttribute::saveGuts(stream);
    saveFields(stream);
}

bool GCustomMediaSize::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GAttribute::isKindOf(kindId);
}

bool GCustomMediaSize::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    if (isA() != other.isA() || !GAttribute::isEqualTo(other)) {
        return false;
    }
    // The cast relies on the class check above.
    const auto& size = static_cast<const GCustomMediaSize&>(other);
    if (sizeId_ != size.sizeId_ || name_ != size.name_) {
        return false;
    }
    if (unit_ == size.unit_) {
        return dimensions_ == size.dimensions_;
    }
    // 100 hundredths of an inch and 10000 ten-thousandths both give 25400 micrometres and are
    // equal; 25 millimetres give 25000 and are not.
    return dimensionsIn(kMicrometres) == size.dimensionsIn(kMicrometres);
}

GMediaDimensions GCustomMediaSize::dimensionsIn(std::uint16_t unit) const {
    return convertUnits(unit_, unit, dimensions_);
}

void GCustomMediaSize::setUnit(std::uint16_t unit) {
    // Convert before unit_ is overwritten, since it names the unit the numbers are in. Each change
    // rounds, so going back may not restore the old value: 100 hundredths become 25 millimetres,
    // and those become 98 hundredths.
    dimensions_ = convertUnits(unit_, unit, dimensions_);
    unit_ = unit;
}

GMediaDimensions GCustomMediaSize::sizeInDots(std::uint16_t xResolution,
                                              std::uint16_t yResolution) const {
    // Two roundings apply: 210 millimetres become 82677 ten-thousandths, and at 600 dots per inch
    // 4960.62 is cut to 4960.
    GMediaDimensions inches = dimensionsIn(kTenThousandthsOfInch);
    return {dotsFrom(inches.width, xResolution), dotsFrom(inches.height, yResolution)};
}

GMediaDimensions GCustomMediaSize::convertUnits(std::uint16_t from, std::uint16_t to,
                                                const GMediaDimensions& dimensions) {
    // This check also keeps the table index in range; the units are unsigned, so an upper bound is
    // enough.
    if (from > kMicrometres || to > kMicrometres) {
        return dimensions;
    }
    const Ratio& ratio = kConversions[from][to];
    return {convert(dimensions.width, ratio), convert(dimensions.height, ratio)};
}
