// A pairing of a number the operating system uses (a paper-size or paper-bin number) with the
// driver's own number for the same paper or tray, and the string-table id of its name.
// Stored form after the root part: version 1, name string id (32 bits), system id and driver
// id (16 bits each).
#pragma once

#include <cstdint>

#include "foundation/MPersistent.h"

class GResourceMapping : public MPersistent {
public:
    static constexpr std::uint16_t kClassId = 1004;
    static constexpr std::uint16_t kKindId = kClassId;
    // The name string id of a mapping made by the default constructor.
    static constexpr std::int32_t kNoNameStringId = 0x0FFFFFFF;

    GResourceMapping() = default;
    GResourceMapping(std::int32_t nameStringId, std::int16_t systemId, std::int16_t driverId,
                     std::int32_t objectId);

    GResourceMapping* newSpecies() const override;
    GResourceMapping* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;

    bool isKindOf(std::uint16_t kindId) const override;
    bool isEqualTo(const MPersistent& other) const override;

    std::int32_t nameStringId() const { return nameStringId_; }
    std::int16_t systemId() const { return systemId_; }
    std::int16_t driverId() const { return driverId_; }

private:
    std::int32_t nameStringId_ = kNoNameStringId;
    std::int16_t systemId_ = 0;
    std::int16_t driverId_ = 0;
};
