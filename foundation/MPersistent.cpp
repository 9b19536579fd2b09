/*
 * Gives persistent objects an id and a serial number, stores and restores both, and supplies the
 * leaf behaviour of the composite interface. The container calls here change nothing, while the
 * finders, selectors and collectors test the object itself, so leaves and composites can be used
 * through one pointer type. deepCopy and clearSerialNumbers walk down through the members with an
 * iterator. Serial numbers come from one counter shared by the whole process. restorePersistent
 * turns what the kit restores into this base type or refuses it.
 */
#include "foundation/MPersistent.h"

#include "foundation/MPersistentComposite.h"
#include "platform/kit/KitRecursiveStore.h"

#include <typeinfo>

namespace {
// The next number to give out; 0 stands for a counter that has to start at 1.
std::uint32_t serialCounterValue = 0;

// The finders' match: this object, shared or plain, when the test holds.
GCountedSmrtPtr<MPersistent> sharedIf(bool match, const MPersistent* object) {
    // The finders are const but answer an object that the caller may change, hence the cast.
    return match ? GCountedSmrtPtr<MPersistent>(const_cast<MPersistent*>(object))
                 : GCountedSmrtPtr<MPersistent>();
}

MPersistent* selfIf(bool match, const MPersistent* object) {
    return match ? const_cast<MPersistent*>(object) : nullptr;
}
} // namespace

std::uint32_t MPersistent::drawSerial() {
    // Serial 0 is never drawn, because restoreGuts treats a stored 0 as no number. The first draw
    // gives 1 and leaves 2; after 4294967295 the counter wraps to 0 and the next draw gives 1
    // again.
    if (serialCounterValue == 0) {
        serialCounterValue = 1;
    }
    return serialCounterValue++;
}

std::uint32_t MPersistent::serialCounter() {
    return serialCounterValue;
}

void MPersistent::setSerialCounter(std::uint32_t value) {
    serialCounterValue = value;
}

MPersistent::MPersistent() : serial_(drawSerial()) {}

MPersistent::MPersistent(std::int32_t objectId) : objectId_(objectId), serial_(drawSerial()) {}

// A copy takes over the serial number and draws none, so several live objects can carry the same
// one.
MPersistent::MPersistent(const MPersistent& other)
    : KitCollectable(other), objectId_(other.objectId_), serial_(other.serial_) {}

MPersistent& MPersistent::operator=(const MPersistent& other) {
    if (this != &other) {
        objectId_ = other.objectId_;
        serial_ = other.serial_;
    }
    return *this;
}

MPersistent::~MPersistent() = default;

std::uint32_t MPersistent::binaryStoreSize() const {
    // Version, object id and serial number, four bytes each.
    return KitCollectable::binaryStoreSize() + 12;
}

bool MPersistent::isEqual(const KitCollectable* other) const {
    if (other == nullptr || isA() != other->isA()) {
        return false;
    }
    // An object of this very class is persistent without a search of its type.
    const auto* persistent = typeid(*other) == typeid(*this)
                                 ? static_cast<const MPersistent*>(other)
                                 : dynamic_cast<const MPersistent*>(other);
    // The pointer is null when the other object has the same class id but does not derive from
    // MPersistent.
    return persistent != nullptr && isEqualTo(*persistent);
}

// Accepts the exact version only; any other number fails the restore just as a short read does.
bool MPersistent::restoreVersion(KitBinaryFile& file) {
    std::uint32_t v;
    return file.readU32(v) && v == version();
}

bool MPersistent::restoreVersion(KitVIStream& stream) {
    std::uint32_t v;
    return stream.getU32(v) && v == version();
}

bool MPersistent::restoreGuts(KitBinaryFile& file) {
    std::int32_t id;
    std::uint32_t serial;
    if (!KitCollectable::restoreGuts(file) || !restoreVersion(file) || !file.readI32(id)) {
        return false;
    }
    // The id is set before the serial number is read, so after a false answer the object may
    // already carry the new id.
    objectId_ = id;
    if (!file.readU32(serial)) {
        return false;
    }
    // A stored 0 leaves the number that the object already has, normally the one its constructor
    // drew.
    if (serial != 0) {
        serial_ = serial;
    }
    return true;
}

bool MPersistent::restoreGuts(KitVIStream& stream) {
    std::uint32_t id;
    std::uint32_t serial;
    if (!KitCollectable::restoreGuts(stream) || !restoreVersion(stream) || !stream.getU32(id)) {
        return false;
    }
    // The stream carries the id without a sign, and the cast brings negative ids back: -1 travels
    // as 4294967295.
    objectId_ = static_cast<std::int32_t>(id);
    if (!stream.getU32(serial)) {
        return false;
    }
    if (serial != 0) {
        serial_ = serial;
    }
    return true;
}

void MPersistent::saveGuts(KitBinaryFile& file) const {
    KitCollectable::saveGuts(file);
    file.writeU32(version());
    file.writeI32(objectId_);
    file.writeU32(serial_);
}

void MPersistent::saveGuts(KitVOStream& stream) const {
    KitCollectable::saveGuts(stream);
    stream.putU32(version());
    stream.putU32(static_cast<std::uint32_t>(objectId_));
    stream.putU32(serial_);
}

// The end of the chain: each derived class tests its own kind and then asks its base, until the
// question arrives here.
bool MPersistent::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId;
}

// Compares ids only. The serial number is left out, and derived classes add their class id and
// value tests.
bool MPersistent::isEqualTo(const MPersistent& other) const {
    return objectId_ == other.objectId_;
}

// A leaf has no members, so from here to clear an offered object is neither kept nor deleted, and
// the answers are null, false or an empty pointer.
void MPersistent::insert(MPersistent*) {}
void MPersistent::prepend(MPersistent*) {}
MPersistent* MPersistent::removeByClassId(std::uint16_t) {
    return nullptr;
}
MPersistent* MPersistent::removeById(std::int32_t) {
    return nullptr;
}
MPersistent* MPersistent::remove(const MPersistent*) {
    return nullptr;
}
bool MPersistent::replace(const MPersistent*, const MPersistent*) {
    return false;
}
bool MPersistent::replaceByClassId(std::uint16_t, const MPersistent*) {
    return false;
}
bool MPersistent::replaceById(std::int32_t, const MPersistent*) {
    return false;
}
bool MPersistent::replaceByKind(std::uint16_t, const MPersistent*) {
    return false;
}
void MPersistent::insertShared(const GCountedSmrtPtr<MPersistent>&) {}
void MPersistent::prependShared(const GCountedSmrtPtr<MPersistent>&) {}
GCountedSmrtPtr<MPersistent> MPersistent::removeSharedByClassId(std::uint16_t) {
    return {};
}
GCountedSmrtPtr<MPersistent> MPersistent::removeSharedById(std::int32_t) {
    return {};
}
GCountedSmrtPtr<MPersistent> MPersistent::removeShared(const MPersistent*) {
    return {};
}
bool MPersistent::replaceSharedByClassId(std::uint16_t, const GCountedSmrtPtr<MPersistent>&) {
    return false;
}
bool MPersistent::replaceSharedById(std::int32_t, const GCountedSmrtPtr<MPersistent>&) {
    return false;
}
void MPersistent::clear() {}

// isEqualTo is virtual, so the comparison is the one of the object's own class, not just the id
// test above.
MPersistent* MPersistent::findEqual(const MPersistent& object) const {
    return selfIf(isEqualTo(object), this);
}

MPersistent* MPersistent::findByClassId(std::uint16_t classId) const {
    return selfIf(isA() == classId, this);
}

MPersistent* MPersistent::findById(std::int32_t id) const {
    return selfIf(objectId_ == id, this);
}

MPersistent* MPersistent::findByKind(std::uint16_t kindId) const {
    return selfIf(isKindOf(kindId), this);
}

namespace {
// A new composite holding the object, or null when it does not match.
MPersistentComposite* selectSelf(bool match, const MPersistent* object) {
    // Null also comes back when memory runs out, so a caller cannot tell that from no match.
    if (!match) {
        return nullptr;
    }
    auto* result = new (std::nothrow) MPersistentComposite;
    if (result != nullptr) {
        // The object itself goes in, not a copy, so a change made through the composite shows in
        // the original.
        result->insert(const_cast<MPersistent*>(object));
    }
    return result;
}

MPersistent* collectSelf(bool match, const MPersistent* object, MPersistent* into) {
    // The target comes back whether or not anything was added; a null target is allowed and stays
    // null.
    if (match && into != nullptr) {
        into->insert(const_cast<MPersistent*>(object));
    }
    return into;
}
} // namespace

MPersistent* MPersistent::selectByClassId(std::uint16_t classId) const {
    return selectSelf(isA() == classId, this);
}

MPersistent* MPersistent::selectById(std::int32_t id) const {
    return selectSelf(objectId_ == id, this);
}

MPersistent* MPersistent::selectByKind(std::uint16_t kindId) const {
    return selectSelf(isKindOf(kindId), this);
}

MPersistent* MPersistent::collectById(std::int32_t id, MPersistent* into) const {
    return collectSelf(objectId_ == id, this, into);
}

MPersistent* MPersistent::collectByClassId(std::uint16_t classId, MPersistent* into) const {
    return collectSelf(isA() == classId, this, into);
}

MPersistent* MPersistent::collectByKind(std::uint16_t kindId, MPersistent* into) const {
    return collectSelf(isKindOf(kindId), this, into);
}

GCountedSmrtPtr<MPersistent> MPersistent::findEqualShared(const MPersistent& object) const {
    return sharedIf(isEqualTo(object), this);
}

GCountedSmrtPtr<MPersistent> MPersistent::findByClassIdShared(std::uint16_t classId) const {
    return sharedIf(isA() == classId, this);
}

GCountedSmrtPtr<MPersistent> MPersistent::findByIdShared(std::int32_t id) const {
    return sharedIf(objectId_ == id, this);
}

MPersistentComposite* MPersistent::asComposite() {
    return nullptr;
}

std::uint16_t MPersistent::entries() const {
    // A leaf counts as one entry, itself.
    return 1;
}

std::uint16_t MPersistent::totalEntries() const {
    return 1;
}

std::unique_ptr<MPersistentIterator> MPersistent::createIterator() const {
    // Can answer null when memory runs out, which is why both walks below test the iterator.
    return std::unique_ptr<MPersistentIterator>(new (std::nothrow) MPersistentNullIterator);
}

MPersistent* MPersistent::deepCopy() const {
    // A leaf is copied by its own copy(). A composite is rebuilt from an empty object of its class
    // and deep copies of its members, so nested composites are copied at every level.
    if (!isComposite()) {
        return copy();
    }
    MPersistent* result = newSpecies();
    std::unique_ptr<MPersistentIterator> members = createIterator();
    if (result == nullptr || members == nullptr) {
        // Either of the two may be the missing one; deleting a null result does nothing.
        delete result;
        return nullptr;
    }
    // Only the object id is carried over; the serial number stays as newSpecies set it.
    result->setObjectId(objectId_);
    while (members->advance()) {
        MPersistent* member = members->current();
        if (member != nullptr) {
            // Held while it is offered: a copy that the new object refuses without deleting it
            // (an association list ignores what is not an association) is freed here.
            GCountedSmrtPtr<MPersistent> copy(member->deepCopy());
            result->insert(copy.get());
        }
    }
    return result;
}

// Sets the number to 0 here and in all members below. Since restoreGuts ignores a stored 0, an
// object saved after this call keeps its own fresh number when it is restored.
void MPersistent::clearSerialNumbers() {
    serial_ = 0;
    if (!isComposite()) {
        return;
    }
    std::unique_ptr<MPersistentIterator> members = createIterator();
    while (members != nullptr && members->advance()) {
        if (MPersistent* member = members->current()) {
            member->clearSerialNumbers();
        }
    }
}

namespace {
template <class In> MPersistent* restoreAny(In& in, bool* created, KitHolding holding) {
    bool isNew = false;
    KitCollectable* object = kitRestore(in, &isNew, holding);
    // Reported before the type test, so it can be true while the result is null; callers have to
    // test the pointer as well.
    if (created != nullptr) {
        *created = isNew;
    }
    auto* persistent = dynamic_cast<MPersistent*>(object);
    // The input held an object of a type outside this hierarchy. It is deleted only if this read
    // made it, since an older one may be in use elsewhere, and the input is marked as failed. A
    // null object is passed on without that mark.
    if (object != nullptr && persistent == nullptr) {
        if (isNew) {
            delete object;
        }
        in.setFailed();
    }
    return persistent;
}
} // namespace

MPersistent* restorePersistent(KitBinaryFile& file, bool* created, KitHolding holding) {
    return restoreAny(file, created, holding);
}

MPersistent* restorePersistent(KitVIStream& stream, bool* created, KitHolding holding) {
    return restoreAny(stream, created, holding);
}
