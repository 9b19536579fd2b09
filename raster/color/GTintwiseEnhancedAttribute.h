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

#include "image/MTintwiseEnhancedValues.h"
#include "raster/color/GTintwiseAttribute.h"
#include "raster/color/GTintwiseSetting.h"

class GTintwiseEnhancedAttribute
    : public GTintwiseSetting<GTintwiseEnhancedAttribute, GTintwiseAttribute>,
      public MTintwiseEnhancedValues {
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

    // Kinds 0 to 3 and items 0 to 4, else false and nothing touched. A per-kind item asked for
    // the page (kind 3) is accepted and touches nothing.
    bool getValue(std::int16_t kind, std::int16_t item, std::uint8_t& value) const override;
    bool setValue(std::int16_t kind, std::int16_t item, std::uint8_t value);

private:
    friend GTintwiseSetting;
    template <class Self> static auto codes(Self& self) {
        return std::array{&self.neutralGrays_[0], &self.halftone_[0],     &self.neutralGrays_[1],
                          &self.halftone_[1],     &self.neutralGrays_[2], &self.halftone_[2],
                          &self.edgeControl_,     &self.rgbColor_};
    }
    static bool isIndex(std::int16_t kind, std::int16_t item) {
        return isEnhancedIndex(kind, item);
    };
    template <class Self>
    static auto field(Self& self, std::int16_t kind, std::int16_t item)
        -> decltype(&self.edgeControl_);

    std::array<std::uint8_t, kKinds> neutralGrays_;
    std::array<std::uint8_t, kKinds> halftone_;
    std::uint8_t edgeControl_;
    std::uint8_t rgbColor_;
};
