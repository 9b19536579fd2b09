/*
 * Embeds a display string in an attribute and carries it through storing, restoring, copying and
 * comparison. Storing writes the GAttribute part, this class's own version and then the nested
 * string; restoring takes the same steps and stops at the first failure. The two saveGuts
 * overloads each spell out this layout, so a change has to be made in both and in binaryStoreSize.
 */
#include "foundation/GDisplayStringAttribute.h"

#include <new>

#include "platform/kit/KitRecursiveStore.h"

GDisplayStringAttribute* GDisplayStringAttribute::newSpecies() const {
    return new (std::nothrow) GDisplayStringAttribute;
}

GDisplayStringAttribute* GDisplayStringAttribute::copy() const {
    return new (std::nothrow) GDisplayStringAttribute(*this);
}

std::uint32_t GDisplayStringAttribute::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    return GAttribute::binaryStoreSize() + 4 + query.member(&displayString_);
}

// Read into a copy first, so that a failure inside leaves the embedded string as it was.
template <class In> bool GDisplayStringAttribute::restoreFields(In& in) {
    GDisplayString read(displayString_);
    // This version is the attribute's own; the nested display string carries a second one among
    // its fields. If the version is turned down, the nested object is not read.
    if (!restoreVersion(in) || !kitRestoreInto(in, read)) {
        return false;
    }
    displayString_ = read;
    return true;
}

bool GDisplayStringAttribute::restoreGuts(KitBinaryFile& file) {
    return GAttribute::restoreGuts(file) && restoreFields(file);
}

bool GDisplayStringAttribute::restoreGuts(KitVIStream& stream) {
    return GAttribute::restoreGuts(stream) && restoreFields(stream);
}

void GDisplayStringAttribute::saveGuts(KitBinaryFile& file) const {
    GAttribute::saveGuts(file);
    file.writeU32(version());
    kitStore(file, &displayString_);
}

void GDisplayStringAttribute::saveGuts(KitVOStream& stream) const {
    GAttribute::saveGuts(stream);
    stream.putU32(version());
    kitStore(stream, &displayString_);
}

bool GDisplayStringAttribute::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GAttribute::isKindOf(kindId);
}

bool GDisplayStringAttribute::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    // The class check comes first because the cast is valid only for the same class.
    return isA() == other.isA() && GAttribute::isEqualTo(other) &&
           static_cast<const GDisplayStringAttribute&>(other).displayString_.isEqualTo(
               displayString_);
}
