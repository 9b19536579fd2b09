/*
 * Turns rows of palette indexes into one gray byte per pixel by table lookups. buildTables folds
 * the palette into grayMap_ and, below 8 bits, into spread_; convertRow then only picks a path by
 * depth and identity_, so the tables must be built before the first row. Sub-byte rows go through
 * spreadRow, 8-bit rows through a plain copy or a lookup per byte.
 */
#include "raster/pipeline/GMono8Conv.h"

#include <cstring>

#include "raster/pipeline/ByteLookup.h"

namespace {

// The row's whole source bytes through the spread table, eight output bytes gathered for each
// store, then the first pixels of a last partial byte.
template <std::uint32_t PixelsPerByte, class Table>
void spreadRow(const Table& spread, const std::uint8_t* in, std::uint8_t* out,
               std::uint32_t width) {
    constexpr std::uint32_t kGroup = 8 / PixelsPerByte;
    const std::uint32_t whole = width / PixelsPerByte;
    std::uint32_t i = 0;
    for (; i + kGroup <= whole; i += kGroup) {
        std::uint8_t gathered[8];
        for (std::uint32_t k = 0; k < kGroup; ++k) {
            std::memcpy(gathered + k * PixelsPerByte, spread[in[i + k]].data(), PixelsPerByte);
        }
        std::memcpy(out + i * PixelsPerByte, gathered, 8);
    }
    for (; i < whole; ++i) {
        std::memcpy(out + i * PixelsPerByte, spread[in[i]].data(), PixelsPerByte);
    }
    // A width of 13 at 1 bit gives whole = 1 and rest = 5: only five of the eight gray bytes are
    // copied, so nothing is written past width.
    const std::uint32_t rest = width % PixelsPerByte;
    if (rest != 0) {
        std::memcpy(out + whole * PixelsPerByte, spread[in[whole]].data(), rest);
    }
}

} // namespace

bool GMono8Conv::buildTables(const GPaletteTable* palette) {
    if (palette == nullptr) {
        return false;
    }
    grayMap_ = buildMap(palette, depth_, Channel::Gray, grayConverter_);
    identity_ = depth_ == 8;
    for (unsigned v = 0; v < 256 && identity_; ++v) {
        identity_ = grayMap_[v] == v;
    }
    if (depth_ < 8) {
        const unsigned pixels = 8u / depth_;
        const unsigned ones = (1u << depth_) - 1;
        for (unsigned byte = 0; byte < 256; ++byte) {
            for (unsigned k = 0; k < pixels; ++k) {
                const unsigned shift = 8 - depth_ * (k + 1);
                // The map is indexed by the pixel's bits left in place: at 4 bits, byte 0xA5 reads
                // entries 0xA0 and 0x05.
                spread_[byte][k] = grayMap_[byte & (ones << shift)];
            }
        }
    }
    return true;
}

void GMono8Conv::convertRow(const std::uint8_t* in, std::uint8_t* out, std::uint16_t) {
    const std::uint32_t width = width_;
    if (depth_ == 1) {
        spreadRow<8>(spread_, in, out, width);
    } else if (depth_ == 4) {
        spreadRow<2>(spread_, in, out, width);
    } else if (identity_) {
        std::memcpy(out, in, width);
    } else {
        lookupBytes(grayMap_, in, out, width);
    }
}
