// The brush: how areas are filled, by the paint it holds (shared with copies of the brush;
// may be absent). GNoBrush fills nothing. Both answer classId 251.
//
// Stored form after the graphic-attribute part: version 1, the paint as an object reference
// (nil when there is none). GNoBrush adds its version 1.
#pragma once

#include <cstdint>

#include "command/GPaint.h"
#include "foundation/GCountedSmrtPtr.h"
#include "foundation/GGraphicAttribute.h"

class GBrush : public GGraphicAttribute {
public:
    static constexpr std::uint16_t kClassId = 251;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr const char* kClassName = "GBrush";

    GBrush() = default;
    // Shares the paint (null: none).
    GBrush(GPaint* paint, std::int32_t attributeId);
    GBrush(const GBrush&) = default;
    GBrush& operator=(const GBrush&) = default;

    GBrush* newSpecies() const override;
    GBrush* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint16_t classId() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    // A reference to anything but a paint leaves the paint held.
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The same class and attribute id, and paints both absent or equal.
    bool isEqualTo(const MPersistent& other) const override;
    std::uint16_t applyToPeripheral(MAttributeVisitor& peripheral) override;

    // Shares the new paint and releases the old one; the paint held already changes nothing.
    virtual void setPaint(GPaint* paint) { paint_.reset(paint); }
    virtual GPaint* paint() const { return paint_.get(); }

private:
    template <class In> bool restorePart(In& in);
    template <class Out> void savePart(Out& out) const;

    GCountedSmrtPtr<GPaint> paint_;
};

class GNoBrush : public GBrush {
public:
    static constexpr std::uint16_t kClassId = 252;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr const char* kClassName = "GNoBrush";

    GNoBrush() = default;
    explicit GNoBrush(std::int32_t attributeId) : GBrush(nullptr, attributeId) {}
    GNoBrush(const GNoBrush&) = default;

    GNoBrush* newSpecies() const override;
    GNoBrush* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override { return GBrush::binaryStoreSize() + 4; }
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The same class and attribute id.
    bool isEqualTo(const MPersistent& other) const override;
    std::uint16_t applyToPeripheral(MAttributeVisitor& peripheral) override;
};
