#include "raster/color/GTintwiseEnhancedAttribute.h"

#include <new>

#include "raster/color/TintwiseCodes.h"

GTintwiseEnhancedAttribute::GTintwiseEnhancedAttribute(std::int32_t attributeId)
    : GTintwiseAttribute(attributeId), neutralGrays_{70, 80, 91}, halftone_{41, 51, 61},
      edgeControl_(95), rgbColor_(98) {}

GTintwiseEnhancedAttribute::GTintwiseEnhancedAttribute(
    std::int32_t attributeId, std::uint16_t neutralGraysText, std::uint16_t halftoneText,
    std::uint16_t neutralGraysGraphics, std::uint16_t halftoneGraphics,
    std::uint16_t neutralGraysPhoto, std::uint16_t halftonePhoto, std::uint16_t edgeControl,
    std::uint16_t rgbColor)
    : GTintwiseAttribute(attributeId), neutralGrays_{static_cast<std::uint8_t>(neutralGraysText),
                                                     static_cast<std::uint8_t>(
                                                         neutralGraysGraphics),
                                                     static_cast<std::uint8_t>(neutralGraysPhoto)},
      halftone_{static_cast<std::uint8_t>(halftoneText),
                static_cast<std::uint8_t>(halftoneGraphics),
                static_cast<std::uint8_t>(halftonePhoto)},
      edgeControl_(static_cast<std::uint8_t>(edgeControl)),
      rgbColor_(static_cast<std::uint8_t>(rgbColor)) {}

GTintwiseEnhancedAttribute* GTintwiseEnhancedAttribute::newSpecies() const {
    return new (std::nothrow) GTintwiseEnhancedAttribute;
}

GTintwiseEnhancedAttribute* GTintwiseEnhancedAttribute::copy() const {
    return new (std::nothrow) GTintwiseEnhancedAttribute(*this);
}

std::uint32_t GTintwiseEnhancedAttribute::binaryStoreSize() const {
    return GAttribute::binaryStoreSize() + 4 + 2 * (2 * kKinds + 2);
}

template <class In> bool GTintwiseEnhancedAttribute::restoreCodes(In& in) {
    return restoreTintwiseCodes(in, std::array{&neutralGrays_[0], &halftone_[0], &neutralGrays_[1],
                                               &halftone_[1], &neutralGrays_[2], &halftone_[2],
                                               &edgeControl_, &rgbColor_});
}

template <class Out> void GTintwiseEnhancedAttribute::saveCodes(Out& out) const {
    saveTintwiseCodes(out,
                      std::array{&neutralGrays_[0], &halftone_[0], &neutralGrays_[1], &halftone_[1],
                                 &neutralGrays_[2], &halftone_[2], &edgeControl_, &rgbColor_});
}

bool GTintwiseEnhancedAttribute::restoreGuts(KitBinaryFile& file) {
    return GAttribute::restoreGuts(file) && restoreCodes(file);
}

bool GTintwiseEnhancedAttribute::restoreGuts(KitVIStream& stream) {
    return GAttribute::restoreGuts(stream) && restoreCodes(stream);
}

void GTintwiseEnhancedAttribute::saveGuts(KitBinaryFile& file) const {
    GAttribute::saveGuts(file);
    saveCodes(file);
}

void GTintwiseEnhancedAttribute::saveGuts(KitVOStream& stream) const {
    GAttribute::saveGuts(stream);
    saveCodes(stream);
}

bool GTintwiseEnhancedAttribute::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GAttribute::isKindOf(kindId);
}

bool GTintwiseEnhancedAttribute::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    return other.isA() == isA() && GAttribute::isEqualTo(other) &&
           isEqual(static_cast<const GTintwiseEnhancedAttribute&>(other));
}

bool GTintwiseEnhancedAttribute::isEqual(const GTintwiseEnhancedAttribute& other) const {
    return neutralGrays_ == other.neutralGrays_ && halftone_ == other.halftone_ &&
           edgeControl_ == other.edgeControl_ && rgbColor_ == other.rgbColor_;
}

void GTintwiseEnhancedAttribute::assignValues(const GTintwiseEnhancedAttribute& other) {
    neutralGrays_ = other.neutralGrays_;
    halftone_ = other.halftone_;
    edgeControl_ = other.edgeControl_;
    rgbColor_ = other.rgbColor_;
}

template <class Self>
auto GTintwiseEnhancedAttribute::field(Self& self, std::int16_t kind, std::int16_t item)
    -> decltype(&self.neutralGrays_[0]) {
    switch (item) {
    case kNeutralGraysItem:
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
    if (!isEnhancedIndex(kind, item)) {
        return false;
    }
    if (const std::uint8_t* code = field(*this, kind, item)) {
        value = *code;
    }
    return true;
}

bool GTintwiseEnhancedAttribute::setValue(std::int16_t kind, std::int16_t item,
                                          std::uint8_t value) {
    if (!isEnhancedIndex(kind, item)) {
        return false;
    }
    if (std::uint8_t* code = field(*this, kind, item)) {
        *code = value;
    }
    return true;
}
