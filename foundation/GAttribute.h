// The root of the attributes: a persistent value addressed by its object id (the attribute id)
// with a changed flag, which every constructor sets to 1. An attribute hands itself to a
// peripheral through the visit of its own class (applyToPeripheral).
//
// Stored form after the root part: version 1, the 16-bit changed flag.
#pragma once

#include <cstdint>

#include "foundation/MAttributeVisitor.h"
#include "foundation/MPersistent.h"

class GAttribute : public MPersistent {
public:
    static constexpr std::uint16_t kKindId = 753;

    GAttribute() = default;
    explicit GAttribute(std::int32_t attributeId) : MPersistent(attributeId) {}
    GAttribute(const GAttribute&) = default;
    GAttribute& operator=(const GAttribute&) = default;

    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;

    // When the other differs in value, this attribute takes its changed flag, attribute id and
    // serial number and keeps its own value. A null other changes nothing.
    virtual void mergeFrom(const GAttribute* other);
    // The status of the peripheral's visit (0: nothing to report).
    virtual std::uint16_t applyToPeripheral(MAttributeVisitor& peripheral) = 0;

    std::uint16_t changedFlag() const { return changed_; }
    bool isChanged() const { return changed_ != 0; }
    void setChangedFlag(std::uint16_t flag) { changed_ = flag; }

private:
    template <class In> bool restoreFlag(In& in);

    std::uint16_t changed_ = 1;
};
