/*
 * Holds member commands in an ordered in-memory list and passes the list operations on to it.
 * Additions are filtered by addMember, and the composite's own additions, removals and
 * replacements end in noteChange, so the changed flag follows the list; finds, selects and
 * collects leave it alone. Saving writes the command part, the version and the list, and restoring
 * reads them back in that order. Applying the composite does nothing, so a caller has to walk
 * createIterator to reach the members.
 */
#include "command/GCommandComposite.h"

#include <new>

#include "command/CommandMemberList.h"
#include "foundation/RefusedObject.h"
#include "foundation/StoredValue.h"
#include "platform/kit/KitRecursiveStore.h"

GCommandComposite* GCommandComposite::newSpecies() const {
    // The nothrow form answers null when memory runs out, here and in copy and createIterator, so
    // callers test the result.
    return new (std::nothrow) GCommandComposite;
}

GCommandComposite* GCommandComposite::copy() const {
    return new (std::nothrow) GCommandComposite(*this);
}

std::uint32_t GCommandComposite::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    // The 4 is the version number that savePart writes; a field added there must be counted here
    // too.
    return GCommand::binaryStoreSize() + 4 + query.member(&members_);
}

template <class In> bool GCommandComposite::restorePart(In& in) {
    // The reads stop at the first failure, and what an earlier step has already restored is not
    // rolled back.
    if (!GCommand::restoreGuts(in) || !restoreVersion(in) ||
        !restoreMemberList(in, members_, [](const MPersistent& member) {
            return member.isKindOf(GCommand::kKindId);
        })) {
        return false;
    }
    // The flag is not part of the stored form, so a composite just read counts as unchanged.
    setChanged(0);
    return true;
}

template <class Out> void GCommandComposite::savePart(Out& out) const {
    GCommand::saveGuts(out);
    stored::putU32(out, version());
    kitStore(out, &members_);
}

bool GCommandComposite::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GCommandComposite::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GCommandComposite::saveGuts(KitBinaryFile& file) const {
    savePart(file);
}
void GCommandComposite::saveGuts(KitVOStream& stream) const {
    savePart(stream);
}

bool GCommandComposite::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GCommand::isKindOf(kindId);
}

bool GCommandComposite::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    // The class is compared first, which makes the cast below valid. The command comparison
    // includes the object id: a copy of a composite with id 7 has id 0 and so is not equal to it.
    return other.isA() == isA() && GCommand::isEqualTo(other) &&
           members_.isEqualTo(static_cast<const GCommandComposite&>(other).members_);
}

template <class Add> void GCommandComposite::addMember(MPersistent* object, Add add) {
    // This test comes first because the composite is itself a command: it would pass the kind test
    // and end up holding a counted pointer to itself.
    if (object == this) {
        return;
    }
    if (object == nullptr || !object->isKindOf(GCommand::kKindId)) {
        discardRefused(object);
        return;
    }
    // The add operation answers nothing, so the entry count shows whether it worked: 3 before and
    // 4 after sets the changed flag, 3 and 3 is a refusal and leaves it. The object may be deleted
    // by a refusal, so it is not touched after add.
    std::uint16_t before = members_.entries();
    add(object);
    noteChange(members_.entries() != before);
}

void GCommandComposite::insert(MPersistent* object) {
    addMember(object, [this](MPersistent* command) { members_.insert(command); });
}

void GCommandComposite::prepend(MPersistent* object) {
    addMember(object, [this](MPersistent* command) { members_.prepend(command); });
}

MPersistent* GCommandComposite::removeByClassId(std::uint16_t classId) {
    // noteChange only tests the result, so it serves pointers and booleans alike: null, for no
    // match, leaves the flag as it was.
    return noteChange(members_.removeByClassId(classId));
}

MPersistent* GCommandComposite::removeById(std::int32_t id) {
    return noteChange(members_.removeById(id));
}

MPersistent* GCommandComposite::remove(const MPersistent* object) {
    return noteChange(members_.remove(object));
}

bool GCommandComposite::replace(const MPersistent* old, const MPersistent* replacement) {
    return noteChange(members_.replace(old, replacement));
}

bool GCommandComposite::replaceByClassId(std::uint16_t classId, const MPersistent* replacement) {
    return noteChange(members_.replaceByClassId(classId, replacement));
}

bool GCommandComposite::replaceById(std::int32_t id, const MPersistent* replacement) {
    return noteChange(members_.replaceById(id, replacement));
}

bool GCommandComposite::replaceByKind(std::uint16_t kindId, const MPersistent* replacement) {
    return noteChange(members_.replaceByKind(kindId, replacement));
}

MPersistent* GCommandComposite::findEqual(const MPersistent& object) const {
    return members_.findEqual(object);
}

MPersistent* GCommandComposite::findByClassId(std::uint16_t classId) const {
    return members_.findByClassId(classId);
}

MPersistent* GCommandComposite::findById(std::int32_t id) const {
    return members_.findById(id);
}

MPersistent* GCommandComposite::findByKind(std::uint16_t kindId) const {
    return members_.findByKind(kindId);
}

MPersistent* GCommandComposite::selectByClassId(std::uint16_t classId) const {
    return members_.selectByClassId(classId);
}

MPersistent* GCommandComposite::selectById(std::int32_t id) const {
    return members_.selectById(id);
}

MPersistent* GCommandComposite::selectByKind(std::uint16_t kindId) const {
    return members_.selectByKind(kindId);
}

MPersistent* GCommandComposite::collectById(std::int32_t id, MPersistent* into) const {
    return members_.collectById(id, into);
}

MPersistent* GCommandComposite::collectByClassId(std::uint16_t classId, MPersistent* into) const {
    return members_.collectByClassId(classId, into);
}

MPersistent* GCommandComposite::collectByKind(std::uint16_t kindId, MPersistent* into) const {
    return members_.collectByKind(kindId, into);
}

std::unique_ptr<MPersistentIterator> GCommandComposite::createIterator() const {
    // The cast is needed because the iterator can replace members, even when it came from a const
    // composite. Such a replacement goes straight to the list and does not set the changed flag.
    return std::unique_ptr<MPersistentIterator>(
        new (std::nothrow) GCommandCompositeIterator(const_cast<GCommandComposite&>(*this)));
}

std::int16_t GCommandComposite::ownData() {
    ownMemberData(members_);
    return 0;
}

std::uint16_t GCommandComposite::applyToPeripheral(GPeripheral&) {
    return 0;
}
