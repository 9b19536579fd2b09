/*
 * Holds a key and a value and carries out copying, comparing, storing and restoring by passing
 * each operation on to those two objects. Saving writes the base part, then the version, key and
 * value; restoring reads them in that same order and stops at the first part that fails. The size
 * calculation follows the same layout, so the three have to change together.
 */
#include "foundation/MPersistentAssociation.h"

#include <new>

#include "foundation/StoredValue.h"
#include "platform/kit/KitRecursiveStore.h"

namespace {
// The virtual copy() is used, not deepCopy(), so a composite held as key or value becomes a new
// composite that still shares its members with the source.
GCountedSmrtPtr<MPersistent> copyOf(const GCountedSmrtPtr<MPersistent>& object) {
    return GCountedSmrtPtr<MPersistent>(object.isNull() ? nullptr : object->copy());
}

// Null equals null; otherwise both are there and equal in value.
bool sameValue(const MPersistent* a, const MPersistent* b) {
    // If either side is null the pointers themselves are compared: null with null gives true, null
    // with an object gives false. Only two real objects reach differs().
    return a == nullptr || b == nullptr ? a == b : !a->differs(*b);
}
} // namespace

MPersistentAssociation::MPersistentAssociation(MPersistent* key, MPersistent* value,
                                               std::int32_t objectId)
    : MPersistent(objectId), key_(key), value_(value) {}

// The base is default-constructed, not copied. So the copy of an association with object id 5 has
// id 0 and does not compare equal to its source.
MPersistentAssociation::MPersistentAssociation(const MPersistentAssociation& other)
    : MPersistent(), key_(copyOf(other.key_)), value_(copyOf(other.value_)) {}

MPersistentAssociation& MPersistentAssociation::operator=(const MPersistentAssociation& other) {
    // Without this test, self-assignment would swap both objects for copies and could delete ones
    // that callers still reach through key() or value().
    if (this != &other) {
        key_ = copyOf(other.key_);
        value_ = copyOf(other.value_);
    }
    return *this;
}

MPersistentAssociation* MPersistentAssociation::newSpecies() const {
    return new (std::nothrow) MPersistentAssociation;
}

MPersistentAssociation* MPersistentAssociation::copy() const {
    return new (std::nothrow) MPersistentAssociation(*this);
}

std::uint32_t MPersistentAssociation::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    // The 4 is the version word written by saveFields.
    return MPersistent::binaryStoreSize() + 4 + query.member(key_.get()) +
           query.member(value_.get());
}

template <class Out> void MPersistentAssociation::saveFields(Out& out) const {
    stored::putU32(out, version());
    kitStore(out, key_.get());
    kitStore(out, value_.get());
}

// Each object read is held at once, so that a failure later in the stream frees it with the
// association.
template <class In> bool MPersistentAssociation::restoreFields(In& in) {
    if (!restoreVersion(in)) {
        return false;
    }
    // Key and value are replaced one after the other, so a failure while reading the key leaves
    // the previous value in place.
    key_.reset();
    key_.reset(restorePersistent(in));
    if (in.failed()) {
        return false;
    }
    value_.reset();
    value_.reset(restorePersistent(in));
    return !in.failed();
}

bool MPersistentAssociation::restoreGuts(KitBinaryFile& file) {
    return MPersistent::restoreGuts(file) && restoreFields(file);
}

bool MPersistentAssociation::restoreGuts(KitVIStream& stream) {
    return MPersistent::restoreGuts(stream) && restoreFields(stream);
}

void MPersistentAssociation::saveGuts(KitBinaryFile& file) const {
    MPersistent::saveGuts(file);
    saveFields(file);
}

void MPersistentAssociation::saveGuts(KitVOStream& stream) const {
    MPersistent::saveGuts(stream);
    saveFields(stream);
}

bool MPersistentAssociation::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || MPersistent::isKindOf(kindId);
}

bool MPersistentAssociation::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    // Equal class ids are what make the static_cast below valid.
    if (isA() != other.isA() || !MPersistent::isEqualTo(other)) {
        return false;
    }
    const auto& association = static_cast<const MPersistentAssociation&>(other);
    return sameValue(value(), association.value()) && sameValue(key(), association.key());
}

bool MPersistentAssociation::hasKey(const MPersistent* key) const {
    return key != nullptr && key_.get() != nullptr && key_->isEqualTo(*key);
}
