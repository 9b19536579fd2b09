// The colour-handling choices of the settings tree, second generation: per object kind the
// neutral grays and the halftone, for the whole page the edge control and one RGB colour
// code. It keeps the first generation's bytes but neither stores, compares nor reads them
// through its own accessors; it does not answer as a kind of the first generation.
//
// Stored form: the attribute part (not the first generation's), version 1, then for each kind
// the neutral grays and the halftone, then the edge control and the RGB colour, each a 16-bit
// number.
#pragma once

#include <array>
#include <cstdint>

#include "job/MTintwiseEnhancedValues.h"
#include "raster/color/GTintwiseAttribute.h"

class GTintwiseEnhancedAttribute : public GTintwiseAttribute, public MTintwiseEnhancedValues {
public:
    static constexpr std::uint16_t kClassId = MTintwiseEnhancedValues::kClassId;
    static constexpr const char* kClassName = "GTintwiseEnhancedAttribute";

    // Item 0 neutral grays, 1 halftone (per kind), 2 edge control, 3 RGB colour (the page's,
    // whatever the kind), 4 accepted and not stored.
    static constexpr std::int16_t kNeutralGraysItem = 0;
    static constexpr std::int16_t kHalftoneItem = 1;
    static constexpr std::int16_t kEdgeControlItem = 2;
    static constexpr std::int16_t kRgbColorItem = 3;

    GTintwiseEnhancedAttribute() : GTintwiseEnhancedAttribute(0) {}
    explicit GTintwiseEnhancedAttribute(std::int32_t attributeId);
    GTintwiseEnhancedAttribute(std::int32_t attributeId, std::uint16_t neutralGraysText,
                               std::uint16_t halftoneText, std::uint16_t neutralGraysGraphics,
                               std::uint16_t halftoneGraphics, std::uint16_t neutralGraysPhoto,
                               std::uint16_t halftonePhoto, std::uint16_t edgeControl,
                               std::uint16_t rgbColor);
    GTintwiseEnhancedAttribute(const GTintwiseEnhancedAttribute&) = default;
    GTintwiseEnhancedAttribute& operator=(const GTintwiseEnhancedAttribute&) = default;

    GTintwiseEnhancedAttribute* newSpecies() const override;
    GTintwiseEnhancedAttribute* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    bool isEqualTo(const MPersistent& other) const override;

    // Kinds 0 to 3 and items 0 to 4, else false and nothing touched. A per-kind item asked for
    // the page (kind 3) is accepted and touches nothing.
    bool getValue(std::int16_t kind, std::int16_t item, std::uint8_t& value) const override;
    bool setValue(std::int16_t kind, std::int16_t item, std::uint8_t value);

    using GTintwiseAttribute::isEqual;
    bool isEqual(const GTintwiseEnhancedAttribute& other) const;
    void assignValues(const GTintwiseEnhancedAttribute& other);

private:
    // A const or writable field for a const or writable object.
    template <class Self>
    static auto field(Self& self, std::int16_t kind, std::int16_t item)
        -> decltype(&self.neutralGrays_[0]);
    template <class In> bool restoreCodes(In& in);
    template <class Out> void saveCodes(Out& out) const;

    std::array<std::uint8_t, kKinds> neutralGrays_;
    std::array<std::uint8_t, kKinds> halftone_;
    std::uint8_t edgeControl_;
    std::uint8_t rgbColor_;
};
