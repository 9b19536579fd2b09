// The palette of indexed bitmaps and pipelines: an ordered list of owned colours, entry i
// being palette index i. Stored form: the root part, version 1, the 16-bit number of entries,
// then each colour through the recursive store.
#pragma once

#include <cstdint>

#include "foundation/MPersistent.h"
#include "image/GColor.h"
#include "platform/kit/KitPtrOrderedVector.h"

class GPaletteTable : public MPersistent {
public:
    static constexpr std::uint16_t kClassId = 553;
    static constexpr const char* kClassName = "GPaletteTable";

    // White (255, 255, 255) at index 0, black at index 1, both with alpha 255.
    GPaletteTable();
    // A copy of each colour of the vector, in order; the caller keeps its colours.
    explicit GPaletteTable(const KitPtrOrderedVector<GColor>& colors);
    GPaletteTable(const GPaletteTable& other);
    GPaletteTable& operator=(const GPaletteTable& other);
    ~GPaletteTable() override;

    GPaletteTable* newSpecies() const override;
    GPaletteTable* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The same object id, the same number of entries and pairwise equal colours.
    bool isEqualTo(const MPersistent& other) const override;

    // The colour at an index, null at or past entries().
    GColor* at(std::uint16_t index) const { return colors_.at(index); }
    std::uint16_t entries() const override { return colors_.entries(); }
    // TRUE when every entry has red = green = blue (TRUE for an empty table).
    bool isGray() const;
    // Adopts a colour at the end; false (the colour not taken) when the table is full.
    bool append(GColor* color) { return color != nullptr && colors_.append(color); }
    std::uint32_t capacity() const { return colors_.capacity(); }

private:
    void copyColors(const KitPtrOrderedVector<GColor>& colors);
    template <class In> bool restoreColors(In& in);

    KitPtrOrderedVector<GColor> colors_;
};
