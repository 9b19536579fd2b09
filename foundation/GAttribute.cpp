/*
 * Stores, restores and merges the changed flag that attributes add to the persistent root, always
 * after the root's own part.
 */
#include "foundation/GAttribute.h"

#include "foundation/StoredValue.h"

// The 6 bytes are the 32-bit version and the 16-bit flag, and must match what saveGuts writes.
std::uint32_t GAttribute::binaryStoreSize() const {
    return MPersistent::binaryStoreSize() + 6;
}

template <class In> bool GAttribute::restoreFlag(In& in) {
    // Read into a local first, so a failed read leaves the present flag alone.
    std::uint16_t flag;
    if (!restoreVersion(in) || !stored::getU16(in, flag)) {
        return false;
    }
    changed_ = flag;
    return true;
}

bool GAttribute::restoreGuts(KitBinaryFile& file) {
    return MPersistent::restoreGuts(file) && restoreFlag(file);
}

bool GAttribute::restoreGuts(KitVIStream& stream) {
    return MPersistent::restoreGuts(stream) && restoreFlag(stream);
}

void GAttribute::saveGuts(KitBinaryFile& file) const {
    MPersistent::saveGuts(file);
    file.writeU32(version());
    file.writeU16(changed_);
}

void GAttribute::saveGuts(KitVOStream& stream) const {
    MPersistent::saveGuts(stream);
    stream.putU32(version());
    stream.putU16(changed_);
}

bool GAttribute::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || MPersistent::isKindOf(kindId);
}

// Equal values return early, so then not even the flag is taken over.
void GAttribute::mergeFrom(const GAttribute* other) {
    if (other == nullptr || !differs(*other)) {
        return;
    }
    changed_ = other->changed_;
    setObjectId(other->objectId());
    setSerialNumber(other->serialNumber());
}
