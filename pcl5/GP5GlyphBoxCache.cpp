/*
 * Answers glyph boxes from per-font blocks filled on demand, asking the font itself only for codes
 * not yet known.
 */
#include "pcl5/GP5GlyphBoxCache.h"

#include "fonts/GBitmapFont.h"
#include "fonts/GFontImp.h"

std::int16_t GP5GlyphBoxCache::glyphBox(const GBitmapFont& font, std::uint16_t code,
                                        GGlyphBox& box) {
    const GFontImp* body = font.body();
    if (body == nullptr) {
        return font.glyphBox(code, box);
    }
    const FontKey key{body, body->serial(), body->fontVersion(), body->physicalFont()};
    if (last_ == nullptr || key != lastKey_) {
        // Map elements do not move when others are inserted, so this pointer holds until clear.
        last_ = &fonts_[key];
        lastKey_ = key;
    }
    std::unique_ptr<Block>& block = (*last_)[code >> 8];
    if (block == nullptr) {
        block = std::make_unique<Block>();
    }
    Answer& answer = (*block)[code & 0xFF];
    if (!answer.known) {
        // A failed lookup is kept too, so it is not repeated.
        answer.found = font.glyphBox(code, answer.box);
        answer.known = true;
    }
    box = answer.box;
    return answer.found;
}

void GP5GlyphBoxCache::clear() {
    fonts_.clear();
    last_ = nullptr;
    lastKey_ = {};
}
