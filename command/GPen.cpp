/*
 * Stores, restores, compares and copies pens and hands them to a peripheral as attributes. The
 * file and stream overloads of each pen operation run one shared template, so both carry the same
 * layout. GNoPen runs the whole pen part first and then its own version word, on reading as on
 * writing, so the two sides must be changed together.
 */
#include "command/GPen.h"

#include <new>

#include "command/GraphicAttributeParts.h"
#include "foundation/StoredValue.h"
#include "platform/kit/KitRecursiveStore.h"

GPen::GPen(std::int16_t width, GPaint* paint, std::int32_t attributeId)
    : GGraphicAttribute(attributeId), width_(width), paint_(paint) {}

GPen* GPen::newSpecies() const {
    return new (std::nothrow) GPen;
}

GPen* GPen::copy() const {
    return new (std::nothrow) GPen(*this);
}

std::uint32_t GPen::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    // The 6 bytes are the version (4) and the width (2); the paint adds what the size query finds
    // for it. The sum has to match what savePart writes.
    return GGraphicAttribute::binaryStoreSize() + 6 + query.member(paint_.get());
}

template <class In> bool GPen::restorePart(In& in) {
    // Reads in the order savePart writes and stops at the first failure. Fields read by then keep
    // their new values, so a pen that failed to restore may be half changed.
    return GGraphicAttribute::restoreGuts(in) && restoreVersion(in) && stored::getI16(in, width_) &&
           restoreHeld(in, paint_, true);
}

template <class Out> void GPen::savePart(Out& out) const {
    GGraphicAttribute::saveGuts(out);
    stored::putU32(out, version());
    stored::putI16(out, width_);
    kitStore(out, paint_.get());
}

bool GPen::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GPen::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GPen::saveGuts(KitBinaryFile& file) const {
    savePart(file);
}
void GPen::saveGuts(KitVOStream& stream) const {
    savePart(stream);
}

bool GPen::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GGraphicAttribute::isKindOf(kindId);
}

bool GPen::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    // This has to come before the cast below, which is valid only once the base test has settled
    // that the other object is of the same class.
    if (!GGraphicAttribute::isEqualTo(other)) {
        return false;
    }
    const auto& pen = static_cast<const GPen&>(other);
    return width_ == pen.width_ && bothAbsentOrEqual(paint_.get(), pen.paint_.get());
}

std::uint16_t GPen::applyToPeripheral(MAttributeVisitor& peripheral) {
    return visitOwn(peripheral, *this, &GPeripheral::visitPen);
}

GNoPen* GNoPen::newSpecies() const {
    return new (std::nothrow) GNoPen;
}

GNoPen* GNoPen::copy() const {
    return new (std::nothrow) GNoPen(*this);
}

bool GNoPen::restoreGuts(KitBinaryFile& file) {
    return GPen::restoreGuts(file) && restoreVersion(file);
}

bool GNoPen::restoreGuts(KitVIStream& stream) {
    return GPen::restoreGuts(stream) && restoreVersion(stream);
}

void GNoPen::saveGuts(KitBinaryFile& file) const {
    GPen::saveGuts(file);
    stored::putU32(file, version());
}

void GNoPen::saveGuts(KitVOStream& stream) const {
    GPen::saveGuts(stream);
    stored::putU32(stream, version());
}

bool GNoPen::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GPen::isKindOf(kindId);
}

bool GNoPen::isEqualTo(const MPersistent& other) const {
    // A GNoPen that holds a paint equals itself but no other pen, not even one with an equal
    // paint.
    return this == &other || (GPen::isEqualTo(other) && paint() == nullptr);
}

std::uint16_t GNoPen::applyToPeripheral(MAttributeVisitor& peripheral) {
    return visitOwn(peripheral, *this, &GPeripheral::visitNoPen);
}
