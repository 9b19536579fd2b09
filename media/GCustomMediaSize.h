// One user-defined paper size: its paper size id (0x4000 to 0x43E7), its name, and its width
// and height in one of four units. Conversions between the units follow fixed integer rules
// (product first, then a division rounding halves up); they are computed in 64 bits and
// saturate at the 32-bit maximum, so results within 32 bits are exact.
//
// Stored form after the attribute part: version 1, size id (16-bit), the name, unit (16-bit),
// width, height (32-bit each).
#pragma once

#include <cstdint>
#include <string>

#include "foundation/GAttribute.h"

struct GMediaDimensions {
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    bool operator==(const GMediaDimensions&) const = default;
};

class GCustomMediaSize : public GAttribute {
public:
    static constexpr std::uint16_t kClassId = 775;
    static constexpr std::uint16_t kKindId = kClassId;

    enum Unit : std::uint16_t {
        kHundredthsOfInch = 0,
        kMillimetres = 1,
        kTenThousandthsOfInch = 2,
        kMicrometres = 3,
    };

    explicit GCustomMediaSize(std::int32_t attributeId = 0) : GAttribute(attributeId) {}
    GCustomMediaSize(std::int16_t sizeId, std::string name, std::uint16_t unit, std::uint32_t width,
                     std::uint32_t height, std::int32_t attributeId);
    // From dots: hundredths of an inch (truncated; 0 for a resolution of 0), then setUnit.
    GCustomMediaSize(std::int16_t sizeId, std::string name, std::uint16_t xResolution,
                     std::uint16_t yResolution, std::uint16_t unit, std::uint32_t widthInDots,
                     std::uint32_t heightInDots, std::int32_t attributeId);
    GCustomMediaSize(const GCustomMediaSize&) = default;
    GCustomMediaSize& operator=(const GCustomMediaSize&) = default;

    GCustomMediaSize* newSpecies() const override;
    GCustomMediaSize* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // Same size id and name; the dimensions equal in the same unit, or in micrometres when
    // the units differ.
    bool isEqualTo(const MPersistent& other) const override;
    std::uint16_t applyToPeripheral(MAttributeVisitor&) override { return 0; }

    std::int16_t sizeId() const { return sizeId_; }
    void setSizeId(std::int16_t sizeId) { sizeId_ = sizeId; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    std::uint16_t unit() const { return unit_; }

    GMediaDimensions dimensions() const { return dimensions_; }
    // No conversion: the values are taken as they are.
    void setDimensions(std::uint32_t width, std::uint32_t height) { dimensions_ = {width, height}; }
    void setDimensions(const GMediaDimensions& dimensions) { dimensions_ = dimensions; }
    void setUnitAndDimensions(std::uint16_t unit, const GMediaDimensions& dimensions) {
        unit_ = unit;
        dimensions_ = dimensions;
    }
    void setUnitAndDimensions(std::uint16_t unit, std::uint32_t width, std::uint32_t height) {
        setUnitAndDimensions(unit, GMediaDimensions{width, height});
    }

    // The dimensions in another unit; the stored ones stay.
    GMediaDimensions dimensionsIn(std::uint16_t unit) const;
    // Converts the stored dimensions and keeps the new unit.
    void setUnit(std::uint16_t unit);
    // Ten-thousandths of an inch times the resolution, divided by 10000, truncated.
    GMediaDimensions sizeInDots(std::uint16_t xResolution, std::uint16_t yResolution) const;

    // A unit outside 0 to 3 on either side leaves the values unchanged.
    static GMediaDimensions convertUnits(std::uint16_t from, std::uint16_t to,
                                         const GMediaDimensions& dimensions);

private:
    template <class In> bool restoreFields(In& in);
    template <class Out> void saveFields(Out& out) const;

    std::int16_t sizeId_ = 0;
    std::string name_;
    std::uint16_t unit_ = kHundredthsOfInch;
    GMediaDimensions dimensions_;
};
