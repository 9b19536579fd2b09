/*
 * Keeps associations in the member vector of the composite base and finds them by a linear search
 * over their keys. indexOfKey does the searching for insertion, lookup and removal alike, so all
 * of them agree on what an equal key is. Insertion puts the new association at the end, whatever
 * position the replaced one had.
 */
#include "foundation/MAssociationList.h"

#include <new>

#include "foundation/StoredValue.h"

MAssociationList* MAssociationList::newSpecies() const {
    return new (std::nothrow) MAssociationList;
}

MAssociationList* MAssociationList::copy() const {
    return new (std::nothrow) MAssociationList(*this);
}

std::uint32_t MAssociationList::binaryStoreSize() const {
    return MPersistentComposite::binaryStoreSize() + 4;
}

bool MAssociationList::restoreGuts(KitBinaryFile& file) {
    // Passes over the four bytes that saveGuts adds after the composite part; their value is not
    // compared here.
    return MPersistentComposite::restoreGuts(file) && stored::skipU32(file);
}

bool MAssociationList::restoreGuts(KitVIStream& stream) {
    return MPersistentComposite::restoreGuts(stream) && stored::skipU32(stream);
}

void MAssociationList::saveGuts(KitBinaryFile& file) const {
    MPersistentComposite::saveGuts(file);
    file.writeU32(version());
}

void MAssociationList::saveGuts(KitVOStream& stream) const {
    MPersistentComposite::saveGuts(stream);
    stream.putU32(version());
}

bool MAssociationList::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || MPersistentComposite::isKindOf(kindId);
}

void MAssociationList::insert(MPersistent* object) {
    // The kind test is what makes the static cast below valid.
    if (object != nullptr && object->isKindOf(MPersistentAssociation::kKindId)) {
        insertAssociation(static_cast<MPersistentAssociation*>(object));
    }
}

void MAssociationList::insertAssociation(MPersistentAssociation* association) {
    if (association == nullptr) {
        return;
    }
    // The association with an equal key stays held until the new one is in, so that offering
    // a member again moves it to the end instead of freeing it.
    std::uint16_t index = indexOfKey(association->key());
    GCountedPtr replaced =
        index == GCountedPtrVector::kNoPosition ? GCountedPtr() : members().removeAt(index);
    // Names the base version on purpose: the insert of this class calls insertAssociation and
    // would come straight back here.
    MPersistentComposite::insert(association);
    // When the same association was offered again, the list holds it once more, and deleting it
    // would leave a dangling member.
    if (replaced.get() != association) {
        delete replaced.takeOut();
    }
}

std::uint16_t MAssociationList::indexOfKey(const MPersistent* key) const {
    for (std::uint16_t i = 0; i < members().entries(); ++i) {
        const MPersistent* member = members().at(i);
        // Members of another kind are passed over, so the cast is made on associations only.
        if (member->isKindOf(MPersistentAssociation::kKindId) &&
            static_cast<const MPersistentAssociation*>(member)->hasKey(key)) {
            return i;
        }
    }
    return GCountedPtrVector::kNoPosition;
}

MPersistentAssociation* MAssociationList::findAssociation(const MPersistent* key) const {
    std::uint16_t index = indexOfKey(key);
    return index == GCountedPtrVector::kNoPosition
               ? nullptr
               : static_cast<MPersistentAssociation*>(members().at(index));
}

MPersistent* MAssociationList::findValue(const MPersistent* key) const {
    MPersistentAssociation* association = findAssociation(key);
    // Null can mean a missing key or an association whose value is null; findAssociation tells the
    // two apart.
    return association != nullptr ? association->value() : nullptr;
}

MPersistentAssociation* MAssociationList::removeKey(const MPersistent* key) {
    std::uint16_t index = indexOfKey(key);
    if (index == GCountedPtrVector::kNoPosition) {
        return nullptr;
    }
    // takeOut hands the pointer over before the temporary holder goes away, so the caller receives
    // a live object.
    return static_cast<MPersistentAssociation*>(members().removeAt(index).takeOut());
}

MPersistentAssociation*
MAssociationList::removeMatching(const MPersistentAssociation& association) {
    // Only the key counts: an association with an equal key is removed even if its value differs.
    return removeKey(association.key());
}
