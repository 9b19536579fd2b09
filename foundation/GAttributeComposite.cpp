/*
 * Keeps an ordered list of counted attribute pointers and runs storing, searching, collecting and
 * visiting over it. Most edits and lookups go to the shared member-walk helpers, while insert
 * decides what may enter: attributes only. The select methods make a new composite and fill it
 * through the collect methods, which descend into composite members and pass leaves to the
 * target's insert. Members are shared, not cloned, by selection, so a change to one shows in each
 * composite that holds it.
 */
#include "foundation/GAttributeComposite.h"

#include <new>

#include "foundation/MemberWalk.h"
#include "foundation/RefusedObject.h"
#include "foundation/StoredValue.h"
#include "platform/kit/KitRecursiveStore.h"

GAttributeComposite* GAttributeComposite::newSpecies() const {
    return new (std::nothrow) GAttributeComposite;
}

GAttributeComposite* GAttributeComposite::copy() const {
    return new (std::nothrow) GAttributeComposite(*this);
}

// The 4 is this class's version word; the count and the members are left to membersStoreSize, as
// storeMembers writes them. The query is set up for this object before its members are measured.
std::uint32_t GAttributeComposite::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    return GAttribute::binaryStoreSize() + 4 + membersStoreSize(query, members_);
}

template <class In> bool GAttributeComposite::restoreFields(In& in) {
    return restoreVersion(in) && restoreMembers(in, members_);
}

bool GAttributeComposite::restoreGuts(KitBinaryFile& file) {
    return GAttribute::restoreGuts(file) && restoreFields(file);
}

bool GAttributeComposite::restoreGuts(KitVIStream& stream) {
    return GAttribute::restoreGuts(stream) && restoreFields(stream);
}

void GAttributeComposite::saveGuts(KitBinaryFile& file) const {
    GAttribute::saveGuts(file);
    file.writeU32(version());
    storeMembers(file, members_);
}

void GAttributeComposite::saveGuts(KitVOStream& stream) const {
    GAttribute::saveGuts(stream);
    stream.putU32(version());
    storeMembers(stream, members_);
}

bool GAttributeComposite::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GAttribute::isKindOf(kindId);
}

bool GAttributeComposite::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    // kindCast also accepts derived kinds, so isA is compared as well to demand the exact same
    // class. The changed flags of the two composites play no part.
    const auto* composite = kindCast<GAttributeComposite>(&other);
    if (composite == nullptr || isA() != other.isA() || objectId() != other.objectId() ||
        entries() != composite->entries()) {
        return false;
    }
    // Members are compared by position, so A, B is not equal to B, A. The count test above is what
    // keeps the index valid in the other list.
    for (std::uint16_t i = 0; i < entries(); ++i) {
        if (members_.at(i)->differs(*composite->members_.at(i))) {
            return false;
        }
    }
    return true;
}

void GAttributeComposite::insert(MPersistent* object) {
    if (object == nullptr) {
        return;
    }
    // A refused object may be deleted here, so the caller must not use the pointer again after
    // passing in something that is not an attribute.
    if (!object->isKindOf(GAttribute::kKindId)) {
        discardRefused(object);
        return;
    }
    members_.append(GCountedPtr(object));
}

MPersistent* GAttributeComposite::removeByClassId(std::uint16_t classId) {
    return removeMemberByClassId(members_, classId);
}

MPersistent* GAttributeComposite::removeById(std::int32_t id) {
    return removeMemberById(members_, id);
}

MPersistent* GAttributeComposite::remove(const MPersistent* object) {
    return removeMember(members_, object);
}

bool GAttributeComposite::replace(const MPersistent* old, const MPersistent* replacement) {
    return replaceMember(members_, old, replacement);
}

bool GAttributeComposite::replaceByClassId(std::uint16_t classId, const MPersistent* replacement) {
    return replaceMemberByClassId(members_, classId, replacement);
}

bool GAttributeComposite::replaceById(std::int32_t id, const MPersistent* replacement) {
    return replaceMemberById(members_, id, replacement);
}

bool GAttributeComposite::replaceByKind(std::uint16_t kindId, const MPersistent* replacement) {
    return replaceMemberByKind(members_, kindId, replacement);
}

void GAttributeComposite::clear() {
    members_.clear();
}

// The first test compares addresses, so an equal but separate direct member does not match by
// itself; the second passes the search on to the member.
MPersistent* GAttributeComposite::findEqual(const MPersistent& object) const {
    return findFirstMember(
        members_, [&](const MPersistent& m) { return &m == &object; },
        [&](const MPersistent& m) { return m.findEqual(object); });
}

MPersistent* GAttributeComposite::findByClassId(std::uint16_t classId) const {
    return findMemberByClassId(members_, classId);
}

MPersistent* GAttributeComposite::findById(std::int32_t id) const {
    return findMemberById(members_, id);
}

MPersistent* GAttributeComposite::findByKind(std::uint16_t kindId) const {
    return findMemberByKind(members_, kindId);
}

GAttributeComposite* GAttributeComposite::selectByClassId(std::uint16_t classId) const {
    return selectMembers<GAttributeComposite>(
        [&](GAttributeComposite* into) { collectByClassId(classId, into); });
}

GAttributeComposite* GAttributeComposite::selectById(std::int32_t id) const {
    return selectMembers<GAttributeComposite>(
        [&](GAttributeComposite* into) { collectById(id, into); });
}

GAttributeComposite* GAttributeComposite::selectByKind(std::uint16_t kindId) const {
    return selectMembers<GAttributeComposite>(
        [&](GAttributeComposite* into) { collectByKind(kindId, into); });
}

// Composite members pass the request on; a leaf is collected when it matches and is an
// attribute (a restored tree may hold other objects, which stay where they are).
template <class Test, class Recurse>
void GAttributeComposite::collectLeaves(MPersistent* into, Test test, Recurse recurse) const {
    if (into == nullptr) {
        return;
    }
    // The count is taken before the loop so that collecting into this same composite ends: three
    // matching leaves become six members, and the new ones are not visited.
    std::uint16_t count = members_.entries();
    for (std::uint16_t i = 0; i < count; ++i) {
        MPersistent& member = *members_.at(i);
        if (member.isComposite()) {
            recurse(member);
        } else if (test(member) && member.isKindOf(GAttribute::kKindId)) {
            into->insert(&member);
        }
    }
}

MPersistent* GAttributeComposite::collectById(std::int32_t id, MPersistent* into) const {
    // A composite member gets the same target, so matches arrive in tree order. The composite
    // itself is never tested, even when its own id matches.
    collectLeaves(
        into, [&](const MPersistent& m) { return m.objectId() == id; },
        [&](const MPersistent& m) { m.collectById(id, into); });
    return into;
}

MPersistent* GAttributeComposite::collectByClassId(std::uint16_t classId, MPersistent* into) const {
    collectLeaves(
        into, [&](const MPersistent& m) { return m.isA() == classId; },
        [&](const MPersistent& m) { m.collectByClassId(classId, into); });
    return into;
}

MPersistent* GAttributeComposite::collectByKind(std::uint16_t kindId, MPersistent* into) const {
    collectLeaves(
        into, [&](const MPersistent& m) { return m.isKindOf(kindId); },
        [&](const MPersistent& m) { m.collectByKind(kindId, into); });
    return into;
}

std::uint16_t GAttributeComposite::totalEntries() const {
    return totalMemberEntries(members_);
}

// The iterator takes a modifiable composite, hence the cast. The pointer is empty when memory runs
// out.
std::unique_ptr<MPersistentIterator> GAttributeComposite::createIterator() const {
    return std::unique_ptr<MPersistentIterator>(
        new (std::nothrow) GAttributeCompositeIterator(const_cast<GAttributeComposite&>(*this)));
}

std::uint16_t GAttributeComposite::applyToPeripheral(MAttributeVisitor& peripheral) {
    std::uint16_t result = 0;
    // The member is held while it is visited, in case the peripheral changes this composite.
    for (std::uint16_t i = 0; i < members_.entries(); ++i) {
        GCountedSmrtPtr<MPersistent> member = members_.slot(i)->shared();
        auto* attribute = kindCast<GAttribute>(member.get());
        // The flag of a nested composite decides for its whole subtree: when it is 0, changed
        // members below it are not handed on.
        if (attribute != nullptr && attribute->isChanged()) {
            std::uint16_t status = attribute->applyToPeripheral(peripheral);
            // A failure does not stop the walk, and a later 0 does not erase it: statuses 0, 5, 0,
            // 7, 0 answer 7.
            if (status != 0) {
                result = status;
            }
        }
    }
    // Only this composite's own flag is cleared here; the loop leaves the members' flags to their
    // own visits.
    setChangedFlag(0);
    return result;
}

void GAttributeComposite::mergeFrom(const GAttribute* other) {
    if (other == nullptr) {
        return;
    }
    const auto* composite = kindCast<GAttributeComposite>(other);
    if (composite == nullptr || other->classId() != classId() || other->objectId() != objectId()) {
        // insert ignores null, so a copy that could not be made simply adds nothing.
        insert(other->copy());
        return;
    }
    // Fixing the count lets a composite merge with itself: two members become four instead of
    // growing without end. Nothing is replaced, so where ids repeat a lookup still finds the
    // earlier member first.
    std::uint16_t count = composite->members_.entries();
    for (std::uint16_t i = 0; i < count; ++i) {
        insert(composite->members_.at(i)->copy());
    }
}

// Members are shared between copies of a composite, so setting their flags here also shows in the
// other copies; the composite's own flag is separate in each. Members that are not attributes are
// passed over.
void GAttributeComposite::setAllChanged(std::uint16_t flag) {
    setChangedFlag(flag);
    for (std::uint16_t i = 0; i < members_.entries(); ++i) {
        if (auto* attribute = kindCast<GAttribute>(members_.at(i))) {
            attribute->setChangedFlag(flag);
        }
    }
}

void GAttributeComposite::markAllChanged() {
    setAllChanged(1);
}

void GAttributeComposite::clearAllChanged() {
    setAllChanged(0);
}

// The function's answer is ignored, so it cannot end the walk early. The count is read again at
// each step, so members it appends are visited and counted too.
std::uint16_t GAttributeComposite::forEach(MemberFunction function, void* userData) {
    std::uint16_t visited = 0;
    for (; visited < members_.entries(); ++visited) {
        function(*members_.slot(visited), userData);
    }
    return visited;
}

// The function type takes a modifiable pointer, hence the cast in a const method. Only direct
// members are tried, and the walk stops at the first non-zero answer.
MPersistent* GAttributeComposite::findIf(MemberFunction function, void* userData) const {
    for (std::uint16_t i = 0; i < members_.entries(); ++i) {
        if (function(const_cast<GCountedPtr&>(*members_.slot(i)), userData) != 0) {
            return members_.at(i);
        }
    }
    return nullptr;
}
