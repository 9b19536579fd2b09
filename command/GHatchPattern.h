// The 8 x 8 one-bit bitmap of a hatched brush. It is a bitmap handle under the bitmap's class
// id (551), which reads back as a plain GBitmap: the bitmap registers that id first. What a
// paint keeps is a plain handle onto the body built here.
//
// Stored form: the bitmap's form, then version 1.
#pragma once

#include <cstdint>

#include "image/GBitmap.h"
#include "image/GRGBColor.h"

class GHatchPattern : public GBitmap {
public:
    static constexpr const char* kClassName = "GHatchPattern";

    // A handle without body.
    GHatchPattern() = default;
    // Styles 0 horizontal, 1 vertical, 2 diagonal down, 3 diagonal up, 4 diagonal cross;
    // every other style the horizontal and vertical cross. Bounds (0, 0, 8, 8), one bit per
    // pixel, the top row first and the leftmost pixel in the most significant bit; palette
    // index 0 (0 bits) is the line colour, index 1 the background.
    GHatchPattern(std::int16_t style, const GRGBColor& line, const GRGBColor& background);
    GHatchPattern(const GHatchPattern&) = default;

    GHatchPattern* newSpecies() const override;
    GHatchPattern* copy() const override;
    std::uint32_t binaryStoreSize() const override { return GBitmap::binaryStoreSize() + 4; }
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
};
