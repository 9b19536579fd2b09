// A tree node of attributes: settings trees, job and page attribute sets and graphics states.
// Members are held in order through counted pointers (copies share them) and there is no
// member limit. Lookups go depth-first in pre-order: a member is tested before its own
// members, an earlier member's whole subtree before a later member, and the composite never
// tests itself; the first match wins and ids may repeat.
//
// Stored form after the attribute part: version 1, the 16-bit member count, then each member
// through the recursive store.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/GAttribute.h"
#include "foundation/GCountedPtrVector.h"
#include "foundation/MPersistentComposite.h"
#include "foundation/MPersistentIterator.h"

class GAttributeComposite : public GAttribute {
public:
    static constexpr std::uint16_t kClassId = 757;
    static constexpr std::uint16_t kKindId = kClassId;

    // A member function of forEach and findIf: the member's counted pointer and the user data.
    using MemberFunction = int (*)(GCountedPtr& member, void* userData);

    GAttributeComposite() = default;
    explicit GAttributeComposite(std::int32_t attributeId) : GAttribute(attributeId) {}
    // Same id, serial and flag; the members shared.
    GAttributeComposite(const GAttributeComposite&) = default;
    GAttributeComposite& operator=(const GAttributeComposite&) = default;

    GAttributeComposite* newSpecies() const override;
    GAttributeComposite* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // Same class, id and member count, and the members pairwise equal in value.
    bool isEqualTo(const MPersistent& other) const override;

    // Appends an attribute (adopted); any other object is refused and deleted when nothing
    // else holds it. Null is ignored. prepend and the shared operations do nothing: the
    // object stays with the caller.
    void insert(MPersistent* object) override;
    MPersistent* removeByClassId(std::uint16_t classId) override;
    MPersistent* removeById(std::int32_t id) override;
    MPersistent* remove(const MPersistent* object) override;
    bool replace(const MPersistent* old, const MPersistent* replacement) override;
    bool replaceByClassId(std::uint16_t classId, const MPersistent* replacement) override;
    bool replaceById(std::int32_t id, const MPersistent* replacement) override;
    bool replaceByKind(std::uint16_t kindId, const MPersistent* replacement) override;
    void clear() override;

    // A direct member matches by address, a member's members by value.
    MPersistent* findEqual(const MPersistent& object) const override;
    MPersistent* findByClassId(std::uint16_t classId) const override;
    MPersistent* findById(std::int32_t id) const override;
    MPersistent* findByKind(std::uint16_t kindId) const override;
    // A new composite (id 0) sharing every matching leaf attribute, or null when none matches.
    GAttributeComposite* selectByClassId(std::uint16_t classId) const override;
    GAttributeComposite* selectById(std::int32_t id) const override;
    GAttributeComposite* selectByKind(std::uint16_t kindId) const override;
    // Inserts every matching leaf attribute below this node into the target; returns it.
    MPersistent* collectById(std::int32_t id, MPersistent* into) const override;
    MPersistent* collectByClassId(std::uint16_t classId, MPersistent* into) const override;
    MPersistent* collectByKind(std::uint16_t kindId, MPersistent* into) const override;

    bool isComposite() const override { return true; }
    std::uint16_t entries() const override { return members_.entries(); }
    std::uint16_t totalEntries() const override;
    std::unique_ptr<MPersistentIterator> createIterator() const override;

    // Hands on the members whose changed flag is set, in order; answers the last non-zero
    // status (0 when all succeeded) and clears this composite's own flag.
    std::uint16_t applyToPeripheral(MAttributeVisitor& peripheral) override;
    // Another class or id: a copy of the other is appended. The same class and id: a copy of
    // each member the other holds at the start is appended.
    void mergeFrom(const GAttribute* other) override;

    // The changed flag of this composite and of its direct members (one level only).
    virtual void markAllChanged();
    virtual void clearAllChanged();
    // Calls the function for each member in order; answers the number of members.
    virtual std::uint16_t forEach(MemberFunction function, void* userData);
    // The first member for which the function answers non-zero, else null.
    virtual MPersistent* findIf(MemberFunction function, void* userData) const;

    const GCountedPtrVector& members() const { return members_; }
    GCountedPtrVector& members() { return members_; }

private:
    template <class In> bool restoreFields(In& in);
    template <class Test, class Recurse>
    void collectLeaves(MPersistent* into, Test test, Recurse recurse) const;
    void setAllChanged(std::uint16_t flag);

    GCountedPtrVector members_;
};

// Walks an attribute composite's direct members. It reads the member count at every step, so
// members appended while iterating are visited too.
class GAttributeCompositeIterator : public MPersistentCompositeIterator {
public:
    explicit GAttributeCompositeIterator(GAttributeComposite& composite)
        : MPersistentCompositeIterator(composite.members()) {}
};
