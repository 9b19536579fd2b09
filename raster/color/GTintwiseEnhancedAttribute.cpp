/*
 * Keeps the second generation's bytes beside the inherited ones and answers them by kind and item.
 * getValue and setValue go through readCode and writeCode, which check the ranges with isIndex and
 * then take the byte's address from field. The inherited getItem and setItem still reach the first
 * generation's bytes, not these.
 */
#include "raster/color/GTintwiseEnhancedAttribute.h"

// This halftone_ is separate from the inherited one: on a new object getValue(0, 1) gives 41 while
// getItem(0, 1) gives 40.
GTintwiseEnhancedAttribute::GTintwiseEnhancedAttribute(std::int32_t attributeId)
    : GTintwiseSetting(attributeId), neutralGrays_{70, 80, 91}, halftone_{41, 51, 61},
      edgeControl_(95), rgbColor_(98) {}

GTintwiseEnhancedAttribute::GTintwiseEnhancedAttribute(
    std::int32_t attributeId, std::uint16_t neutralGraysText, std::uint16_t halftoneText,
    std::uint16_t neutralGraysGraphics, std::uint16_t halftoneGraphics,
    std::uint16_t neutralGraysPhoto, std::uint16_t halftonePhoto, std::uint16_t edgeControl,
    std::uint16_t rgbColor)
    : GTintwiseSetting(attributeId), neutralGrays_{static_cast<std::uint8_t>(neutralGraysText),
                                                   static_cast<std::uint8_t>(neutralGraysGraphics),
                                                   static_cast<std::uint8_t>(neutralGraysPhoto)},
      halftone_{static_cast<std::uint8_t>(halftoneText),
                static_cast<std::uint8_t>(halftoneGraphics),
                static_cast<std::uint8_t>(halftonePhoto)},
      edgeControl_(static_cast<std::uint8_t>(edgeControl)),
      rgbColor_(static_cast<std::uint8_t>(rgbColor)) {}

template <class Self>
auto GTintwiseEnhancedAttribute::field(Self& self, std::int16_t kind, std::int16_t item)
    -> decltype(&self.edgeControl_) {
    switch (item) {
    case kNeutralGraysItem:
        // Kind 3 passes isIndex but the array has three entries, so without this test the page
        // would index past its end.
        return kind < kKinds ? &self.neutralGrays_[kind] : nullptr;
    case kHalftoneItem:
        return kind < kKinds ? &self.halftone_[kind] : nullptr;
    case kEdgeControlItem:
        return &self.edgeControl_;
    case kRgbColorItem:
        return &self.rgbColor_;
    default:
        return nullptr;
    }
}

bool GTintwiseEnhancedAttribute::getValue(std::int16_t kind, std::int16_t item,
                                          std::uint8_t& value) const {
    // True does not mean that value was written: for kind 3, item 0 it stays as the caller left
    // it.
    return readCode(kind, item, value);
}

bool GTintwiseEnhancedAttribute::setValue(std::int16_t kind, std::int16_t item,
                                          std::uint8_t value) {
    return writeCode(kind, item, value);
}
