// The body of a bitmap font: glyphs rendered by its glyph renderer with the body's physical
// font, orientation, em height (the signature's height) and scales, emboldened when the
// application asked for a heavier weight than the realised font has. Glyphs prepared for
// stored pages stay in the renderer's cache; the body's version rises when the cache grows.
//
// Stored form: the body's, then version 1 and the renderer as an object reference.
#pragma once

#include <cstdint>
#include <memory>

#include "fonts/GBitmapFontManager.h"
#include "fonts/GFontImp.h"

class GBitmapFontImp : public GFontImp {
public:
    static constexpr std::uint16_t kClassId = 858;
    static constexpr std::uint16_t kKindId = kClassId;

    GBitmapFontImp() = default;
    // A new renderer from the font services.
    GBitmapFontImp(const platform::FontInfo* physicalFont, const GFontSignature& signature,
                   const GFontTransform& transform);
    GBitmapFontImp(const GBitmapFontImp& other) : GFontImp(other) {}
    ~GBitmapFontImp() override;

    GBitmapFontImp* newSpecies() const override;
    GBitmapFontImp* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    bool isKindOf(std::uint16_t kindId) const override;
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isEqualTo(const MPersistent& other) const override;

    std::uint16_t fontType() const override { return 1; }
    std::int16_t isUsable() override { return 1; }
    // The other body's renderer and its cache move here.
    void takeOver(GFontImp& other) override;
    std::int16_t cacheGlyph(std::uint16_t code, std::int16_t encoding) override;
    std::int16_t cacheGlyphRange(std::uint16_t kindMask, std::int16_t encoding) override;
    std::int16_t cacheTextGlyphs(const GTextString& text, std::uint16_t kindMask) override;
    virtual std::uint32_t glyphBitmap(std::uint16_t code, std::int16_t keep, GGlyphBox& box,
                                      std::unique_ptr<GDataBlock>& out);
    virtual std::int16_t glyphBox(std::uint16_t code, GGlyphBox& box);

    GBitmapFontManager* renderer() const { return renderer_.get(); }

private:
    std::int16_t emboldenFlag() const { return requestedWeight() > weight() ? 1 : 0; }
    template <class In> bool restoreBitmapBody(In& in);
    template <class Out> void saveBitmapBody(Out& out) const;

    std::unique_ptr<GBitmapFontManager> renderer_;
};
