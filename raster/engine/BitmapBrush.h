// The bitmap-brush record: the logical brush that a realization on a memory bitmap starts
// from. Solid colours the destination cannot show become a 16 x 16 dithered pattern bitmap of
// the destination's format, described by a pattern brush of the record's own.
#pragma once

#include "platform/win16/Win16Types.h"
#include "platform/win16/gdi/LogicalObjects.h"

#include <array>
#include <cstdint>

namespace rasterengine {

class BitmapBrush {
public:
    BitmapBrush() = default;
    BitmapBrush(const BitmapBrush&) = delete;
    BitmapBrush& operator=(const BitmapBrush&) = delete;
    ~BitmapBrush();

    // The logical brush to realize: the caller's, or the record's pattern descriptor.
    const std::uint8_t* logicalBrush = nullptr;
    // The dithered pattern bitmap's header while the record owns one.
    std::uint8_t* patternHeader = nullptr;
    FARREF patternReference = 0;
    // Style 3 and the pattern bitmap's header reference.
    std::array<std::uint8_t, platform::kLogBrushSize> patternDescriptor{};
};

// Fills the record for the logical brush on the destination; with `fill` the dithered pattern
// is drawn, else only its bitmap is made (for a call that asks the size). False when the
// pattern bitmap cannot be had.
bool buildBitmapBrush(BitmapBrush& record, const std::uint8_t* destination,
                      const std::uint8_t* logicalBrush, bool fill);
const std::uint8_t* bitmapBrushDescriptor(const BitmapBrush& record);
// Frees the pattern bitmap the record owns; the record then describes nothing.
void freeBitmapBrush(BitmapBrush& record);

// (30 R + 59 G + 11 B) / 100: the gray by which buildBitmapBrush decides to dither.
std::uint8_t brushGray(std::uint32_t colour);

} // namespace rasterengine
