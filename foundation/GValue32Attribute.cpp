/*
 * Stores, restores and compares one 32-bit number on top of the attribute part. Saving writes the
 * base part, the version and then the value, and restoring reads them in that same order.
 */
#include "foundation/GValue32Attribute.h"

#include <new>

#include "foundation/StoredValue.h"

GValue32Attribute* GValue32Attribute::newSpecies() const {
    return new (std::nothrow) GValue32Attribute;
}

GValue32Attribute* GValue32Attribute::copy() const {
    return new (std::nothrow) GValue32Attribute(*this);
}

std::uint32_t GValue32Attribute::binaryStoreSize() const {
    // Four bytes of version and four of value, as saveGuts writes them.
    return GAttribute::binaryStoreSize() + 8;
}

template <class In> bool GValue32Attribute::restoreFields(In& in) {
    std::int32_t value;
    // The local keeps the old value in place when the version differs or the input ends early.
    if (!restoreVersion(in) || !stored::getI32(in, value)) {
        return false;
    }
    value_ = value;
    return true;
}

bool GValue32Attribute::restoreGuts(KitBinaryFile& file) {
    return GAttribute::restoreGuts(file) && restoreFields(file);
}

bool GValue32Attribute::restoreGuts(KitVIStream& stream) {
    return GAttribute::restoreGuts(stream) && restoreFields(stream);
}

void GValue32Attribute::saveGuts(KitBinaryFile& file) const {
    GAttribute::saveGuts(file);
    file.writeU32(version());
    file.writeI32(value_);
}

void GValue32Attribute::saveGuts(KitVOStream& stream) const {
    GAttribute::saveGuts(stream);
    stream.putU32(version());
    stream.putI32(value_);
}

bool GValue32Attribute::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GAttribute::isKindOf(kindId);
}

bool GValue32Attribute::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    // The class ids are compared first, since the cast to this class is valid only when they
    // agree.
    return isA() == other.isA() && GAttribute::isEqualTo(other) &&
           static_cast<const GValue32Attribute&>(other).value_ == value_;
}
