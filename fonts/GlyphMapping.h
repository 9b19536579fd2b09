// Character-to-glyph mapping on the raw bytes of a font's "cmap", "mort" and "GSUB" tables.
// Every function reads only within the length it is given and answers "no glyph" (0, or the
// glyph unchanged for the vertical forms) for anything malformed.
#pragma once

#include <cstdint>

namespace truetype {

// The "cmap" subtable chosen for an encoding; offset is from the start of "cmap".
struct CmapSelection {
    bool found = false;
    std::uint16_t format = 0;
    std::uint32_t offset = 0;
    std::uint16_t platformId = 0;
    std::uint16_t encodingId = 0;
};

// Walks the encoding records for the encoding's preferred Windows subtable.
CmapSelection selectCmapSubtable(const std::uint8_t* cmap, std::uint32_t length,
                                 std::int16_t encoding);
// Lookups in a subtable, given with the bytes from it to the end of "cmap"; 0 for no glyph.
std::uint16_t lookupCmapFormat4(const std::uint8_t* subtable, std::uint32_t length,
                                std::uint16_t code);
std::uint16_t lookupCmapFormat2(const std::uint8_t* subtable, std::uint32_t length,
                                std::uint16_t code);
// The vertical form of the glyph, or the glyph itself.
std::uint16_t verticalGlyphFromMort(const std::uint8_t* mort, std::uint32_t length,
                                    std::uint16_t glyph);
std::uint16_t verticalGlyphFromGSUB(const std::uint8_t* gsub, std::uint32_t length,
                                    std::uint16_t glyph);

} // namespace truetype
