/*
 * Looks up each source pixel in three tables, one per colour channel, which buildTables fills when
 * the inherited start runs and convertRow reads for every row.
 */
#include "raster/pipeline/GConvertTo24BPP.h"

#include "image/GPaletteTable.h"
#include "raster/pipeline/GBitmapDither.h"

GConvertTo24BPP::GConvertTo24BPP(const GBox& destination)
    : GBitmapDither(destination), outputPalette_(blackAndWhitePalette()) {}

GConvertTo24BPP::~GConvertTo24BPP() = default;

const GPaletteTable* GConvertTo24BPP::palette() const {
    return outputPalette_.get();
}

bool GConvertTo24BPP::buildTables(const GPaletteTable* palette) {
    // start sets depth_ before it calls this, and the maps are laid out for that depth.
    redMap_ = buildMap(palette, depth_, Channel::Red);
    greenMap_ = buildMap(palette, depth_, Channel::Green);
    blueMap_ = buildMap(palette, depth_, Channel::Blue);
    return true;
}

void GConvertTo24BPP::convertRow(const std::uint8_t* in, std::uint8_t* out, std::uint16_t) {
    for (std::uint32_t x = 0; x < width_; ++x) {
        const std::uint8_t pixel = maskedPixel(in, x);
        // One masked byte indexes all three maps; pixel 2 fills output bytes 6, 7 and 8.
        out[3 * x] = blueMap_[pixel];
        out[3 * x + 1] = greenMap_[pixel];
        out[3 * x + 2] = redMap_[pixel];
    }
}
