/*
 * Copies, compares, stores and dispatches a line join whose own state is a single 16-bit style.
 * The graphic-attribute part goes first in both saving and restoring, and GMiterJoint runs these
 * same methods before handling its limit.
 */
#include "command/GJoint.h"

#include <new>

#include "command/GraphicAttributeParts.h"

GJoint* GJoint::newSpecies() const {
    return new (std::nothrow) GJoint;
}

GJoint* GJoint::copy() const {
    return new (std::nothrow) GJoint(*this);
}

std::uint32_t GJoint::binaryStoreSize() const {
    // Four bytes of version plus two of style; this must change together with saveGuts.
    return GGraphicAttribute::binaryStoreSize() + 6;
}

bool GJoint::restoreGuts(KitBinaryFile& file) {
    return GGraphicAttribute::restoreGuts(file) && restoreShortPart(file, join_);
}

bool GJoint::restoreGuts(KitVIStream& stream) {
    return GGraphicAttribute::restoreGuts(stream) && restoreShortPart(stream, join_);
}

void GJoint::saveGuts(KitBinaryFile& file) const {
    GGraphicAttribute::saveGuts(file);
    saveShortPart(file, join_);
}

void GJoint::saveGuts(KitVOStream& stream) const {
    GGraphicAttribute::saveGuts(stream);
    saveShortPart(stream, join_);
}

bool GJoint::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GGraphicAttribute::isKindOf(kindId);
}

bool GJoint::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    // The base test must stay first, since it establishes the same class before the cast reads the
    // other object's style.
    return GGraphicAttribute::isEqualTo(other) && join_ == static_cast<const GJoint&>(other).join_;
}

std::uint16_t GJoint::applyToPeripheral(MAttributeVisitor& peripheral) {
    return visitOwn(peripheral, *this, &GPeripheral::visitJoint);
}
