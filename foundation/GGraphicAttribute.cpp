/*
 * Adds one 32-bit version word behind the attribute part in both stored forms, and extends the
 * base class's kind and equality tests.
 */
#include "foundation/GGraphicAttribute.h"

std::uint32_t GGraphicAttribute::binaryStoreSize() const {
    // The 4 bytes are the version word that saveGuts() appends; both must change together.
    return GAttribute::binaryStoreSize() + 4;
}

bool GGraphicAttribute::restoreGuts(KitBinaryFile& file) {
    return GAttribute::restoreGuts(file) && restoreVersion(file);
}

bool GGraphicAttribute::restoreGuts(KitVIStream& stream) {
    return GAttribute::restoreGuts(stream) && restoreVersion(stream);
}

void GGraphicAttribute::saveGuts(KitBinaryFile& file) const {
    GAttribute::saveGuts(file);
    file.writeU32(version());
}

void GGraphicAttribute::saveGuts(KitVOStream& stream) const {
    GAttribute::saveGuts(stream);
    stream.putU32(version());
}

bool GGraphicAttribute::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GAttribute::isKindOf(kindId);
}

bool GGraphicAttribute::isEqualTo(const MPersistent& other) const {
    // Comparing the class ids first keeps different subclasses with equal attribute ids unequal.
    return this == &other || (isA() == other.isA() && GAttribute::isEqualTo(other));
}
