// The printer's unprintable margins: a table of entries, each four groups for the orientations
// 0, 90, 180 and 270 degrees in this order, each group the left, top, right and bottom margin
// in micrometres in the frame of that orientation. The table is one block whose size is
// counted in 16 bits, so it holds at most 1023 entries.
//
// Stored form after the root part: version 1, the 16-bit entry count, then per entry its 16
// values (unsigned 32-bit each). A stored count above 1023 leaves the pool empty, as a table
// that cannot be allocated does.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/MPersistent.h"
#include "foundation/SettingIds.h"

using GMarginEntry = std::array<std::uint32_t, 16>;

class GMarginPool : public MPersistent {
public:
    static constexpr std::uint16_t kClassId = 1014;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr std::uint16_t kMaxEntries = 1023;

    explicit GMarginPool(std::int32_t objectId = kMarginPoolId) : MPersistent(objectId) {}
    GMarginPool(const GMarginPool&) = default;
    GMarginPool& operator=(const GMarginPool&) = default;

    GMarginPool* newSpecies() const override;
    GMarginPool* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;

    // Appends a copy of the entry and answers its index; -1 (nothing changes) for a null entry,
    // a full table or no memory.
    int addEntry(const GMarginEntry* entry);
    // Null when the index is not below the count.
    const GMarginEntry* entry(std::uint16_t index) const;
    std::uint16_t entryCount() const { return static_cast<std::uint16_t>(entries_.size()); }

private:
    template <class In> bool restoreFields(In& in);
    template <class Out> void saveFields(Out& out) const;

    std::vector<GMarginEntry> entries_;
};
