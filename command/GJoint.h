// The line join: 0 miter (carried only by a GMiterJoint, with its limit), 1 round, 2 bevel,
// 3 no join; other values are carried as they are. Both joints answer classId 351.
//
// Stored form after the graphic-attribute part: version 1, the 16-bit join style.
// GMiterJoint adds version 1 and the limit as a 32-bit IEEE single.
#pragma once

#include <cstdint>

#include "foundation/GGraphicAttribute.h"

class GJoint : public GGraphicAttribute {
public:
    static constexpr std::uint16_t kClassId = 351;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr const char* kClassName = "GJoint";
    static constexpr std::int16_t kNoJoin = 3;

    // A miter (0) becomes no join (3): only a GMiterJoint carries a miter.
    explicit GJoint(std::int16_t join = kNoJoin, std::int32_t attributeId = 0)
        : GGraphicAttribute(attributeId), join_(join == 0 ? kNoJoin : join) {}
    GJoint(const GJoint&) = default;
    GJoint& operator=(const GJoint&) = default;

    GJoint* newSpecies() const override;
    GJoint* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint16_t classId() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    // The style read is kept as it is, 0 included.
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The same class and attribute id and the same style.
    bool isEqualTo(const MPersistent& other) const override;
    std::uint16_t applyToPeripheral(MAttributeVisitor& peripheral) override;

    // Stores the value as given (0 stays 0).
    virtual void setJoin(std::int16_t join) { join_ = join; }
    virtual std::int16_t join() const { return join_; }

private:
    std::int16_t join_;
};

class GMiterJoint : public GJoint {
public:
    static constexpr std::uint16_t kClassId = 352;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr const char* kClassName = "GMiterJoint";

    // Join style 0.
    explicit GMiterJoint(float miterLimit = 0.0f, std::int32_t attributeId = 0);
    GMiterJoint(const GMiterJoint&) = default;
    GMiterJoint& operator=(const GMiterJoint&) = default;

    GMiterJoint* newSpecies() const override;
    GMiterJoint* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override { return GJoint::binaryStoreSize() + 8; }
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The joint's test and the same limit.
    bool isEqualTo(const MPersistent& other) const override;
    std::uint16_t applyToPeripheral(MAttributeVisitor& peripheral) override;

    double miterLimit() const { return miterLimit_; }

private:
    float miterLimit_;
};
