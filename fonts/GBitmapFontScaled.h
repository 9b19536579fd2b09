// A bitmap font as the page-language writers print it enlarged or reduced: its signature and
// glyph bitmaps scaled by two factors (products truncated toward zero). A scale that is not
// finite and positive counts as 1.0. Not persistent; the font is not owned.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "fonts/GDataBlock.h"
#include "fonts/GFont.h"
#include "fonts/GGlyphBox.h"

class GBitmapFontScaled {
public:
    GBitmapFontScaled(GFont* font, float xScale, float yScale);
    virtual ~GBitmapFontScaled() = default;

    GDLState* downloadState() const { return font_->downloadState(); }
    std::int16_t horzRes() const { return font_->horzRes(); }
    std::int16_t vertRes() const { return font_->vertRes(); }
    std::uint16_t firstChar() const { return font_->firstChar(); }
    std::uint16_t lastChar() const { return font_->lastChar(); }
    const std::string* faceName() const { return font_->faceName(); }
    GAngle secondTransformValue() const { return font_->orientation(); }
    std::int16_t scaledEmHeight() const;
    void description(GFontSignature& signature) const;
    // The wrapped glyph scaled into a new owned bitmap; 0 (out null) when there is none or the
    // scaled glyph would be wider or taller than 32767 or above 16 MiB.
    std::uint32_t glyphBitmap(std::uint16_t code, std::int16_t keep, GGlyphBox& box,
                              std::unique_ptr<GDataBlock>& out) const;

    float xScale() const { return xScale_; }
    float yScale() const { return yScale_; }

private:
    GFont* font_;
    float xScale_;
    float yScale_;
};
