#include "raster/color/GTintwiseAttribute.h"

#include <new>

#include "raster/color/TintwiseCodes.h"

namespace {
constexpr std::int16_t kLastItem = 2;
} // namespace

GTintwiseAttribute::GTintwiseAttribute(std::int32_t attributeId)
    : GAttribute(attributeId), halftone_{40, 50, 62} {
    colourMap_ = attributeId == kAlternateMapId ? std::array<std::uint8_t, kKinds>{16, 22, 32}
                                                : std::array<std::uint8_t, kKinds>{15, 21, 31};
}

GTintwiseAttribute::GTintwiseAttribute(std::int32_t attributeId, std::uint16_t colourMapText,
                                       std::uint16_t halftoneText, std::uint16_t colourMapGraphics,
                                       std::uint16_t halftoneGraphics, std::uint16_t colourMapPhoto,
                                       std::uint16_t halftonePhoto)
    : GAttribute(attributeId), colourMap_{static_cast<std::uint8_t>(colourMapText),
                                          static_cast<std::uint8_t>(colourMapGraphics),
                                          static_cast<std::uint8_t>(colourMapPhoto)},
      halftone_{static_cast<std::uint8_t>(halftoneText),
                static_cast<std::uint8_t>(halftoneGraphics),
                static_cast<std::uint8_t>(halftonePhoto)} {}

GTintwiseAttribute* GTintwiseAttribute::newSpecies() const {
    return new (std::nothrow) GTintwiseAttribute;
}

GTintwiseAttribute* GTintwiseAttribute::copy() const {
    return new (std::nothrow) GTintwiseAttribute(*this);
}

std::uint32_t GTintwiseAttribute::binaryStoreSize() const {
    return GAttribute::binaryStoreSize() + 4 + 2 * 2 * kKinds;
}

template <class In> bool GTintwiseAttribute::restoreCodes(In& in) {
    return restoreTintwiseCodes(in, std::array{&colourMap_[0], &halftone_[0], &colourMap_[1],
                                               &halftone_[1], &colourMap_[2], &halftone_[2]});
}

template <class Out> void GTintwiseAttribute::saveCodes(Out& out) const {
    saveTintwiseCodes(out, std::array{&colourMap_[0], &halftone_[0], &colourMap_[1], &halftone_[1],
                                      &colourMap_[2], &halftone_[2]});
}

bool GTintwiseAttribute::restoreGuts(KitBinaryFile& file) {
    return GAttribute::restoreGuts(file) && restoreCodes(file);
}

bool GTintwiseAttribute::restoreGuts(KitVIStream& stream) {
    return GAttribute::restoreGuts(stream) && restoreCodes(stream);
}

void GTintwiseAttribute::saveGuts(KitBinaryFile& file) const {
    GAttribute::saveGuts(file);
    saveCodes(file);
}

void GTintwiseAttribute::saveGuts(KitVOStream& stream) const {
    GAttribute::saveGuts(stream);
    saveCodes(stream);
}

bool GTintwiseAttribute::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GAttribute::isKindOf(kindId);
}

bool GTintwiseAttribute::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    return other.isA() == isA() && GAttribute::isEqualTo(other) &&
           isEqual(static_cast<const GTintwiseAttribute&>(other));
}

bool GTintwiseAttribute::isEqual(const GTintwiseAttribute& other) const {
    return colourMap_ == other.colourMap_ && halftone_ == other.halftone_;
}

void GTintwiseAttribute::assignValues(const GTintwiseAttribute& other) {
    colourMap_ = other.colourMap_;
    halftone_ = other.halftone_;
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
        return nullptr;
    }
}

bool GTintwiseAttribute::getItem(std::int16_t kind, std::int16_t item, std::uint8_t& value) const {
    if (kind < 0 || kind >= kKinds || item < 0 || item > kLastItem) {
        return false;
    }
    if (const std::uint8_t* code = field(*this, kind, item)) {
        value = *code;
    }
    return true;
}

bool GTintwiseAttribute::setItem(std::int16_t kind, std::int16_t item, std::uint8_t value) {
    if (kind < 0 || kind >= kKinds || item < 0 || item > kLastItem) {
        return false;
    }
    if (std::uint8_t* code = field(*this, kind, item)) {
        *code = value;
    }
    return true;
}
