/*
 * Builds the one-bit tile of a hatched brush from a style and two colours, and stores it as a
 * bitmap with a version after it. The constructor hands its arguments to hatchBitmap, which copies
 * one pattern into new bitmap memory, makes a two-entry palette and returns the bitmap that
 * becomes the base part. Saving and restoring both run the bitmap's part first, and that order
 * must stay the same on both sides.
 */
#include "command/GHatchPattern.h"

#include <algorithm>
#include <new>

#include "foundation/StoredValue.h"
#include "image/GPaletteTable.h"
#include "image/HugeMemory.h"
#include "platform/kit/KitPtrOrderedVector.h"

namespace {
// Indexed by style; the last entry serves as the fallback, so a new style needs the range test in
// hatchBitmap changed with it.
constexpr std::uint8_t kRows[6][8] = {
    {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, // horizontal
    {0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F}, // vertical
    {0x3F, 0x9F, 0xCF, 0xE7, 0xF3, 0xF9, 0xFC, 0x7E}, // top left to bottom right
    {0xFC, 0xF9, 0xF3, 0xE7, 0xCF, 0x9F, 0x3F, 0x7E}, // bottom left to top right
    {0x27, 0x8F, 0x8F, 0x27, 0x72, 0xF8, 0xF8, 0x72}, // diagonal cross
    {0x00, 0x00, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F}, // horizontal and vertical cross
};
constexpr std::uint32_t kRowCount = 8;

GBitmap hatchBitmap(std::int16_t style, const GRGBColor& line, const GRGBColor& background) {
    // Style 4 picks entry 4, while -1 or 7 picks entry 5, so the index stays inside the table.
    const std::uint8_t* rows = kRows[style >= 0 && style <= 4 ? style : 5];
    std::uint8_t* bits = allocateBitmapMemory(kRowCount);
    // No error is reported: the pattern is then a handle without body.
    if (bits == nullptr) {
        return GBitmap();
    }
    std::copy(rows, rows + kRowCount, bits);
    // The order fixes the palette indices: line first for 0 bits, background second for 1 bits.
    GRGBColor colors[] = {line, background};
    KitPtrOrderedVector<GColor> list;
    list.append(&colors[0]);
    list.append(&colors[1]);
    auto* palette = new (std::nothrow) GPaletteTable(list);
    if (palette == nullptr) {
        // The bits have not yet been handed to a bitmap, so they must be released here.
        freeBitmapMemory(bits);
        return GBitmap();
    }
    return GBitmap(1, bits, kRowCount, 1, GBox{0, 0, 8, 8}, 1, 1, 0, 0, palette, 0, 0, 0, 0, 0, 0,
                   0, 0, 0);
}
} // namespace

GHatchPattern::GHatchPattern(std::int16_t style, const GRGBColor& line, const GRGBColor& background)
    : GBitmap(hatchBitmap(style, line, background)) {}

GHatchPattern* GHatchPattern::newSpecies() const {
    return new (std::nothrow) GHatchPattern;
}

GHatchPattern* GHatchPattern::copy() const {
    return new (std::nothrow) GHatchPattern(*this);
}

bool GHatchPattern::restoreGuts(KitBinaryFile& file) {
    return GBitmap::restoreGuts(file) && restoreVersion(file);
}

bool GHatchPattern::restoreGuts(KitVIStream& stream) {
    return GBitmap::restoreGuts(stream) && restoreVersion(stream);
}

void GHatchPattern::saveGuts(KitBinaryFile& file) const {
    GBitmap::saveGuts(file);
    stored::putU32(file, version());
}

void GHatchPattern::saveGuts(KitVOStream& stream) const {
    GBitmap::saveGuts(stream);
    stored::putU32(stream, version());
}
