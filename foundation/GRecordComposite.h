// The record of a composite whose members were stored one by one: its children are the
// members' records, in member order. The record store's own index is one of these, whose
// children are the top-level records.
//
// Stored form: the record part, version 1, u16 child count, each child as a nested object.
// Restoring accepts only new records as children.
//
// Searches go depth-first: the record itself, then its children in order. A child whose own
// field matches ends the search with its answer, whatever that is; a removal then unlinks the
// child, and a replacement puts the store's new record in the child's place.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/GRecord.h"

class GRecordComposite : public GRecord {
public:
    static constexpr std::uint16_t kClassId = 785;
    static constexpr std::size_t kMaxChildren = 0xFFFF;

    GRecordComposite() = default;
    explicit GRecordComposite(const MPersistent& composite) : GRecord(composite) {}
    // Shares the children.
    GRecordComposite(const GRecordComposite& other) = default;
    ~GRecordComposite() override;

    GRecordComposite* newSpecies() const override;
    GRecordComposite* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;

    GRecordComposite* asComposite() override { return this; }
    // Appends; false (nothing added) for a null record or beyond 65535 children.
    bool insertChild(const GCountedSmrtPtr<GRecord>& child) override;
    std::uint16_t leafCount() const override;

    GCountedSmrtPtr<MPersistent> remove(const Match& match,
                                        MPersistentCompositeOnDiskImp& store) override;
    bool replace(const Match& match, const GCountedSmrtPtr<MPersistent>& replacement,
                 MPersistentCompositeOnDiskImp& store) override;
    GCountedSmrtPtr<MPersistent> find(const Match& match,
                                      MPersistentCompositeOnDiskImp& store) override;

    // The searches over the children alone.
    GCountedSmrtPtr<MPersistent> removeFromChildren(const Match& match,
                                                    MPersistentCompositeOnDiskImp& store);
    bool replaceInChildren(const Match& match, const GCountedSmrtPtr<MPersistent>& replacement,
                           MPersistentCompositeOnDiskImp& store);
    GCountedSmrtPtr<MPersistent> findInChildren(const Match& match,
                                                MPersistentCompositeOnDiskImp& store);

    // Releases all children.
    void clear() { children_.clear(); }
    std::uint16_t childCount() const { return static_cast<std::uint16_t>(children_.size()); }
    const std::vector<GCountedSmrtPtr<GRecord>>& children() const { return children_; }
    // Takes the last child off when it is that record; false otherwise.
    bool takeLastChild(const GRecord* record);

private:
    template <class Out> void store(Out& out) const;
    template <class In> bool restore(In& in);

    std::vector<GCountedSmrtPtr<GRecord>> children_;
};
