// The state set: an attribute composite keyed by its set id that keeps one member per
// (classId, attribute id) pair, and merges another set into itself by sharing the other's
// members and setting the changed flag of what it adopts. For graphic attributes classId is
// the family id, so a dashed pen takes the place of a plain pen of the same attribute id.
//
// Stored form: the attribute composite's, then the set's own version 1.
#pragma once

#include <cstdint>

#include "foundation/GAttributeComposite.h"
#include "foundation/SettingIds.h"

class GState : public GAttributeComposite {
public:
    static constexpr std::uint16_t kClassId = 758;
    static constexpr std::uint16_t kKindId = kClassId;

    explicit GState(std::int32_t setId = 0) : GAttributeComposite(setId) {}
    // Same id; the members shared.
    GState(const GState&) = default;

    GState* newSpecies() const override;
    GState* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;

    // A member of the same classId and attribute id that is equal to the offered attribute
    // keeps its place and the offered one is released (deleted unless someone else holds
    // it); one that differs is replaced in place by the offered one. Otherwise the attribute
    // is appended as by the composite. Null is ignored.
    void insert(MPersistent* object) override;
    // A set of the same class and id: each of its members is shared into this set, merged
    // into a member of class GState with the same key, put in place of a member with the same
    // key that differs, or appended, and flagged changed when adopted. Any other attribute is
    // inserted whole and flagged changed. Null is ignored.
    void mergeFrom(const GAttribute* other) override;

private:
    // Position of the first member with the key of the object, or kNoPosition.
    std::uint16_t indexOfKey(const MPersistent& object) const;
};
