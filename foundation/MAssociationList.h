// A composite of key/value associations with at most one association per key: inserting an
// association removes the one with an equal key, and values are looked up by key. Keys are
// compared in value (isEqualTo); a null key never matches.
//
// Stored form: the composite's, then the list's own version 1.
#pragma once

#include <cstdint>

#include "foundation/MPersistentAssociation.h"
#include "foundation/MPersistentComposite.h"

class MAssociationList : public MPersistentComposite {
public:
    static constexpr std::uint16_t kClassId = 772;
    static constexpr std::uint16_t kKindId = kClassId;

    explicit MAssociationList(std::int32_t objectId = 0) : MPersistentComposite(objectId) {}
    MAssociationList(const MAssociationList&) = default;

    MAssociationList* newSpecies() const override;
    MAssociationList* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;

    // Passes an association to insertAssociation; any other object is ignored and stays with
    // the caller.
    void insert(MPersistent* object) override;
    // Removes (and deletes) the association with an equal key, then appends this one.
    void insertAssociation(MPersistentAssociation* association);

    // The list keeps what these answer; null when no association has an equal key.
    MPersistentAssociation* findAssociation(const MPersistent* key) const;
    MPersistent* findValue(const MPersistent* key) const;
    // The association with an equal key, removed and handed to the caller; else null.
    MPersistentAssociation* removeKey(const MPersistent* key);
    MPersistentAssociation* removeMatching(const MPersistentAssociation& association);

private:
    // The index of the first association whose key equals the given one, else kNoPosition.
    std::uint16_t indexOfKey(const MPersistent* key) const;
};
