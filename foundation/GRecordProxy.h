// The record of an on-disk composite (class 781, or 606 for the on-disk command composite),
// whose members live in a record file of its own. The proxy owns a copy of the composite,
// which shares the composite's store and so keeps the nested store open while it lives.
//
// Stored form: the record part, version 1, the composite as a nested object (null allowed).
// Restoring accepts only a new object of one of the two classes.
//
// A request that the proxy's own field does not match goes to the composite's shared
// operations; replaceEqual always answers false.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/GRecord.h"
#include "foundation/MPersistent.h"

class GRecordProxy : public GRecord {
public:
    static constexpr std::uint16_t kClassId = 784;

    GRecordProxy();
    // Stands for the composite and keeps a copy of it.
    explicit GRecordProxy(const MPersistent& composite);
    GRecordProxy(const GRecordProxy& other);
    ~GRecordProxy() override;

    // True for the classes whose objects a proxy stands for.
    static bool isOnDiskComposite(std::uint16_t classId);

    GRecordProxy* newSpecies() const override;
    GRecordProxy* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;

    GCountedSmrtPtr<MPersistent> remove(const Match& match,
                                        MPersistentCompositeOnDiskImp& store) override;
    bool replace(const Match& match, const GCountedSmrtPtr<MPersistent>& replacement,
                 MPersistentCompositeOnDiskImp& store) override;
    GCountedSmrtPtr<MPersistent> find(const Match& match,
                                      MPersistentCompositeOnDiskImp& store) override;

    MPersistent* composite() const { return composite_.get(); }

private:
    template <class Out> void store(Out& out) const;
    template <class In> bool restore(In& in);

    std::unique_ptr<MPersistent> composite_;
};
