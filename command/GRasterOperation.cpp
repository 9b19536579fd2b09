/*
 * Stores, compares and dispatches a raster operation, a 16-bit code that is read together with its
 * kind. Saving and restoring run the base part first and then the shared short-part helpers, so
 * both stream types use one layout.
 */
#include "command/GRasterOperation.h"

#include <new>

#include "command/GraphicAttributeParts.h"

GRasterOperation* GRasterOperation::newSpecies() const {
    return new (std::nothrow) GRasterOperation;
}

GRasterOperation* GRasterOperation::copy() const {
    return new (std::nothrow) GRasterOperation(*this);
}

std::uint32_t GRasterOperation::binaryStoreSize() const {
    // The 8 bytes are the version (4), the code (2) and the kind (2).
    return GGraphicAttribute::binaryStoreSize() + 8;
}

bool GRasterOperation::restoreGuts(KitBinaryFile& file) {
    return GGraphicAttribute::restoreGuts(file) && restoreShortPart(file, rop_, ropKind_);
}

bool GRasterOperation::restoreGuts(KitVIStream& stream) {
    return GGraphicAttribute::restoreGuts(stream) && restoreShortPart(stream, rop_, ropKind_);
}

void GRasterOperation::saveGuts(KitBinaryFile& file) const {
    GGraphicAttribute::saveGuts(file);
    saveShortPart(file, rop_, ropKind_);
}

void GRasterOperation::saveGuts(KitVOStream& stream) const {
    GGraphicAttribute::saveGuts(stream);
    saveShortPart(stream, rop_, ropKind_);
}

bool GRasterOperation::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GGraphicAttribute::isKindOf(kindId);
}

bool GRasterOperation::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    if (other.isA() != isA()) {
        return false;
    }
    // The class check above makes this cast valid. The code counts even when the kind is not set,
    // so codes 0 and 5 differ under kind 2.
    const auto& operation = static_cast<const GRasterOperation&>(other);
    return rop_ == operation.rop_ && ropKind_ == operation.ropKind_;
}

std::uint16_t GRasterOperation::applyToPeripheral(MAttributeVisitor& peripheral) {
    return visitOwn(peripheral, *this, &GPeripheral::visitRasterOperation);
}
