#include "raster/color/GTintwiseEnhancedAttributeVer2.h"

#include <new>

#include "raster/color/TintwiseCodes.h"

GTintwiseEnhancedAttributeVer2::GTintwiseEnhancedAttributeVer2(std::int32_t attributeId)
    : GTintwiseAttribute(attributeId), neutralGrays_{70, 80, 91}, halftone_{41, 51, 61},
      srgbColor_{100, 103, 106}, edgeControl_(95) {}

GTintwiseEnhancedAttributeVer2::GTintwiseEnhancedAttributeVer2(
    std::int32_t attributeId, std::uint16_t neutralGraysText, std::uint16_t halftoneText,
    std::uint16_t srgbText, std::uint16_t neutralGraysGraphics, std::uint16_t halftoneGraphics,
    std::uint16_t srgbGraphics, std::uint16_t neutralGraysPhoto, std::uint16_t halftonePhoto,
    std::uint16_t srgbPhoto, std::uint16_t edgeControl)
    : GTintwiseAttribute(attributeId), neutralGrays_{static_cast<std::uint8_t>(neutralGraysText),
                                                     static_cast<std::uint8_t>(
                                                         neutralGraysGraphics),
                                                     static_cast<std::uint8_t>(neutralGraysPhoto)},
      halftone_{static_cast<std::uint8_t>(halftoneText),
                static_cast<std::uint8_t>(halftoneGraphics),
                static_cast<std::uint8_t>(halftonePhoto)},
      srgbColor_{static_cast<std::uint8_t>(srgbText), static_cast<std::uint8_t>(srgbGraphics),
                 static_cast<std::uint8_t>(srgbPhoto)},
      edgeControl_(static_cast<std::uint8_t>(edgeControl)) {}

GTintwiseEnhancedAttributeVer2* GTintwiseEnhancedAttributeVer2::newSpecies() const {
    return new (std::nothrow) GTintwiseEnhancedAttributeVer2;
}

GTintwiseEnhancedAttributeVer2* GTintwiseEnhancedAttributeVer2::copy() const {
    return new (std::nothrow) GTintwiseEnhancedAttributeVer2(*this);
}

std::uint32_t GTintwiseEnhancedAttributeVer2::binaryStoreSize() const {
    return GAttribute::binaryStoreSize() + 4 + 2 * (3 * kKinds + 1);
}

template <class In> bool GTintwiseEnhancedAttributeVer2::restoreCodes(In& in) {
    return restoreTintwiseCodes(in, std::array{&neutralGrays_[0], &halftone_[0], &srgbColor_[0],
                                               &neutralGrays_[1], &halftone_[1], &srgbColor_[1],
                                               &neutralGrays_[2], &halftone_[2], &srgbColor_[2],
                                               &edgeControl_});
}

template <class Out> void GTintwiseEnhancedAttributeVer2::saveCodes(Out& out) const {
    saveTintwiseCodes(out,
                      std::array{&neutralGrays_[0], &halftone_[0], &srgbColor_[0],
                                 &neutralGrays_[1], &halftone_[1], &srgbColor_[1],
                                 &neutralGrays_[2], &halftone_[2], &srgbColor_[2], &edgeControl_});
}

bool GTintwiseEnhancedAttributeVer2::restoreGuts(KitBinaryFile& file) {
    return GAttribute::restoreGuts(file) && restoreCodes(file);
}

bool GTintwiseEnhancedAttributeVer2::restoreGuts(KitVIStream& stream) {
    return GAttribute::restoreGuts(stream) && restoreCodes(stream);
}

void GTintwiseEnhancedAttributeVer2::saveGuts(KitBinaryFile& file) const {
    GAttribute::saveGuts(file);
    saveCodes(file);
}

void GTintwiseEnhancedAttributeVer2::saveGuts(KitVOStream& stream) const {
    GAttribute::saveGuts(stream);
    saveCodes(stream);
}

bool GTintwiseEnhancedAttributeVer2::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GAttribute::isKindOf(kindId);
}

bool GTintwiseEnhancedAttributeVer2::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    return other.isA() == isA() && GAttribute::isEqualTo(other) &&
           isEqual(static_cast<const GTintwiseEnhancedAttributeVer2&>(other));
}

bool GTintwiseEnhancedAttributeVer2::isEqual(const GTintwiseEnhancedAttributeVer2& other) const {
    return neutralGrays_ == other.neutralGrays_ && halftone_ == other.halftone_ &&
           srgbColor_ == other.srgbColor_ && edgeControl_ == other.edgeControl_;
}

void GTintwiseEnhancedAttributeVer2::assignValues(const GTintwiseEnhancedAttributeVer2& other) {
    neutralGrays_ = other.neutralGrays_;
    halftone_ = other.halftone_;
    srgbColor_ = other.srgbColor_;
    edgeControl_ = other.edgeControl_;
}

template <class Self>
auto GTintwiseEnhancedAttributeVer2::field(Self& self, std::int16_t kind, std::int16_t item)
    -> decltype(&self.neutralGrays_[0]) {
    if (item == kEdgeControlItem) {
        return &self.edgeControl_;
    }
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
    if (!isEnhancedIndex(kind, item)) {
        return false;
    }
    if (const std::uint8_t* code = field(*this, kind, item)) {
        value = *code;
    }
    return true;
}

bool GTintwiseEnhancedAttributeVer2::setValue(std::int16_t kind, std::int16_t item,
                                              std::uint8_t value) {
    if (!isEnhancedIndex(kind, item)) {
        return false;
    }
    if (kind == kPageKind && item == kSrgbColorItem) {
        srgbColor_.fill(value);
    } else if (std::uint8_t* code = field(*this, kind, item)) {
        *code = value;
    }
    return true;
}
