/*
 * Answers what drawing on memory bitmaps needs to know about colours and raster operations: dither
 * thresholds, masks for partly covered words, the component a plane takes, the operands a ternary
 * code reads and the physical form of a colour. The functions keep no state between calls.
 */
#include "raster/engine/ColorModel.h"

#include "platform/win16/gdi/PDeviceLayout.h"
#include "raster/engine/EngineBitmap.h"

namespace rasterengine {

const std::array<std::uint8_t, 64> kThresholdTable8 = {
    4,  132, 48, 176, 12, 140, 40, 168, 248, 96,  224, 124, 252, 88,  216, 120,
    56, 184, 20, 148, 60, 188, 28, 156, 204, 100, 228, 68,  196, 108, 236, 76,
    16, 144, 36, 164, 8,  136, 44, 172, 255, 84,  212, 116, 244, 92,  220, 128,
    64, 192, 32, 160, 52, 180, 24, 152, 200, 112, 240, 80,  208, 104, 232, 72,
};

namespace {

// For n = 9 byte 0 is full and byte 1 holds only its bit 7, which gives 0x80FF. Entry 0 is empty,
// and a whole word has no entry.
constexpr std::array<std::uint32_t, 32> edgeMasks() {
    std::array<std::uint32_t, 32> masks{};
    for (int n = 0; n < 32; ++n) {
        std::uint32_t mask = 0;
        for (int bit = 0; bit < n; ++bit) {
            mask |= 0x80u >> (bit % 8) << (bit / 8 * 8);
        }
        masks[n] = mask;
    }
    return masks;
}

} // namespace

const std::array<std::uint32_t, 32> kEdgeMasks = edgeMasks();

std::uint8_t planeComponent(std::uint16_t format, int plane, std::uint32_t colour) {
    const bool blueFirst = format == kFormat3Plane8Bit;
    switch (plane) {
    case 0:
        return blueFirst ? blueOf(colour) : redOf(colour);
    case 1:
        return greenOf(colour);
    default:
        return blueFirst ? redOf(colour) : blueOf(colour);
    }
}

int ropUsesPattern(std::uint16_t index) {
    // f(P, S, D) depends on P where its halves for P = 0 and P = 1 differ.
    return index <= 0xFF && (index >> 4) != (index & 0xF) ? 1 : 0;
}

int ropUsesSource(std::uint16_t index) {
    // Shifting by 2 lays the results for S = 1 over those for S = 0. Code 0xCC compares 0x33 with
    // 0 and reads the source; 0xF0 compares 0x30 with 0x30 and does not.
    return index <= 0xFF && ((index >> 2) & 0x33) != (index & 0x33) ? 1 : 0;
}

std::uint32_t colorInfoOnBitmap(const std::uint8_t* header, std::uint32_t colour,
                                std::uint32_t* physical) {
    const std::uint32_t cleared = colour & 0x00FFFFFF;
    if (physical == nullptr) {
        return cleared;
    }
    // A null header counts as not indexed, so the colour keeps its top byte.
    const bool indexed = header != nullptr && header[pdevice::kPlanesOffset] == 1 &&
                         header[pdevice::kBitsPixelOffset] <= 8;
    *physical = indexed ? cleared : colour;
    return *physical;
}

} // namespace rasterengine
