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
        last_ = &fonts_[key];
        lastKey_ = key;
    }
    auto [at, added] = last_->try_emplace(code);
    if (added) {
        at->second.found = font.glyphBox(code, at->second.box);
    }
    box = at->second.box;
    return at->second.found;
}

void GP5GlyphBoxCache::clear() {
    fonts_.clear();
    last_ = nullptr;
    lastKey_ = {};
}
