/*
 * Keeps the third generation's bytes, with an sRGB colour for each kind and one edge control for
 * the page. Reads and most writes run through readCode and writeCode, which check isIndex and then
 * ask field for the byte. An sRGB write for the page is handled before that path.
 */
#include "raster/color/GTintwiseEnhancedAttributeVer2.h"

GTintwiseEnhancedAttributeVer2::GTintwiseEnhancedAttributeVer2(std::int32_t attributeId)
    : GTintwiseSetting(attributeId), neutralGrays_{70, 80, 91}, halftone_{41, 51, 61},
      srgbColor_{100, 103, 106}, edgeControl_(95) {}

GTintwiseEnhancedAttributeVer2::GTintwiseEnhancedAttributeVer2(
    std::int32_t attributeId, std::uint16_t neutralGraysText, std::uint16_t halftoneText,
    std::uint16_t srgbText, std::uint16_t neutralGraysGraphics, std::uint16_t halftoneGraphics,
    std::uint16_t srgbGraphics, std::uint16_t neutralGraysPhoto, std::uint16_t halftonePhoto,
    std::uint16_t srgbPhoto, std::uint16_t edgeControl)
    : GTintwiseSetting(attributeId), neutralGrays_{static_cast<std::uint8_t>(neutralGraysText),
                                                   static_cast<std::uint8_t>(neutralGraysGraphics),
                                                   static_cast<std::uint8_t>(neutralGraysPhoto)},
      halftone_{static_cast<std::uint8_t>(halftoneText),
                static_cast<std::uint8_t>(halftoneGraphics),
                static_cast<std::uint8_t>(halftonePhoto)},
      srgbColor_{static_cast<std::uint8_t>(srgbText), static_cast<std::uint8_t>(srgbGraphics),
                 static_cast<std::uint8_t>(srgbPhoto)},
      edgeControl_(static_cast<std::uint8_t>(edgeControl)) {}

template <class Self>
auto GTintwiseEnhancedAttributeVer2::field(Self& self, std::int16_t kind, std::int16_t item)
    -> decltype(&self.edgeControl_) {
    // Tested ahead of the kind, since the edge control is one byte for the whole page and must be
    // reached with kind 3 too.
    if (item == kEdgeControlItem) {
        return &self.edgeControl_;
    }
    // The remaining bytes are held in arrays of three, so kind 3 must not get as far as the
    // indexing below.
    if (kind >= kKinds) {
        return nullptr;
    }
    switch (item) {
    case kNeutralGraysItem:
        return &self.neutralGrays_[kind];
    case kHalftoneItem:
        return &self.halftone_[kind];
    case kSrgbColorItem:
        return &self.srgbColor_[kind];
    default:
        return nullptr;
    }
}

bool GTintwiseEnhancedAttributeVer2::getValue(std::int16_t kind, std::int16_t item,
                                              std::uint8_t& value) const {
    return readCode(kind, item, value);
}

bool GTintwiseEnhancedAttributeVer2::setValue(std::int16_t kind, std::int16_t item,
                                              std::uint8_t value) {
    // field has no byte for this pair, so writeCode would return true and change nothing. Setting
    // 103 for the page makes all three kinds 103; getValue for the page still leaves its value
    // untouched, so read a single kind to see the result.
    if (kind == kPageKind && item == kSrgbColorItem) {
        srgbColor_.fill(value);
        return true;
    }
    return writeCode(kind, item, value);
}
