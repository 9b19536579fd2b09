/*
 * Copies, stores, compares and visits a line-cap attribute, with the graphic-attribute base
 * handling its own share first in storage and comparison.
 */
#include "command/GCap.h"

#include <new>

#include "command/GraphicAttributeParts.h"

GCap* GCap::newSpecies() const {
    return new (std::nothrow) GCap;
}

GCap* GCap::copy() const {
    return new (std::nothrow) GCap(*this);
}

// Six bytes follow the base part: four for the version and two for the style.
std::uint32_t GCap::binaryStoreSize() const {
    return GGraphicAttribute::binaryStoreSize() + 6;
}

bool GCap::restoreGuts(KitBinaryFile& file) {
    return GGraphicAttribute::restoreGuts(file) && restoreShortPart(file, cap_);
}

bool GCap::restoreGuts(KitVIStream& stream) {
    return GGraphicAttribute::restoreGuts(stream) && restoreShortPart(stream, cap_);
}

void GCap::saveGuts(KitBinaryFile& file) const {
    GGraphicAttribute::saveGuts(file);
    saveShortPart(file, cap_);
}

void GCap::saveGuts(KitVOStream& stream) const {
    GGraphicAttribute::saveGuts(stream);
    saveShortPart(stream, cap_);
}

bool GCap::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GGraphicAttribute::isKindOf(kindId);
}

bool GCap::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    // The base test comes first and rejects another class, so the cast is reached only when the
    // other object is a cap too.
    return GGraphicAttribute::isEqualTo(other) && cap_ == static_cast<const GCap&>(other).cap_;
}

std::uint16_t GCap::applyToPeripheral(MAttributeVisitor& peripheral) {
    return visitOwn(peripheral, *this, &GPeripheral::visitCap);
}
