// A key and a value, both persistent objects and either of them possibly null. The association
// holds both through counted pointers, so a key or value that a restored tree also refers to
// elsewhere stays alive while any holder has it. A null key equals only a null key.
//
// Stored form after the root part: version 1, the key and the value through the recursive
// store (null as the nil object). A copy has object id 0 and a fresh serial number.
#pragma once

#include <cstdint>

#include "foundation/GCountedSmrtPtr.h"
#include "foundation/MPersistent.h"

class MPersistentAssociation : public MPersistent {
public:
    static constexpr std::uint16_t kClassId = 771;
    static constexpr std::uint16_t kKindId = kClassId;

    MPersistentAssociation() = default;
    // Adopts key and value.
    MPersistentAssociation(MPersistent* key, MPersistent* value, std::int32_t objectId = 0);
    // Fresh identity; key and value are copy() of the source's (null stays null).
    MPersistentAssociation(const MPersistentAssociation& other);
    // Takes copies of the source's key and value; object id and serial stay.
    MPersistentAssociation& operator=(const MPersistentAssociation& other);

    MPersistentAssociation* newSpecies() const override;
    MPersistentAssociation* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    bool isEqualTo(const MPersistent& other) const override;

    // The association keeps them.
    MPersistent* key() const { return key_.get(); }
    MPersistent* value() const { return value_.get(); }
    // True when the key is not null and equal in value to the given one (null never matches).
    bool hasKey(const MPersistent* key) const;

private:
    template <class Out> void saveFields(Out& out) const;
    template <class In> bool restoreFields(In& in);

    GCountedSmrtPtr<MPersistent> key_;
    GCountedSmrtPtr<MPersistent> value_;
};
