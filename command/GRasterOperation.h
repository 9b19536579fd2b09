// The raster operation, by code kind: 0 a three-operand code (ROP3); 1 the ROP3 in the low
// byte and the background mode in the high byte (0xA0 transparent, 0xF0 opaque); 2 not set.
// Stored form after the graphic-attribute part: version 1, the 16-bit code, the 16-bit kind.
#pragma once

#include <cstdint>

#include "foundation/GGraphicAttribute.h"

class GRasterOperation : public GGraphicAttribute {
public:
    static constexpr std::uint16_t kClassId = 401;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr const char* kClassName = "GRasterOperation";
    static constexpr std::int16_t kNotSet = 2;

    GRasterOperation() : GRasterOperation(0, kNotSet, 0) {}
    GRasterOperation(std::uint16_t rop, std::int16_t ropKind, std::int32_t attributeId)
        : GGraphicAttribute(attributeId), rop_(rop), ropKind_(ropKind) {}
    GRasterOperation(const GRasterOperation&) = default;
    GRasterOperation& operator=(const GRasterOperation&) = default;

    GRasterOperation* newSpecies() const override;
    GRasterOperation* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint16_t classId() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The same class, code and kind; the attribute id is not compared.
    bool isEqualTo(const MPersistent& other) const override;
    std::uint16_t applyToPeripheral(MAttributeVisitor& peripheral) override;

    std::uint16_t rop() const { return rop_; }
    std::int16_t ropKind() const { return ropKind_; }

private:
    std::uint16_t rop_;
    std::int16_t ropKind_;
};
