#include "raster/pipeline/GMono8Conv.h"

bool GMono8Conv::buildTables(const GPaletteTable* palette) {
    if (palette == nullptr) {
        return false;
    }
    grayMap_ = buildMap(palette, depth_, Channel::Gray, grayConverter_);
    return true;
}

void GMono8Conv::convertRow(const std::uint8_t* in, std::uint8_t* out, std::uint16_t) {
    for (std::uint32_t x = 0; x < width_; ++x) {
        out[x] = grayMap_[maskedPixel(in, x)];
    }
}
