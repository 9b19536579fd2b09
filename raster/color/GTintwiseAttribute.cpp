/*
 * Fills and answers the first generation's bytes by kind and item. The accessors go through the
 * base template's readCode and writeCode, which ask isIndex before they call field, so field can
 * index its arrays unchecked. Both later generations derive from this class and inherit its bytes
 * and accessors.
 */
#include "raster/color/GTintwiseAttribute.h"

#include "foundation/SettingIds.h"

GTintwiseAttribute::GTintwiseAttribute(std::int32_t attributeId)
    : GTintwiseSetting(attributeId), halftone_{40, 50, 62} {
    // The later generations hand their own id down to this constructor, so it picks their
    // inherited colour maps as well.
    colourMap_ = attributeId == kTintwiseAlternateId ? std::array<std::uint8_t, kKinds>{16, 22, 32}
                                                     : std::array<std::uint8_t, kKinds>{15, 21, 31};
}

// The arguments run kind by kind, the arrays setting by setting. The casts keep the low 8 bits:
// 300 is held as 44.
GTintwiseAttribute::GTintwiseAttribute(std::int32_t attributeId, std::uint16_t colourMapText,
                                       std::uint16_t halftoneText, std::uint16_t colourMapGraphics,
                                       std::uint16_t halftoneGraphics, std::uint16_t colourMapPhoto,
                                       std::uint16_t halftonePhoto)
    : GTintwiseSetting(attributeId), colourMap_{static_cast<std::uint8_t>(colourMapText),
                                                static_cast<std::uint8_t>(colourMapGraphics),
                                                static_cast<std::uint8_t>(colourMapPhoto)},
      halftone_{static_cast<std::uint8_t>(halftoneText),
                static_cast<std::uint8_t>(halftoneGraphics),
                static_cast<std::uint8_t>(halftonePhoto)} {}

bool GTintwiseAttribute::isIndex(std::int16_t kind, std::int16_t item) {
    return kind >= 0 && kind < kKinds && item >= 0 && item <= 2;
}

template <class Self>
auto GTintwiseAttribute::field(Self& self, std::int16_t kind, std::int16_t item)
    -> decltype(&self.colourMap_[0]) {
    switch (item) {
    case kColourMapItem:
        return &self.colourMap_[kind];
    case kHalftoneItem:
        return &self.halftone_[kind];
    default:
        // Item 2 ends here, so getItem returns true with the caller's value unchanged.
        return nullptr;
    }
}

bool GTintwiseAttribute::getItem(std::int16_t kind, std::int16_t item, std::uint8_t& value) const {
    return readCode(kind, item, value);
}

bool GTintwiseAttribute::setItem(std::int16_t kind, std::int16_t item, std::uint8_t value) {
    return writeCode(kind, item, value);
}
