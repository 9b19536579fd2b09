// The whole TrueType tables a font file body has loaded, by table index (0..25). A table the
// font lacks is kept as a present entry of length 0, so that its absence is remembered too.
//
// Stored form: the root part, version 1, the entry count (8-bit, 26), the entered count
// (32-bit), then per entry a 16-bit presence and, for a present one, the 32-bit length and its
// bytes. A stored entry count above 26 fails the read. A length kept without bytes (a copy
// that could not be allocated) is stored as 0.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "fonts/GDataBlock.h"
#include "foundation/MPersistent.h"

class GTTTableCache : public MPersistent {
public:
    static constexpr std::uint16_t kClassId = 872;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr std::uint8_t kEntries = 26;

    GTTTableCache() = default;
    GTTTableCache(const GTTTableCache&) = delete;
    GTTTableCache& operator=(const GTTTableCache&) = delete;
    ~GTTTableCache() override;

    GTTTableCache* newSpecies() const override;
    // A cache with copies of every entry.
    GTTTableCache* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    bool isEqualTo(const MPersistent& other) const override;

    // Takes the block's length and release()'s bytes, so an owned block becomes a view of the
    // cached bytes (an empty block marks the table absent); every put is counted. An index
    // past the entries is ignored.
    void put(std::uint8_t index, GDataBlock& block);
    // A view of the cached bytes, an empty block for an absent table, or null when nothing is
    // known (or the bytes could not be kept).
    std::unique_ptr<GDataBlock> get(std::uint8_t index) const;
    // Whether the entry is present, and its length and bytes (none for length 0).
    bool has(std::uint8_t index) const { return index < kEntries && entries_[index].present; }
    std::uint32_t lengthAt(std::uint8_t index) const {
        return has(index) ? entries_[index].length : 0;
    }
    const std::uint8_t* bytesAt(std::uint8_t index) const {
        return has(index) ? entries_[index].bytes : nullptr;
    }
    std::uint32_t enteredCount() const { return entered_; }
    // Moves every entry present in the other and not here; counts do not change.
    virtual void mergeFrom(GTTTableCache& other);

private:
    struct Entry {
        bool present = false;
        std::uint32_t length = 0;
        std::uint8_t* bytes = nullptr;
        std::uint32_t storedLength() const { return bytes != nullptr ? length : 0; }
    };
    void clearEntries();
    template <class In> bool restoreCache(In& in);
    template <class Out> void saveCache(Out& out) const;

    std::array<Entry, kEntries> entries_{};
    std::uint32_t entered_ = 0;
};
