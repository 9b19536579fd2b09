/*
 * Adds keyed insertion and merging to the attribute composite. Both insert and mergeFrom find a
 * member through indexOfKey and then append, keep or replace in place, so members already present
 * hold their positions. mergeFrom falls back to insert when the other attribute is not a set of
 * the same class and id. The stored form ends with this set's version, which restoring reads after
 * the composite part.
 */
#include "command/GState.h"

#include <new>

#include "foundation/RefusedObject.h"
#include "foundation/StoredValue.h"

GState* GState::newSpecies() const {
    return new (std::nothrow) GState;
}

GState* GState::copy() const {
    return new (std::nothrow) GState(*this);
}

std::uint32_t GState::binaryStoreSize() const {
    // The 4 is the 32-bit version that saveGuts writes after the composite part.
    return GAttributeComposite::binaryStoreSize() + 4;
}

bool GState::restoreGuts(KitBinaryFile& file) {
    return GAttributeComposite::restoreGuts(file) && restoreVersion(file);
}

bool GState::restoreGuts(KitVIStream& stream) {
    return GAttributeComposite::restoreGuts(stream) && restoreVersion(stream);
}

void GState::saveGuts(KitBinaryFile& file) const {
    GAttributeComposite::saveGuts(file);
    stored::putU32(file, version());
}

void GState::saveGuts(KitVOStream& stream) const {
    GAttributeComposite::saveGuts(stream);
    stored::putU32(stream, version());
}

bool GState::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GAttributeComposite::isKindOf(kindId);
}

std::uint16_t GState::indexOfKey(const MPersistent& object) const {
    const GCountedPtrVector& list = members();
    const std::uint16_t classId = object.classId();
    const std::int32_t objectId = object.objectId();
    for (std::uint16_t i = 0; i < list.entries(); ++i) {
        const MPersistent* member = list.at(i);
        // Both halves of the key must match: with members (758, 1) and (758, 2), an object keyed
        // (758, 2) gives position 1.
        if (member->objectId() == objectId && member->classId() == classId) {
            return i;
        }
    }
    return GCountedPtrVector::kNoPosition;
}

void GState::insert(MPersistent* object) {
    // Null and objects that are not attributes have no place in the key lookup, so the composite
    // decides about them.
    if (object == nullptr || !object->isKindOf(GAttribute::kKindId)) {
        GAttributeComposite::insert(object);
        return;
    }
    std::uint16_t index = indexOfKey(*object);
    if (index == GCountedPtrVector::kNoPosition) {
        GAttributeComposite::insert(object);
    } else if (members().at(index)->isEqual(object)) {
        discardRefused(object); // never the member itself: the set still holds that
    } else {
        members().replaceAt(index, GCountedPtr(object));
    }
}

void GState::mergeFrom(const GAttribute* other) {
    if (other == nullptr) {
        return;
    }
    // The other set is shared, not copied: its members (and, when it lands whole, the set
    // itself) become members of this one.
    auto* source = const_cast<GAttribute*>(other);
    const auto* sourceSet = kindCast<GAttributeComposite>(other);
    if (sourceSet == nullptr || other->classId() != classId() || other->objectId() != objectId()) {
        GCountedSmrtPtr<MPersistent> keep(source); // alive while this set decides
        // Flagged before the insert, because insert may refuse the object and release it.
        source->setChangedFlag(1);
        insert(source);
        return;
    }
    std::uint16_t count = sourceSet->entries();
    for (std::uint16_t i = 0; i < count; ++i) {
        // The counted copy keeps the member alive while the lists change, and appending it shares
        // the object.
        GCountedPtr member = *sourceSet->members().slot(i);
        auto* attribute = kindCast<GAttribute>(member.get());
        if (attribute == nullptr) {
            continue; // a restored tree can hold other objects; they are not state
        }
        std::uint16_t index = indexOfKey(*attribute);
        if (index == GCountedPtrVector::kNoPosition) {
            members().append(member);
            attribute->setChangedFlag(1);
            continue;
        }
        MPersistent* found = members().at(index);
        auto* foundSet = found->isA() == kClassId ? kindCast<GState>(found) : nullptr;
        if (foundSet != nullptr) {
            // The nested set is merged in place rather than replaced, so it keeps its position and
            // its members that the other set lacks.
            foundSet->mergeFrom(attribute);
        } else if (!found->isEqual(attribute)) {
            // Reached only when the two differ; an equal member stays and neither flag is touched.
            members().replaceAt(index, member);
            attribute->setChangedFlag(1);
        }
    }
}
