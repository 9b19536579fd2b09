// The pen: how lines are stroked, a width in device units and the paint they are drawn with
// (shared with copies of the pen; may be absent). GNoPen draws nothing, GDashedPen adds a dash
// pattern. All pens answer classId 201, so any of them takes the place of another of the
// same attribute id in a state set.
//
// Stored form after the graphic-attribute part: version 1, the 16-bit width, the paint as an
// object reference (nil when there is none). GNoPen adds its version 1.
#pragma once

#include <cstdint>

#include "command/GPaint.h"
#include "foundation/GCountedSmrtPtr.h"
#include "foundation/GGraphicAttribute.h"

class GPen : public GGraphicAttribute {
public:
    static constexpr std::uint16_t kClassId = 201;
    static constexpr const char* kClassName = "GPen";

    // Width 1, no paint.
    GPen() : GPen(1, nullptr, 0) {}
    // Shares the paint (null: none).
    GPen(std::int16_t width, GPaint* paint, std::int32_t attributeId);
    GPen(const GPen&) = default;
    GPen& operator=(const GPen&) = default;

    GPen* newSpecies() const override;
    GPen* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint16_t classId() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    // A reference to anything but a paint leaves the paint held.
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The same class and attribute id, the same width, and paints both absent or equal.
    bool isEqualTo(const MPersistent& other) const override;
    std::uint16_t applyToPeripheral(MAttributeVisitor& peripheral) override;

    virtual std::int16_t setWidth(std::int16_t width) { return width_ = width; }
    // Shares the new paint and releases the old one; the paint held already changes nothing.
    virtual void setPaint(GPaint* paint) { paint_.reset(paint); }
    virtual std::int16_t width() const { return width_; }
    virtual GPaint* paint() const { return paint_.get(); }

private:
    template <class In> bool restorePart(In& in);
    template <class Out> void savePart(Out& out) const;

    std::int16_t width_;
    GCountedSmrtPtr<GPaint> paint_;
};

class GNoPen : public GPen {
public:
    static constexpr std::uint16_t kClassId = 202;
    static constexpr const char* kClassName = "GNoPen";

    // Width 0.
    GNoPen() : GPen(0, nullptr, 0) {}
    // Width 1.
    explicit GNoPen(std::int32_t attributeId) : GPen(1, nullptr, attributeId) {}
    GNoPen(const GNoPen&) = default;

    GNoPen* newSpecies() const override;
    GNoPen* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override { return GPen::binaryStoreSize() + 4; }
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The pen's test, and this pen holds no paint.
    bool isEqualTo(const MPersistent& other) const override;
    std::uint16_t applyToPeripheral(MAttributeVisitor& peripheral) override;
};
