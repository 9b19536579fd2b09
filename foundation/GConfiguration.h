// The composite a peripheral keeps as its configuration: it refuses a new member that is equal
// in value to one it already holds, unless the new one is itself a configuration set.
//
// Stored form: the composite's, then the set's own version 1.
#pragma once

#include <cstdint>

#include "foundation/MPersistentComposite.h"

class GConfiguration : public MPersistentComposite {
public:
    static constexpr std::uint16_t kClassId = 759;
    static constexpr std::uint16_t kKindId = kClassId;

    explicit GConfiguration(std::int32_t objectId = 0) : MPersistentComposite(objectId) {}
    GConfiguration(const GConfiguration&) = default;

    GConfiguration* newSpecies() const override;
    GConfiguration* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;

    // An object equal in value to a member is deleted (when nothing else holds it) instead of
    // added; anything else is appended as by the composite.
    void insert(MPersistent* object) override;
};
