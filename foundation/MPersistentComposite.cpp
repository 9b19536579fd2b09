#include "foundation/MPersistentComposite.h"

#include <new>

#include "platform/kit/KitRecursiveStore.h"

namespace {
// The first member, depth-first, that the test accepts, removed from the composite that holds
// it directly and taken out of its counted pointer.
template <class Test, class Recurse>
MPersistent* removeFirstMember(GCountedPtrVector& members, Test test, Recurse recurse) {
    for (std::uint16_t i = 0; i < members.entries(); ++i) {
        MPersistent& member = *members.at(i);
        if (test(member)) {
            GCountedPtr removed = members.removeAt(i);
            return removed.takeOut();
        }
        if (MPersistent* found = recurse(member)) {
            return found;
        }
    }
    return nullptr;
}

// Puts a deep copy of the replacement in place of the first member, depth-first, that the
// test accepts.
template <class Test, class Recurse>
bool replaceFirstMember(GCountedPtrVector& members, const MPersistent* replacement, Test test,
                        Recurse recurse) {
    if (replacement == nullptr) {
        return false;
    }
    for (std::uint16_t i = 0; i < members.entries(); ++i) {
        MPersistent& member = *members.at(i);
        if (test(member)) {
            MPersistent* copy = replacement->deepCopy();
            return copy != nullptr && members.replaceAt(i, GCountedPtr(copy));
        }
        if (recurse(member)) {
            return true;
        }
    }
    return false;
}

// The first member, depth-first, that the test accepts or in which recurse finds one.
template <class Test, class Recurse>
MPersistent* findFirstMember(const GCountedPtrVector& members, Test test, Recurse recurse) {
    for (std::uint16_t i = 0; i < members.entries(); ++i) {
        MPersistent& member = *members.at(i);
        if (test(member)) {
            return &member;
        }
        if (MPersistent* found = recurse(member)) {
            return found;
        }
    }
    return nullptr;
}

// A new composite filled by collect, or null when it stays empty.
template <class Collect> MPersistentComposite* select(Collect collect) {
    auto* result = new (std::nothrow) MPersistentComposite;
    if (result == nullptr) {
        return nullptr;
    }
    collect(result);
    if (result->entries() == 0) {
        delete result;
        return nullptr;
    }
    return result;
}
} // namespace

MPersistentComposite& MPersistentComposite::operator=(const MPersistentComposite& other) {
    if (this == &other || isEqualTo(other)) {
        return *this;
    }
    MPersistent::operator=(other);
    members_ = other.members_;
    return *this;
}

MPersistentComposite::~MPersistentComposite() = default;

MPersistentComposite* MPersistentComposite::newSpecies() const {
    return new (std::nothrow) MPersistentComposite;
}

MPersistentComposite* MPersistentComposite::copy() const {
    return new (std::nothrow) MPersistentComposite(*this);
}

std::uint32_t MPersistentComposite::binaryStoreSize() const {
    std::uint32_t size = MPersistent::binaryStoreSize() + 4 + 2;
    for (std::uint16_t i = 0; i < members_.entries(); ++i) {
        size += kitRecursiveStoreSize(members_.at(i));
    }
    return size;
}

// After the root part and the version: release the members, read the count, then append
// that many members. The first member that cannot be read ends the restore with the members
// read so far; the stream is failed then.
template <class In> bool MPersistentComposite::restoreMembers(In& in, std::uint16_t count) {
    members_.clear();
    for (std::uint16_t i = 0; i < count; ++i) {
        MPersistent* member = restorePersistent(in);
        if (in.failed()) {
            return false;
        }
        if (member == nullptr) {
            continue; // a stored nil object: members are never null
        }
        if (!members_.append(GCountedPtr(member))) {
            in.setFailed();
            return false;
        }
    }
    return true;
}

bool MPersistentComposite::restoreGuts(KitBinaryFile& file) {
    std::uint16_t count;
    return MPersistent::restoreGuts(file) && restoreVersion(file) && file.readU16(count) &&
           restoreMembers(file, count);
}

bool MPersistentComposite::restoreGuts(KitVIStream& stream) {
    std::uint16_t count;
    return MPersistent::restoreGuts(stream) && restoreVersion(stream) && stream.getU16(count) &&
           restoreMembers(stream, count);
}

void MPersistentComposite::saveGuts(KitBinaryFile& file) const {
    MPersistent::saveGuts(file);
    file.writeU32(version());
    file.writeU16(members_.entries());
    for (std::uint16_t i = 0; i < members_.entries(); ++i) {
        kitStore(file, members_.at(i));
    }
}

void MPersistentComposite::saveGuts(KitVOStream& stream) const {
    MPersistent::saveGuts(stream);
    stream.putU32(version());
    stream.putU16(members_.entries());
    for (std::uint16_t i = 0; i < members_.entries(); ++i) {
        kitStore(stream, members_.at(i));
    }
}

bool MPersistentComposite::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || MPersistent::isKindOf(kindId);
}

bool MPersistentComposite::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    if (isA() != other.isA() || objectId() != other.objectId() || entries() != other.entries()) {
        return false;
    }
    const MPersistentComposite* composite = other.asComposite();
    if (composite == nullptr) {
        return false;
    }
    for (std::uint16_t i = 0; i < entries(); ++i) {
        if (members_.at(i)->differs(*composite->members_.at(i))) {
            return false;
        }
    }
    return true;
}

void MPersistentComposite::insert(MPersistent* object) {
    if (object == nullptr) {
        return;
    }
    // Dropping this pointer again, when the object is refused at the limit, deletes an object
    // that nobody else holds and leaves a held one to its holders.
    GCountedPtr member(object);
    if (members_.entries() < kInsertLimit) {
        members_.append(member);
    }
}

void MPersistentComposite::prepend(MPersistent* object) {
    if (object != nullptr) {
        members_.insertAt(0, GCountedPtr(object));
    }
}

MPersistent* MPersistentComposite::removeByClassId(std::uint16_t classId) {
    return removeFirstMember(
        members_, [&](const MPersistent& m) { return m.isA() == classId; },
        [&](MPersistent& m) { return m.removeByClassId(classId); });
}

MPersistent* MPersistentComposite::removeById(std::int32_t id) {
    return removeFirstMember(
        members_, [&](const MPersistent& m) { return m.objectId() == id; },
        [&](MPersistent& m) { return m.removeById(id); });
}

MPersistent* MPersistentComposite::remove(const MPersistent* object) {
    if (object == nullptr) {
        return nullptr;
    }
    return removeFirstMember(
        members_, [&](const MPersistent& m) { return &m == object; },
        [&](MPersistent& m) { return m.remove(object); });
}

bool MPersistentComposite::replace(const MPersistent* old, const MPersistent* replacement) {
    if (old == nullptr) {
        return false;
    }
    return replaceFirstMember(
        members_, replacement, [&](const MPersistent& m) { return &m == old; },
        [&](MPersistent& m) { return m.replace(old, replacement); });
}

bool MPersistentComposite::replaceByClassId(std::uint16_t classId,
                                            const MPersistent* replacement) {
    return replaceFirstMember(
        members_, replacement, [&](const MPersistent& m) { return m.isA() == classId; },
        [&](MPersistent& m) { return m.replaceByClassId(classId, replacement); });
}

bool MPersistentComposite::replaceById(std::int32_t id, const MPersistent* replacement) {
    return replaceFirstMember(
        members_, replacement, [&](const MPersistent& m) { return m.objectId() == id; },
        [&](MPersistent& m) { return m.replaceById(id, replacement); });
}

bool MPersistentComposite::replaceByKind(std::uint16_t kindId, const MPersistent* replacement) {
    return replaceFirstMember(
        members_, replacement, [&](const MPersistent& m) { return m.isKindOf(kindId); },
        [&](MPersistent& m) { return m.replaceByKind(kindId, replacement); });
}

void MPersistentComposite::clear() { members_.clear(); }

MPersistent* MPersistentComposite::findEqual(const MPersistent& object) const {
    return findFirstMember(
        members_, [&](const MPersistent& m) { return m.isEqualTo(object); },
        [&](const MPersistent& m) { return m.findEqual(object); });
}

MPersistent* MPersistentComposite::findByClassId(std::uint16_t classId) const {
    return findFirstMember(
        members_, [&](const MPersistent& m) { return m.isA() == classId; },
        [&](const MPersistent& m) { return m.findByClassId(classId); });
}

MPersistent* MPersistentComposite::findById(std::int32_t id) const {
    return findFirstMember(
        members_, [&](const MPersistent& m) { return m.objectId() == id; },
        [&](const MPersistent& m) { return m.findById(id); });
}

MPersistent* MPersistentComposite::findByKind(std::uint16_t kindId) const {
    return findFirstMember(
        members_, [&](const MPersistent& m) { return m.isKindOf(kindId); },
        [&](const MPersistent& m) { return m.findByKind(kindId); });
}

MPersistentComposite* MPersistentComposite::selectByClassId(std::uint16_t classId) const {
    return select([&](MPersistentComposite* into) { collectByClassId(classId, into); });
}

MPersistentComposite* MPersistentComposite::selectById(std::int32_t id) const {
    return select([&](MPersistentComposite* into) { collectById(id, into); });
}

MPersistentComposite* MPersistentComposite::selectByKind(std::uint16_t kindId) const {
    return select([&](MPersistentComposite* into) { collectByKind(kindId, into); });
}

MPersistentComposite* MPersistentComposite::collectById(std::int32_t id,
                                                        MPersistentComposite* into) const {
    for (std::uint16_t i = 0; i < members_.entries(); ++i) {
        members_.at(i)->collectById(id, into);
    }
    return into;
}

MPersistentComposite* MPersistentComposite::collectByClassId(std::uint16_t classId,
                                                             MPersistentComposite* into) const {
    for (std::uint16_t i = 0; i < members_.entries(); ++i) {
        members_.at(i)->collectByClassId(classId, into);
    }
    return into;
}

MPersistentComposite* MPersistentComposite::collectByKind(std::uint16_t kindId,
                                                          MPersistentComposite* into) const {
    for (std::uint16_t i = 0; i < members_.entries(); ++i) {
        members_.at(i)->collectByKind(kindId, into);
    }
    return into;
}

std::uint16_t MPersistentComposite::totalEntries() const {
    std::uint16_t total = 1;
    for (std::uint16_t i = 0; i < members_.entries(); ++i) {
        total = static_cast<std::uint16_t>(total + members_.at(i)->totalEntries());
    }
    return total;
}

std::unique_ptr<MPersistentIterator> MPersistentComposite::createIterator() const {
    return std::unique_ptr<MPersistentIterator>(new (std::nothrow) MPersistentCompositeIterator(
        const_cast<MPersistentComposite&>(*this)));
}

std::uint16_t MPersistentComposite::apply(MemberFunction function, std::uint32_t userValue) {
    std::uint16_t visited = 0;
    for (std::uint16_t i = 0; i < members_.entries(); ++i, ++visited) {
        function(members_.slot(i), userValue);
    }
    return visited;
}

MPersistent* MPersistentComposite::firstThat(MemberFunction function, std::uint32_t userValue) {
    for (std::uint16_t i = 0; i < members_.entries(); ++i) {
        if (function(members_.slot(i), userValue) != 0) {
            return members_.at(i);
        }
    }
    return nullptr;
}

MPersistent* MPersistentCompositeIterator::current() const {
    return position_ < 0 ? nullptr
                         : composite_.members().at(static_cast<std::uint16_t>(position_));
}

void MPersistentCompositeIterator::replaceCurrent(MPersistent* object) {
    if (object != nullptr && position_ >= 0) {
        composite_.members().replaceAt(static_cast<std::uint16_t>(position_), GCountedPtr(object));
    }
}

bool MPersistentCompositeIterator::advance() {
    ++position_;
    if (position_ >= composite_.members().entries()) {
        position_ = -1;
        return false;
    }
    return true;
}

GCountedSmrtPtr<MPersistent> MPersistentCompositeIterator::currentShared() const {
    const GCountedPtr* slot =
        position_ < 0 ? nullptr : composite_.members().slot(static_cast<std::uint16_t>(position_));
    return slot != nullptr ? slot->shared() : GCountedSmrtPtr<MPersistent>();
}
