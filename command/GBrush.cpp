/*
 * Implements the painted brush and its empty variant as storable, comparable, visitable
 * attributes. The file and stream overloads share one template for each direction, so both forms
 * keep the same layout. GNoBrush wraps the complete brush record and appends its own version, so
 * its reads and writes must call GBrush first.
 */
#include "command/GBrush.h"

#include <new>

#include "command/GraphicAttributeParts.h"
#include "foundation/StoredValue.h"
#include "platform/kit/KitRecursiveStore.h"

GBrush::GBrush(GPaint* paint, std::int32_t attributeId)
    : GGraphicAttribute(attributeId), paint_(paint) {}

GBrush* GBrush::newSpecies() const {
    return new (std::nothrow) GBrush;
}

GBrush* GBrush::copy() const {
    return new (std::nothrow) GBrush(*this);
}

// Must agree with savePart: the base part, 4 bytes for the version, then whatever the paint
// reference takes.
std::uint32_t GBrush::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    return GGraphicAttribute::binaryStoreSize() + 4 + query.member(paint_.get());
}

// Reads in the order savePart writes and stops at the first failure; parts read before it are not
// rolled back.
template <class In> bool GBrush::restorePart(In& in) {
    return GGraphicAttribute::restoreGuts(in) && restoreVersion(in) &&
           restoreHeld(in, paint_, true);
}

template <class Out> void GBrush::savePart(Out& out) const {
    GGraphicAttribute::saveGuts(out);
    stored::putU32(out, version());
    kitStore(out, paint_.get());
}

bool GBrush::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GBrush::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GBrush::saveGuts(KitBinaryFile& file) const {
    savePart(file);
}
void GBrush::saveGuts(KitVOStream& stream) const {
    savePart(stream);
}

bool GBrush::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GGraphicAttribute::isKindOf(kindId);
}

bool GBrush::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    if (!GGraphicAttribute::isEqualTo(other)) {
        return false;
    }
    // The cast relies on the base comparison above having established that both are the same
    // class.
    return bothAbsentOrEqual(paint_.get(), static_cast<const GBrush&>(other).paint_.get());
}

std::uint16_t GBrush::applyToPeripheral(MAttributeVisitor& peripheral) {
    return visitOwn(peripheral, *this, &GPeripheral::visitBrush);
}

GNoBrush* GNoBrush::newSpecies() const {
    return new (std::nothrow) GNoBrush;
}

GNoBrush* GNoBrush::copy() const {
    return new (std::nothrow) GNoBrush(*this);
}

bool GNoBrush::restoreGuts(KitBinaryFile& file) {
    return GBrush::restoreGuts(file) && restoreVersion(file);
}

bool GNoBrush::restoreGuts(KitVIStream& stream) {
    return GBrush::restoreGuts(stream) && restoreVersion(stream);
}

void GNoBrush::saveGuts(KitBinaryFile& file) const {
    GBrush::saveGuts(file);
    stored::putU32(file, version());
}

void GNoBrush::saveGuts(KitVOStream& stream) const {
    GBrush::saveGuts(stream);
    stored::putU32(stream, version());
}

bool GNoBrush::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GBrush::isKindOf(kindId);
}

// Goes past GBrush's comparison, so a paint set on either object does not affect equality.
bool GNoBrush::isEqualTo(const MPersistent& other) const {
    return GGraphicAttribute::isEqualTo(other);
}

std::uint16_t GNoBrush::applyToPeripheral(MAttributeVisitor& peripheral) {
    return visitOwn(peripheral, *this, &GPeripheral::visitNoBrush);
}
