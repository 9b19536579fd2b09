// The handle of a bitmap font: a GFont whose body is a GBitmapFontImp, adding its glyph
// bitmaps and boxes.
//
// Stored form: the handle's, then version 1.
#pragma once

#include <cstdint>
#include <memory>

#include "fonts/GBitmapFontImp.h"
#include "fonts/GFont.h"

class GBitmapFont : public GFont {
public:
    static constexpr std::uint16_t kClassId = 857;
    static constexpr std::uint16_t kKindId = kClassId;

    GBitmapFont() = default;
    // A new bitmap body from the realising code's values, held by this handle.
    GBitmapFont(const platform::FontInfo* physicalFont, const GFontSignature& signature,
                const GFontTransform& transform, GPrintDriver* owner);
    GBitmapFont(GFontImp* body, GPrintDriver* owner) : GFont(body, owner) {}
    GBitmapFont(const GBitmapFont& other) = default;

    GBitmapFont* newSpecies() const override;
    GBitmapFont* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    bool isKindOf(std::uint16_t kindId) const override;
    std::uint32_t binaryStoreSize() const override { return GFont::binaryStoreSize() + 4; }
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;

    std::uint16_t fontType() const override { return body() != nullptr ? body()->fontType() : 0; }
    std::int16_t isUsable() override { return body() != nullptr ? body()->isUsable() : 0; }
    // Without a bitmap body: 0 and an empty block.
    virtual std::uint32_t glyphBitmap(std::uint16_t code, std::int16_t keep, GGlyphBox& box,
                                      std::unique_ptr<GDataBlock>& out) const;
    virtual std::int16_t glyphBox(std::uint16_t code, GGlyphBox& box) const;

private:
    GBitmapFontImp* bitmapBody() const { return kindCast<GBitmapFontImp>(body()); }
};
