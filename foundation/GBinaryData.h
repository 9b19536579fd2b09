// A block of bytes: the stored form of string and byte-block settings. The object frees the
// bytes only when it owns them (owned bytes are allocated with new[]); over borrowed bytes
// the caller keeps them alive. One buffer holds at most 65535 bytes.
//
// Stored form after the root part: version 1, the 32-bit length, the 16-bit owns flag, then
// the bytes. A copy has object id 0 and a fresh serial number.
#pragma once

#include <cstdint>

#include "foundation/MPersistent.h"

class GBinaryData : public MPersistent {
public:
    static constexpr std::uint16_t kClassId = 4;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr std::uint32_t kMaxLength = 0xFFFF;

    GBinaryData() = default;
    explicit GBinaryData(std::int32_t objectId) : MPersistent(objectId) {}
    // Takes over the pointer, the length and the owns flag; copies no bytes.
    GBinaryData(std::uint8_t* data, std::uint32_t length, bool owns, std::int32_t objectId = 0);
    // Fresh identity; a private copy of the bytes (empty when they cannot be had).
    GBinaryData(const GBinaryData& other);
    GBinaryData& operator=(const GBinaryData&) = delete;
    ~GBinaryData() override;

    GBinaryData* newSpecies() const override;
    GBinaryData* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    bool isEqualTo(const MPersistent& other) const override;

    const std::uint8_t* data() const { return data_; }
    std::uint32_t length() const { return length_; }
    bool ownsData() const { return owns_ != 0; }

    // Frees the current bytes when owned, then takes over the new ones.
    void setData(std::uint8_t* data, std::uint32_t length, bool owns);
    // Hands the bytes to the caller, who owns them from now on; the object is empty after.
    std::uint8_t* release();
    // Frees the bytes when owned; the object is empty after.
    void clear() override;

private:
    template <class Out> void saveFields(Out& out) const;
    template <class In> bool restoreFields(In& in);

    std::uint8_t* data_ = nullptr;
    std::uint32_t length_ = 0;
    std::uint16_t owns_ = 0;
};
