// A capability bit set that the printer configuration stores under an object id; writers,
// features, fonts and the driver test single bits by number. Bit i lives in byte i / 8 under
// mask 1 << (i % 8).
//
// Stored form after the root part: version 1, the 16-bit number of bits n, then (n + 7) / 8
// bytes. Reading a count of 0 keeps the bits the set had.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "foundation/MPersistent.h"

class GCapabilities : public MPersistent {
public:
    static constexpr std::uint16_t kClassId = 1003;
    static constexpr std::uint16_t kKindId = kClassId;

    // An empty set.
    explicit GCapabilities(std::int32_t objectId = 0) : MPersistent(objectId) {}
    // A set of the given number of bits with the listed bits set (for stored configurations).
    GCapabilities(std::int32_t objectId, std::uint16_t bitCount,
                  std::initializer_list<std::uint16_t> setBits);

    GCapabilities* newSpecies() const override;
    GCapabilities* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    bool isEqualTo(const MPersistent& other) const override;

    // False for a bit at or beyond the number of bits.
    bool isSet(std::uint16_t bit) const;
    std::uint16_t bitCount() const { return bitCount_; }

private:
    template <class In> bool restoreFields(In& in);
    template <class Out> void saveFields(Out& out) const;
    static std::size_t byteCount(std::uint16_t bits) { return (bits + 7u) / 8u; }

    std::uint16_t bitCount_ = 0;
    std::vector<std::uint8_t> bytes_;
};
