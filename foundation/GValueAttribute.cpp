/*
 * Stores, restores and compares one signed 16-bit number on top of the attribute part, and passes
 * the attribute to a visitor. The two save and two restore overloads must keep one order: base
 * part, version, value.
 */
#include "foundation/GValueAttribute.h"

#include <new>

#include "foundation/StoredValue.h"

GValueAttribute* GValueAttribute::newSpecies() const {
    return new (std::nothrow) GValueAttribute;
}

GValueAttribute* GValueAttribute::copy() const {
    return new (std::nothrow) GValueAttribute(*this);
}

std::uint32_t GValueAttribute::binaryStoreSize() const {
    // Four bytes of version and two of value, as saveGuts writes them.
    return GAttribute::binaryStoreSize() + 6;
}

template <class In> bool GValueAttribute::restoreFields(In& in) {
    std::int16_t value;
    // A wrong version or a short input answers false before the held value is touched.
    if (!restoreVersion(in) || !stored::getI16(in, value)) {
        return false;
    }
    value_ = value;
    return true;
}

bool GValueAttribute::restoreGuts(KitBinaryFile& file) {
    return GAttribute::restoreGuts(file) && restoreFields(file);
}

bool GValueAttribute::restoreGuts(KitVIStream& stream) {
    return GAttribute::restoreGuts(stream) && restoreFields(stream);
}

void GValueAttribute::saveGuts(KitBinaryFile& file) const {
    GAttribute::saveGuts(file);
    file.writeU32(version());
    file.writeI16(value_);
}

void GValueAttribute::saveGuts(KitVOStream& stream) const {
    GAttribute::saveGuts(stream);
    stream.putU32(version());
    stream.putI16(value_);
}

bool GValueAttribute::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GAttribute::isKindOf(kindId);
}

bool GValueAttribute::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    // The short circuit matters: the cast is reached only after the class ids have proved equal.
    return isA() == other.isA() && GAttribute::isEqualTo(other) &&
           static_cast<const GValueAttribute&>(other).value_ == value_;
}

std::uint16_t GValueAttribute::applyToPeripheral(MAttributeVisitor& peripheral) {
    return peripheral.visitValueAttribute(*this);
}
