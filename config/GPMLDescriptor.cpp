/*
 * Turns a named record into its stored form and back, and compares two of them. saveFields and
 * restoreFields serve both the file and the stream overloads, so the two targets share one layout;
 * restoring must read in the order in which saving writes.
 */
#include "config/GPMLDescriptor.h"

#include "foundation/StoredValue.h"

#include <new>

GPMLDescriptor* GPMLDescriptor::newSpecies() const {
    return new (std::nothrow) GPMLDescriptor;
}

GPMLDescriptor* GPMLDescriptor::copy() const {
    return new (std::nothrow) GPMLDescriptor(*this);
}

std::uint32_t GPMLDescriptor::binaryStoreSize() const {
    // Must add up to what saveFields writes: 4 bytes of version, 2 of value, and the two string
    // stores.
    return MPersistent::binaryStoreSize() + 4 + kitStringStoreSize(name_) + 2 +
           kitStringStoreSize(text_);
}

template <class In> bool GPMLDescriptor::restoreFields(In& in) {
    if (!MPersistent::restoreGuts(in) || !restoreVersion(in)) {
        return false;
    }
    std::string name;
    std::uint16_t value = 0;
    std::string text;
    // Read into locals first, so that a read failing midway leaves this class's fields as they
    // were.
    if (!stored::getString(in, name) || !stored::getU16(in, value) ||
        !stored::getString(in, text)) {
        return false;
    }
    name_ = std::move(name);
    value_ = value;
    text_ = std::move(text);
    return true;
}

template <class Out> void GPMLDescriptor::saveFields(Out& out) const {
    MPersistent::saveGuts(out);
    stored::putU32(out, version());
    stored::putString(out, name_);
    stored::putU16(out, value_);
    stored::putString(out, text_);
}

bool GPMLDescriptor::restoreGuts(KitBinaryFile& file) {
    return restoreFields(file);
}

bool GPMLDescriptor::restoreGuts(KitVIStream& stream) {
    return restoreFields(stream);
}

void GPMLDescriptor::saveGuts(KitBinaryFile& file) const {
    saveFields(file);
}

void GPMLDescriptor::saveGuts(KitVOStream& stream) const {
    saveFields(stream);
}

bool GPMLDescriptor::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || MPersistent::isKindOf(kindId);
}

bool GPMLDescriptor::isEqualTo(const MPersistent& other) const {
    // The exact class id is compared, not isKindOf; the cast below relies on it.
    if (other.isA() != kClassId || !MPersistent::isEqualTo(other)) {
        return false;
    }
    return name_ == static_cast<const GPMLDescriptor&>(other).name_;
}
