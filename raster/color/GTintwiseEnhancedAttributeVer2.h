// The colour-handling choices of the settings tree, third generation: per object kind the
// neutral grays, the halftone and the sRGB colour, for the whole page the edge control. It
// keeps the first generation's bytes but neither stores, compares nor reads them through its
// own accessors; it does not answer as a kind of the first generation.
//
// Stored form: the attribute part (not the first generation's), version 1, then for each kind
// the neutral grays, the halftone and the sRGB colour, then the edge control, each a 16-bit
// number.
#pragma once

#include <array>
#include <cstdint>

#include "image/MTintwiseEnhancedValues.h"
#include "raster/color/GTintwiseAttribute.h"
#include "raster/color/GTintwiseSetting.h"

class GTintwiseEnhancedAttributeVer2
    : public GTintwiseSetting<GTintwiseEnhancedAttributeVer2, GTintwiseAttribute>,
      public MTintwiseEnhancedValues {
public:
    static constexpr std::uint16_t kClassId = MTintwiseEnhancedValues::kVersion2ClassId;
    static constexpr const char* kClassName = "GTintwiseEnhancedAttributeVer2";

    // Item 0 neutral grays, 1 halftone, 3 sRGB colour (per kind; the sRGB colour set for the
    // page sets all three kinds), 2 edge control (whatever the kind), 4 accepted and not
    // stored.
    static constexpr std::int16_t kNeutralGraysItem = 0;
    static constexpr std::int16_t kHalftoneItem = 1;
    static constexpr std::int16_t kEdgeControlItem = 2;
    static constexpr std::int16_t kSrgbColorItem = 3;

    GTintwiseEnhancedAttributeVer2() : GTintwiseEnhancedAttributeVer2(0) {}
    explicit GTintwiseEnhancedAttributeVer2(std::int32_t attributeId);
    GTintwiseEnhancedAttributeVer2(std::int32_t attributeId, std::uint16_t neutralGraysText,
                                   std::uint16_t halftoneText, std::uint16_t srgbText,
                                   std::uint16_t neutralGraysGraphics,
                                   std::uint16_t halftoneGraphics, std::uint16_t srgbGraphics,
                                   std::uint16_t neutralGraysPhoto, std::uint16_t halftonePhoto,
                                   std::uint16_t srgbPhoto, std::uint16_t edgeControl);

    // Kinds 0 to 3 and items 0 to 4, else false and nothing touched. A per-kind item asked for
    // the page (kind 3) is accepted and touches nothing, except the sRGB set for all kinds.
    bool getValue(std::int16_t kind, std::int16_t item, std::uint8_t& value) const override;
    bool setValue(std::int16_t kind, std::int16_t item, std::uint8_t value);

private:
    friend GTintwiseSetting;
    template <class Self> static auto codes(Self& self) {
        return std::array{&self.neutralGrays_[0], &self.halftone_[0], &self.srgbColor_[0],
                          &self.neutralGrays_[1], &self.halftone_[1], &self.srgbColor_[1],
                          &self.neutralGrays_[2], &self.halftone_[2], &self.srgbColor_[2],
                          &self.edgeControl_};
    }
    static bool isIndex(std::int16_t kind, std::int16_t item) {
        return isEnhancedIndex(kind, item);
    };
    template <class Self>
    static auto field(Self& self, std::int16_t kind, std::int16_t item)
        -> decltype(&self.edgeControl_);

    std::array<std::uint8_t, kKinds> neutralGrays_;
    std::array<std::uint8_t, kKinds> halftone_;
    std::array<std::uint8_t, kKinds> srgbColor_;
    std::uint8_t edgeControl_;
};
