// Reads the input as each of the tables the glyph mapping parses: a "cmap" (the subtable
// choice for every encoding kind, then both lookups in the chosen subtable and at the start),
// a "mort" and a "GSUB" (the vertical form of a spread of glyphs).
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "fonts/GlyphMapping.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace truetype;
    const auto length = static_cast<std::uint32_t>(size);
    constexpr std::uint16_t kCodes[] = {0, 0x41, 0xFF, 0x100, 0x8140, 0xF041, 0xFFFE, 0xFFFF};
    for (std::int16_t encoding : {1, 3, 4, 16, 17, 18, 20, 22, 23}) {
        const CmapSelection selection = selectCmapSubtable(data, length, encoding);
        if (selection.found && selection.offset < length) {
            for (std::uint16_t code : kCodes) {
                lookupCmapFormat4(data + selection.offset, length - selection.offset, code);
                lookupCmapFormat2(data + selection.offset, length - selection.offset, code);
            }
        }
    }
    for (std::uint16_t code : kCodes) {
        lookupCmapFormat4(data, length, code);
        lookupCmapFormat2(data, length, code);
        verticalGlyphFromMort(data, length, code);
        verticalGlyphFromGSUB(data, length, code);
    }
    return 0;
}
