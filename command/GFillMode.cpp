/*
 * Stores, restores, compares and visits the fill rule attribute. The restore and save overloads
 * handle the base part first and then the rule through shared short-part helpers, so reading and
 * writing keep one order.
 */
#include "command/GFillMode.h"

#include <new>

#include "command/GraphicAttributeParts.h"

GFillMode* GFillMode::newSpecies() const {
    return new (std::nothrow) GFillMode;
}

GFillMode* GFillMode::copy() const {
    return new (std::nothrow) GFillMode(*this);
}

std::uint32_t GFillMode::binaryStoreSize() const {
    // Six bytes follow the base part: 4 for the version and 2 for the rule.
    return GGraphicAttribute::binaryStoreSize() + 6;
}

bool GFillMode::restoreGuts(KitBinaryFile& file) {
    // When the base part fails, the rule is not read and fillMode_ keeps its value.
    return GGraphicAttribute::restoreGuts(file) && restoreShortPart(file, fillMode_);
}

bool GFillMode::restoreGuts(KitVIStream& stream) {
    return GGraphicAttribute::restoreGuts(stream) && restoreShortPart(stream, fillMode_);
}

void GFillMode::saveGuts(KitBinaryFile& file) const {
    GGraphicAttribute::saveGuts(file);
    saveShortPart(file, fillMode_);
}

void GFillMode::saveGuts(KitVOStream& stream) const {
    GGraphicAttribute::saveGuts(stream);
    saveShortPart(stream, fillMode_);
}

bool GFillMode::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GGraphicAttribute::isKindOf(kindId);
}

bool GFillMode::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    // The class ids must be compared first, because their match is what makes the static_cast
    // valid.
    return other.isA() == isA() && fillMode_ == static_cast<const GFillMode&>(other).fillMode_;
}

std::uint16_t GFillMode::applyToPeripheral(MAttributeVisitor& peripheral) {
    return visitOwn(peripheral, *this, &GPeripheral::visitFillMode);
}
