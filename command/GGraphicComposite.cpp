/*
 * Makes an ordered list of members behave as one drawable command. Removal, lookup and collecting
 * go straight to the inner list, while insertion and replacement first run wouldContainItself,
 * which searches nested composites, so that these calls cannot close a cycle. The file and stream
 * overloads share savePart and restorePart, which must keep the same field order.
 */
#include "command/GGraphicComposite.h"

#include <new>

#include "command/CommandMemberList.h"
#include "foundation/RefusedObject.h"
#include "foundation/StoredValue.h"
#include "platform/kit/KitRecursiveStore.h"

GGraphicComposite* GGraphicComposite::newSpecies() const {
    return new (std::nothrow) GGraphicComposite;
}

GGraphicComposite* GGraphicComposite::copy() const {
    return new (std::nothrow) GGraphicComposite(*this);
}

std::uint32_t GGraphicComposite::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    // The 4 is the version word. The list is measured as a member object because savePart writes
    // it as an object of its own, not as bare fields.
    return GGraphicCommand::binaryStoreSize() + 4 + query.member(&members_);
}

// A restore cannot make a composite hold itself: a back-reference to an object still being
// read fails the read.
template <class In> bool GGraphicComposite::restorePart(In& in) {
    // The parts are read in the order they were saved, and the first failure stops the rest. The
    // predicate makes the same kind test as insert, so both ways in admit the same objects.
    return GGraphicCommand::restoreGuts(in) && restoreVersion(in) &&
           restoreMemberList(in, members_, [](const MPersistent& member) {
               return member.isKindOf(GGraphicCommand::kKindId);
           });
}

template <class Out> void GGraphicComposite::savePart(Out& out) const {
    GGraphicCommand::saveGuts(out);
    stored::putU32(out, version());
    kitStore(out, &members_);
}

bool GGraphicComposite::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GGraphicComposite::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GGraphicComposite::saveGuts(KitBinaryFile& file) const {
    savePart(file);
}
void GGraphicComposite::saveGuts(KitVOStream& stream) const {
    savePart(stream);
}

bool GGraphicComposite::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GGraphicCommand::isKindOf(kindId);
}

bool GGraphicComposite::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    // The class ids must match before the static_cast is valid. The lists are compared last, after
    // the cheaper class test and the command comparison.
    return other.isA() == isA() && GCommand::isEqualTo(other) &&
           members_.isEqualTo(static_cast<const GGraphicComposite&>(other).members_);
}

bool GGraphicComposite::wouldContainItself(const MPersistent& object) const {
    // Compares addresses: an equal but separate composite does not count as this one.
    if (&object == this) {
        return true;
    }
    // Anything that is not a graphic composite counts as a leaf, and the search does not look
    // inside it.
    const auto* composite = dynamic_cast<const GGraphicComposite*>(&object);
    if (composite == nullptr) {
        return false;
    }
    const GCountedPtrVector& members = composite->members_.members();
    // The search keeps no record of what it has visited, so it ends only because the nesting has
    // no cycle already.
    for (std::uint16_t i = 0; i < members.entries(); ++i) {
        // Example: A holds B and B holds C. For C.insert(A) the search, run on C, goes from A to B
        // to C, meets C itself and answers true, so the insertion is refused.
        if (wouldContainItself(*members.at(i))) {
            return true;
        }
    }
    return false;
}

void GGraphicComposite::insert(MPersistent* object) {
    // This test comes before the kind test and returns without discardRefused, which could delete
    // the very composite being called or one that holds it.
    if (object != nullptr && wouldContainItself(*object)) {
        return;
    }
    if (object == nullptr || !object->isKindOf(GGraphicCommand::kKindId)) {
        discardRefused(object);
        return;
    }
    members_.insert(object);
}

MPersistent* GGraphicComposite::removeByClassId(std::uint16_t classId) {
    return members_.removeByClassId(classId);
}

MPersistent* GGraphicComposite::removeById(std::int32_t id) {
    return members_.removeById(id);
}

MPersistent* GGraphicComposite::remove(const MPersistent* object) {
    return members_.remove(object);
}

// A replacement is stored as a copy, which shares the members of a path: one that holds this
// composite is refused.
bool GGraphicComposite::replace(const MPersistent* old, const MPersistent* replacement) {
    // The null test must come first, since the next call dereferences the replacement. A refusal
    // answers false and leaves the list untouched; the replacement is not discarded, unlike an
    // object refused by insert.
    return replacement != nullptr && !wouldContainItself(*replacement) &&
           members_.replace(old, replacement);
}

bool GGraphicComposite::replaceByClassId(std::uint16_t classId, const MPersistent* replacement) {
    return replacement != nullptr && !wouldContainItself(*replacement) &&
           members_.replaceByClassId(classId, replacement);
}

bool GGraphicComposite::replaceById(std::int32_t id, const MPersistent* replacement) {
    return replacement != nullptr && !wouldContainItself(*replacement) &&
           members_.replaceById(id, replacement);
}

bool GGraphicComposite::replaceByKind(std::uint16_t kindId, const MPersistent* replacement) {
    // The kind id selects the member to be replaced; it is not a test of the replacement.
    return replacement != nullptr && !wouldContainItself(*replacement) &&
           members_.replaceByKind(kindId, replacement);
}

MPersistent* GGraphicComposite::findEqual(const MPersistent& object) const {
    return members_.findEqual(object);
}

MPersistent* GGraphicComposite::findByClassId(std::uint16_t classId) const {
    return members_.findByClassId(classId);
}

MPersistent* GGraphicComposite::findById(std::int32_t id) const {
    return members_.findById(id);
}

MPersistent* GGraphicComposite::findByKind(std::uint16_t kindId) const {
    return members_.findByKind(kindId);
}

MPersistent* GGraphicComposite::selectByClassId(std::uint16_t classId) const {
    return members_.selectByClassId(classId);
}

MPersistent* GGraphicComposite::selectById(std::int32_t id) const {
    return members_.selectById(id);
}

MPersistent* GGraphicComposite::selectByKind(std::uint16_t kindId) const {
    return members_.selectByKind(kindId);
}

MPersistent* GGraphicComposite::collectById(std::int32_t id, MPersistent* into) const {
    return members_.collectById(id, into);
}

MPersistent* GGraphicComposite::collectByClassId(std::uint16_t classId, MPersistent* into) const {
    return members_.collectByClassId(classId, into);
}

MPersistent* GGraphicComposite::collectByKind(std::uint16_t kindId, MPersistent* into) const {
    return members_.collectByKind(kindId, into);
}

std::unique_ptr<MPersistentIterator> GGraphicComposite::createIterator() const {
    // The iterator can replace members and so needs a composite it may change, hence the
    // const_cast: a caller with a const composite can still alter it through the iterator. The
    // pointer is null when memory runs out.
    return std::unique_ptr<MPersistentIterator>(
        new (std::nothrow) GGraphicCompositeIterator(const_cast<GGraphicComposite&>(*this)));
}

std::int16_t GGraphicComposite::ownData() {
    // Works on the member list alone, and the answer is 1 even when the list is empty.
    ownMemberData(members_);
    return 1;
}

std::uint16_t GGraphicComposite::applyToPeripheral(GPeripheral&) {
    // Applying the container does not reach its members; a caller that wants them visited has to
    // walk them, for instance with the iterator.
    return 0;
}
