// A command that stands for several: an ordered list of member commands held by counted
// pointers. Peripherals do not visit the composite itself; they walk its members one by one.
// Copies share the members.
//
// Stored form of this part: the command part, version 1, then the member list as an object
// (the ordered composite's class tag and stored form, with the member commands).
#pragma once

#include <cstdint>
#include <memory>

#include "command/GCommand.h"
#include "command/GCommandIterator.h"
#include "foundation/MPersistentComposite.h"

class GCommandComposite : public GCommand {
public:
    static constexpr std::uint16_t kClassId = 605;

    explicit GCommandComposite(std::int32_t objectId = 0) : GCommand(objectId) {}
    GCommandComposite(GState* state, std::int32_t objectId) : GCommand(state, objectId) {}
    GCommandComposite(const GCommandComposite&) = default;

    GCommandComposite* newSpecies() const override;
    GCommandComposite* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    // Members that are not commands are not kept; one that nothing else in the record holds
    // fails the read, since what it owns may be named again later in the record.
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The same object; else the same class, the command comparison and equal member lists.
    bool isEqualTo(const MPersistent& other) const override;

    // Only commands are taken (insert stops at the member limit); anything else, and a
    // command refused at the limit, is released: deleted unless someone else holds it. The
    // composite itself is refused and left alone.
    void insert(MPersistent* object) override;
    void prepend(MPersistent* object) override;
    MPersistent* removeByClassId(std::uint16_t classId) override;
    MPersistent* removeById(std::int32_t id) override;
    MPersistent* remove(const MPersistent* object) override;
    bool replace(const MPersistent* old, const MPersistent* replacement) override;
    bool replaceByClassId(std::uint16_t classId, const MPersistent* replacement) override;
    bool replaceById(std::int32_t id, const MPersistent* replacement) override;
    bool replaceByKind(std::uint16_t kindId, const MPersistent* replacement) override;
    // clear and the counted-pointer operations keep the leaf behaviour.

    MPersistent* findEqual(const MPersistent& object) const override;
    MPersistent* findByClassId(std::uint16_t classId) const override;
    MPersistent* findById(std::int32_t id) const override;
    MPersistent* findByKind(std::uint16_t kindId) const override;
    MPersistent* selectByClassId(std::uint16_t classId) const override;
    MPersistent* selectById(std::int32_t id) const override;
    MPersistent* selectByKind(std::uint16_t kindId) const override;
    MPersistent* collectById(std::int32_t id, MPersistent* into) const override;
    MPersistent* collectByClassId(std::uint16_t classId, MPersistent* into) const override;
    MPersistent* collectByKind(std::uint16_t kindId, MPersistent* into) const override;

    MPersistentComposite* asComposite() override { return &members_; }
    std::uint16_t entries() const override { return members_.entries(); }
    std::uint16_t totalEntries() const override { return members_.totalEntries(); }
    // A GCommandCompositeIterator over the members.
    std::unique_ptr<MPersistentIterator> createIterator() const override;

    // ownData of every member, at every depth.
    std::int16_t ownData() override;
    // Visits nothing and answers 0: the members are visited one by one instead.
    std::uint16_t applyToPeripheral(GPeripheral& peripheral) override;

    const MPersistentComposite& members() const { return members_; }

private:
    template <class In> bool restorePart(In& in);
    template <class Out> void savePart(Out& out) const;
    template <class Add> void addMember(MPersistent* object, Add add);
    // changed becomes 1 when the operation reports a change.
    template <class Result> Result noteChange(Result result) {
        if (result) {
            setChanged(1);
        }
        return result;
    }

    MPersistentComposite members_;
};

// Walks the members of a command composite; not valid across changes made by other means.
class GCommandCompositeIterator : public GCommandIterator {
public:
    explicit GCommandCompositeIterator(GCommandComposite& composite)
        : members_(*composite.asComposite()) {}

    MPersistent* current() const override { return members_.current(); }
    void replaceCurrent(MPersistent* object) override { members_.replaceCurrent(object); }
    bool advance() override { return members_.advance(); }
    void reset() override { members_.reset(); }
    GCountedSmrtPtr<MPersistent> currentShared() const override { return members_.currentShared(); }

private:
    MPersistentCompositeIterator members_;
};
