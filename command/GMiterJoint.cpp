/*
 * Extends the plain joint with a miter limit. Restoring, saving and comparing each run the joint's
 * part first and then deal with the limit, so a failure in the joint's part ends a restore before
 * the limit is read.
 */
#include <new>

#include "command/GJoint.h"
#include "command/GraphicAttributeParts.h"

GMiterJoint::GMiterJoint(float miterLimit, std::int32_t attributeId)
    : GJoint(kNoJoin, attributeId), miterLimit_(miterLimit) {
    // The joint's constructor turns style 0 into 3, so a miter passed there would be lost; the
    // setter stores 0 unchanged.
    GJoint::setJoin(0);
}

GMiterJoint* GMiterJoint::newSpecies() const {
    return new (std::nothrow) GMiterJoint;
}

GMiterJoint* GMiterJoint::copy() const {
    return new (std::nothrow) GMiterJoint(*this);
}

namespace {
// The limit is assigned only after the version matches and the value is read. A failure leaves the
// old limit, although the joint's part has already been read by then.
template <class In> bool restoreLimit(In& in, float& limit) {
    float read = 0.0f;
    std::uint32_t version = 0;
    if (!stored::getU32(in, version) || version != MPersistent::version() ||
        !stored::getFloat(in, read)) {
        return false;
    }
    limit = read;
    return true;
}
} // namespace

bool GMiterJoint::restoreGuts(KitBinaryFile& file) {
    return GJoint::restoreGuts(file) && restoreLimit(file, miterLimit_);
}

bool GMiterJoint::restoreGuts(KitVIStream& stream) {
    return GJoint::restoreGuts(stream) && restoreLimit(stream, miterLimit_);
}

void GMiterJoint::saveGuts(KitBinaryFile& file) const {
    GJoint::saveGuts(file);
    stored::putU32(file, version());
    stored::putFloat(file, miterLimit_);
}

void GMiterJoint::saveGuts(KitVOStream& stream) const {
    GJoint::saveGuts(stream);
    stored::putU32(stream, version());
    stored::putFloat(stream, miterLimit_);
}

bool GMiterJoint::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GJoint::isKindOf(kindId);
}

bool GMiterJoint::isEqualTo(const MPersistent& other) const {
    // The joint's test guards the cast. Limits are compared exactly, with no tolerance.
    return this == &other || (GJoint::isEqualTo(other) &&
                              miterLimit_ == static_cast<const GMiterJoint&>(other).miterLimit_);
}

std::uint16_t GMiterJoint::applyToPeripheral(MAttributeVisitor& peripheral) {
    return visitOwn(peripheral, *this, &GPeripheral::visitMiterJoint);
}
