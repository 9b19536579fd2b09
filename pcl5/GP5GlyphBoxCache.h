// The glyph boxes the PCL 5e writer asks of its bitmap fonts to place and clip text, kept for a
// job: each glyph's box is rendered once per font, not again on every page. A font is known
// by its body together with the body's serial, version and physical font, so that a body
// made anew at the address of a released one, or a body read back without a physical font,
// is a new font here.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

#include "fonts/GGlyphBox.h"

class GBitmapFont;
class GFontImp;
namespace platform {
class FontInfo;
}

class GP5GlyphBoxCache {
public:
    // GBitmapFont::glyphBox, answered from the cache after the first call for the font and code.
    std::int16_t glyphBox(const GBitmapFont& font, std::uint16_t code, GGlyphBox& box);
    // Forgets every font (at the job's start and end).
    void clear();

private:
    struct Answer {
        bool known = false;
        std::int16_t found = 0;
        GGlyphBox box;
    };
    using FontKey =
        std::tuple<const GFontImp*, std::uint32_t, std::uint32_t, const platform::FontInfo*>;
    // A font's answers by code: blocks of 256 codes, made as codes of the block are asked.
    using Block = std::array<Answer, 256>;
    using Boxes = std::array<std::unique_ptr<Block>, 256>;

    std::map<FontKey, Boxes> fonts_;
    // The font of the previous call: a run asks for one font many times over.
    FontKey lastKey_{};
    Boxes* last_ = nullptr;
};
