/*
 * Keeps an ordered list of persistent objects and answers for the whole tree below it. Finding,
 * removing and replacing go to shared helpers that work on the member vector, while collecting
 * calls the same method on each member and so descends through nested composites. The select
 * methods are built on the collect methods. Saving and restoring put the base part first, then the
 * version, then the members. The iterator works directly on the composite's own vector, so both
 * see each other's changes at once.
 */
#include "foundation/MPersistentComposite.h"

#include <new>

#include "foundation/MemberWalk.h"
#include "platform/kit/KitRecursiveStore.h"

MPersistentComposite& MPersistentComposite::operator=(const MPersistentComposite& other) {
    // Equality ignores the serial number, so a target that is already equal keeps its own serial
    // number as well as its own member objects.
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
    const KitSizeQuery query(*this);
    // The 4 is the version word of saveGuts; what membersStoreSize counts has to match what
    // storeMembers writes.
    return MPersistent::binaryStoreSize() + 4 + membersStoreSize(query, members_);
}

bool MPersistentComposite::restoreGuts(KitBinaryFile& file) {
    // The order of the operands is the order of the stored parts. A failure in the root part or
    // the version ends the chain before the members are touched.
    return MPersistent::restoreGuts(file) && restoreVersion(file) && restoreMembers(file, members_);
}

bool MPersistentComposite::restoreGuts(KitVIStream& stream) {
    return MPersistent::restoreGuts(stream) && restoreVersion(stream) &&
           restoreMembers(stream, members_);
}

void MPersistentComposite::saveGuts(KitBinaryFile& file) const {
    MPersistent::saveGuts(file);
    file.writeU32(version());
    storeMembers(file, members_);
}

void MPersistentComposite::saveGuts(KitVOStream& stream) const {
    MPersistent::saveGuts(stream);
    stream.putU32(version());
    storeMembers(stream, members_);
}

bool MPersistentComposite::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || MPersistent::isKindOf(kindId);
}

bool MPersistentComposite::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    // The equal entry counts checked here let the loop below index both vectors with one bound.
    if (isA() != other.isA() || objectId() != other.objectId() || entries() != other.entries()) {
        return false;
    }
    const MPersistentComposite* composite = other.asComposite();
    if (composite == nullptr) {
        return false;
    }
    // Members are compared position by position, so A, B is not equal to B, A.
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
    // With 8126 members the object is still appended and makes 8127; the next one is refused.
    if (members_.entries() < kInsertLimit) {
        members_.append(member);
    }
}

void MPersistentComposite::prepend(MPersistent* object) {
    if (object != nullptr) {
        // Every present member moves up one position. Prepending can take the composite past
        // kInsertLimit, after which insert goes on refusing.
        members_.insertAt(0, GCountedPtr(object));
    }
}

MPersistent* MPersistentComposite::removeByClassId(std::uint16_t classId) {
    // The match may sit in a nested composite, so entries() can be unchanged after a successful
    // removal.
    return removeMemberByClassId(members_, classId);
}

MPersistent* MPersistentComposite::removeById(std::int32_t id) {
    return removeMemberById(members_, id);
}

MPersistent* MPersistentComposite::remove(const MPersistent* object) {
    return removeMember(members_, object);
}

bool MPersistentComposite::replace(const MPersistent* old, const MPersistent* replacement) {
    return replaceMember(members_, old, replacement);
}

bool MPersistentComposite::replaceByClassId(std::uint16_t classId, const MPersistent* replacement) {
    return replaceMemberByClassId(members_, classId, replacement);
}

bool MPersistentComposite::replaceById(std::int32_t id, const MPersistent* replacement) {
    return replaceMemberById(members_, id, replacement);
}

bool MPersistentComposite::replaceByKind(std::uint16_t kindId, const MPersistent* replacement) {
    return replaceMemberByKind(members_, kindId, replacement);
}

void MPersistentComposite::clear() {
    // Only this composite's hold is dropped; members that other counted pointers hold live on.
    members_.clear();
}

MPersistent* MPersistentComposite::findEqual(const MPersistent& object) const {
    // The first function tests the member itself, the second searches below it. Both are needed
    // because a composite's own findEqual never tests the composite, so a nested one could
    // otherwise not be found.
    return findFirstMember(
        members_, [&](const MPersistent& m) { return m.isEqualTo(object); },
        [&](const MPersistent& m) { return m.findEqual(object); });
}

MPersistent* MPersistentComposite::findByClassId(std::uint16_t classId) const {
    return findMemberByClassId(members_, classId);
}

MPersistent* MPersistentComposite::findById(std::int32_t id) const {
    return findMemberById(members_, id);
}

MPersistent* MPersistentComposite::findByKind(std::uint16_t kindId) const {
    return findMemberByKind(members_, kindId);
}

MPersistentComposite* MPersistentComposite::selectByClassId(std::uint16_t classId) const {
    // The function fills the result through the recursive collect method, so matches from nested
    // composites end up side by side in one flat composite.
    return selectMembers<MPersistentComposite>(
        [&](MPersistentComposite* into) { collectByClassId(classId, into); });
}

MPersistentComposite* MPersistentComposite::selectById(std::int32_t id) const {
    return selectMembers<MPersistentComposite>(
        [&](MPersistentComposite* into) { collectById(id, into); });
}

MPersistentComposite* MPersistentComposite::selectByKind(std::uint16_t kindId) const {
    return selectMembers<MPersistentComposite>(
        [&](MPersistentComposite* into) { collectByKind(kindId, into); });
}

MPersistent* MPersistentComposite::collectById(std::int32_t id, MPersistent* into) const {
    // Matches arrive depth-first: if all leaves of A, (B, C), D match, the result is A, B, C, D. A
    // nested MPersistentComposite only passes the call on and is not itself added, even when its
    // own id matches. The target must not be the composite being walked, since the loop rereads
    // the count and would meet its own insertions.
    for (std::uint16_t i = 0; i < members_.entries(); ++i) {
        members_.at(i)->collectById(id, into);
    }
    return into;
}

MPersistent* MPersistentComposite::collectByClassId(std::uint16_t classId,
                                                    MPersistent* into) const {
    for (std::uint16_t i = 0; i < members_.entries(); ++i) {
        members_.at(i)->collectByClassId(classId, into);
    }
    return into;
}

MPersistent* MPersistentComposite::collectByKind(std::uint16_t kindId, MPersistent* into) const {
    for (std::uint16_t i = 0; i < members_.entries(); ++i) {
        members_.at(i)->collectByKind(kindId, into);
    }
    return into;
}

std::uint16_t MPersistentComposite::totalEntries() const {
    return totalMemberEntries(members_);
}

std::unique_ptr<MPersistentIterator> MPersistentComposite::createIterator() const {
    // The const_cast is needed because the iterator can replace members, so even a const composite
    // can be changed through it. The iterator refers to the member vector and must not outlive the
    // composite. The result is null when the allocation fails.
    return std::unique_ptr<MPersistentIterator>(
        new (std::nothrow) MPersistentCompositeIterator(const_cast<MPersistentComposite&>(*this)));
}

std::uint16_t MPersistentComposite::apply(MemberFunction function, std::uint32_t userValue) {
    std::uint16_t visited = 0;
    for (std::uint16_t i = 0; i < members_.entries(); ++i, ++visited) {
        // The function receives the slot, not the object, so it can put another object in that
        // place. Its answer is ignored here, unlike in firstThat.
        function(members_.slot(i), userValue);
    }
    return visited;
}

MPersistent* MPersistentComposite::firstThat(MemberFunction function, std::uint32_t userValue) {
    for (std::uint16_t i = 0; i < members_.entries(); ++i) {
        if (function(members_.slot(i), userValue) != 0) {
            // The slot is read again after the call, so if the function exchanged the object, the
            // new one is returned.
            return members_.at(i);
        }
    }
    return nullptr;
}

MPersistent* MPersistentCompositeIterator::current() const {
    // Position -1 means that the walk has not started or has run out.
    return position_ < 0 ? nullptr : members_.at(static_cast<std::uint16_t>(position_));
}

void MPersistentCompositeIterator::replaceCurrent(MPersistent* object) {
    // Without a current position nothing is adopted, and the object stays with the caller.
    if (object != nullptr && position_ >= 0) {
        members_.replaceAt(static_cast<std::uint16_t>(position_), GCountedPtr(object));
    }
}

bool MPersistentCompositeIterator::advance() {
    // The walk starts at -1, so advance() must come before the first current(). With two members
    // the position goes 0, 1, then 2 reaches the count, is set back to -1 and the answer is false;
    // another call would start again at the first member. An empty composite answers false at
    // once.
    ++position_;
    if (position_ >= members_.entries()) {
        position_ = -1;
        return false;
    }
    return true;
}

GCountedSmrtPtr<MPersistent> MPersistentCompositeIterator::currentShared() const {
    const GCountedPtr* slot =
        position_ < 0 ? nullptr : members_.slot(static_cast<std::uint16_t>(position_));
    // The counted pointer keeps the object alive even if its slot is later replaced or removed,
    // which the plain pointer from current() does not.
    return slot != nullptr ? slot->shared() : GCountedSmrtPtr<MPersistent>();
}
