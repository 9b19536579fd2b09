// The general ordered composite: members held by counted pointers in insertion order, never
// null. Copies, assignment and select results share members. Finders, removals and
// replacements walk the members depth-first: a member is tested, then asked to search its own
// members; the composite itself is never tested.
// Stored form: the root part, version 1, the 16-bit member count, then each member through the
// recursive store.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/GCountedPtrVector.h"
#include "foundation/MPersistent.h"
#include "foundation/MPersistentIterator.h"

class MPersistentComposite : public MPersistent {
public:
    static constexpr std::uint16_t kClassId = 752;
    static constexpr std::uint16_t kKindId = kClassId;
    // insert adds no more members beyond this many.
    static constexpr std::uint16_t kInsertLimit = 8127;

    using MemberFunction = int (*)(GCountedPtr* member, std::uint32_t userValue);

    MPersistentComposite() = default;
    explicit MPersistentComposite(std::int32_t objectId) : MPersistent(objectId) {}
    MPersistentComposite(const MPersistentComposite& other) = default;
    // Nothing at all when the two are already equal in value (isEqualTo).
    MPersistentComposite& operator=(const MPersistentComposite& other);
    ~MPersistentComposite() override;

    MPersistentComposite* newSpecies() const override;
    MPersistentComposite* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;

    bool isKindOf(std::uint16_t kindId) const override;
    bool isEqualTo(const MPersistent& other) const override;

    // Appends; a null object is ignored. At the limit the object is not added: it is deleted
    // when no counted pointer holds it, else left to its holders.
    void insert(MPersistent* object) override;
    // Puts the object first, without the limit; a null object is ignored.
    void prepend(MPersistent* object) override;
    MPersistent* removeByClassId(std::uint16_t classId) override;
    MPersistent* removeById(std::int32_t id) override;
    MPersistent* remove(const MPersistent* object) override;
    bool replace(const MPersistent* old, const MPersistent* replacement) override;
    bool replaceByClassId(std::uint16_t classId, const MPersistent* replacement) override;
    bool replaceById(std::int32_t id, const MPersistent* replacement) override;
    bool replaceByKind(std::uint16_t kindId, const MPersistent* replacement) override;
    void clear() override;

    MPersistent* findEqual(const MPersistent& object) const override;
    MPersistent* findByClassId(std::uint16_t classId) const override;
    MPersistent* findById(std::int32_t id) const override;
    MPersistent* findByKind(std::uint16_t kindId) const override;
    MPersistentComposite* selectByClassId(std::uint16_t classId) const override;
    MPersistentComposite* selectById(std::int32_t id) const override;
    MPersistentComposite* selectByKind(std::uint16_t kindId) const override;
    MPersistent* collectById(std::int32_t id, MPersistent* into) const override;
    MPersistent* collectByClassId(std::uint16_t classId, MPersistent* into) const override;
    MPersistent* collectByKind(std::uint16_t kindId, MPersistent* into) const override;

    MPersistentComposite* asComposite() override { return this; }
    std::uint16_t entries() const override { return members_.entries(); }
    std::uint16_t totalEntries() const override;
    std::unique_ptr<MPersistentIterator> createIterator() const override;

    // Calls the function for each member in order; returns the number visited.
    std::uint16_t apply(MemberFunction function, std::uint32_t userValue);
    // The first member for which the function answers non-zero, else null.
    MPersistent* firstThat(MemberFunction function, std::uint32_t userValue);

    const GCountedPtrVector& members() const { return members_; }
    GCountedPtrVector& members() { return members_; }
    std::uint32_t capacity() const { return members_.capacity(); }

private:
    GCountedPtrVector members_;
};

// Walks a composite's direct members; not valid across changes made by other means.
class MPersistentCompositeIterator : public MPersistentIterator {
public:
    explicit MPersistentCompositeIterator(MPersistentComposite& composite)
        : members_(composite.members()) {}
    // Over the member vector of another kind of composite.
    explicit MPersistentCompositeIterator(GCountedPtrVector& members) : members_(members) {}

    MPersistent* current() const override;
    // Removes the member at the position and puts a counted pointer to the object there.
    void replaceCurrent(MPersistent* object) override;
    bool advance() override;
    void reset() override { position_ = -1; }
    GCountedSmrtPtr<MPersistent> currentShared() const override;

private:
    GCountedPtrVector& members_;
    std::int32_t position_ = -1;
};
