// A drawable command that holds an ordered list of drawable commands (at most 8127). It is the
// base of paths and text graphics; on its own it is only a container and visits nothing.
// Copies share the members.
//
// Stored form of this part: the graphic command part, version 1, then the member list as an
// object (the ordered composite's class tag and stored form, with the member commands).
#pragma once

#include <cstdint>
#include <memory>

#include "command/GCommandIterator.h"
#include "command/GGraphicCommand.h"
#include "foundation/MPersistentComposite.h"

class GGraphicComposite : public GGraphicCommand {
public:
    static constexpr std::uint16_t kClassId = 607;
    static constexpr std::uint16_t kKindId = kClassId;

    explicit GGraphicComposite(std::int32_t objectId = 0) : GGraphicCommand(objectId) {}
    GGraphicComposite(GGraphicBundle* state, std::int32_t objectId)
        : GGraphicCommand(state, objectId) {}
    GGraphicComposite(const GGraphicComposite&) = default;

    GGraphicComposite* newSpecies() const override;
    GGraphicComposite* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    // Members that are not drawable are not kept; one that nothing else in the record holds
    // fails the read.
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The same object; else the same class, the command comparison and equal member lists.
    bool isEqualTo(const MPersistent& other) const override;

    // Only drawable commands are taken (up to the member limit); anything else is released:
    // deleted unless someone else holds it. The composite itself, or a composite that holds
    // it at some depth, is refused and left alone: a composite must never contain itself.
    void insert(MPersistent* object) override;
    // prepend and the counted-pointer operations keep the leaf behaviour: nothing happens.
    MPersistent* removeByClassId(std::uint16_t classId) override;
    MPersistent* removeById(std::int32_t id) override;
    MPersistent* remove(const MPersistent* object) override;
    bool replace(const MPersistent* old, const MPersistent* replacement) override;
    bool replaceByClassId(std::uint16_t classId, const MPersistent* replacement) override;
    bool replaceById(std::int32_t id, const MPersistent* replacement) override;
    bool replaceByKind(std::uint16_t kindId, const MPersistent* replacement) override;
    void clear() override { members_.clear(); }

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
    // A GGraphicCompositeIterator over the members.
    std::unique_ptr<MPersistentIterator> createIterator() const override;

    // ownData of every member in order, nested composites and paths included.
    std::int16_t ownData() override;
    // Visits nothing and answers 0.
    std::uint16_t applyToPeripheral(GPeripheral& peripheral) override;

    const MPersistentComposite& members() const { return members_; }
    MPersistentComposite& members() { return members_; }

private:
    template <class In> bool restorePart(In& in);
    template <class Out> void savePart(Out& out) const;
    // True when the object is this composite or holds it at some depth.
    bool wouldContainItself(const MPersistent& object) const;

    MPersistentComposite members_;
};

// Walks the members of a graphic composite, also of a path, whose own createIterator hides
// them; not valid across changes made by other means.
class GGraphicCompositeIterator : public GCommandIterator {
public:
    explicit GGraphicCompositeIterator(GGraphicComposite& composite)
        : composite_(&composite), members_(composite.members()) {}

    MPersistent* current() const override { return members_.current(); }
    void replaceCurrent(MPersistent* object) override { members_.replaceCurrent(object); }
    bool advance() override { return members_.advance(); }
    void reset() override { members_.reset(); }
    GCountedSmrtPtr<MPersistent> currentShared() const override { return members_.currentShared(); }

    GGraphicComposite* composite() const { return composite_; }

private:
    GGraphicComposite* composite_;
    MPersistentCompositeIterator members_;
};
