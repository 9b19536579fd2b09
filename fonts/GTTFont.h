// The handle of a TrueType font: a bitmap font handle whose body is a GTTFontImp, adding the
// TrueType file's tables, glyph data, outlines, glyph indices and metrics. Without a TrueType
// body every one of them answers 0 (and an empty block).
//
// Stored form: the bitmap handle's, then version 1.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "fonts/GBitmapFont.h"
#include "fonts/GTTFontImp.h"

class GTTFont : public GBitmapFont {
public:
    static constexpr std::uint16_t kClassId = 853;
    static constexpr std::uint16_t kKindId = kClassId;

    GTTFont() = default;
    // A new TrueType body from the realising code's values, held by this handle.
    GTTFont(const platform::FontInfo* physicalFont, const GFontSignature& signature,
            const GFontTransform& transform, GPrintDriver* owner);
    GTTFont(GFontImp* body, GPrintDriver* owner) : GBitmapFont(body, owner) {}
    GTTFont(const GTTFont& other) = default;

    GTTFont* newSpecies() const override;
    GTTFont* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    bool isKindOf(std::uint16_t kindId) const override;
    std::uint32_t binaryStoreSize() const override { return GBitmapFont::binaryStoreSize() + 4; }
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;

    virtual std::uint32_t readTableBytes(std::uint8_t index, std::uint32_t offset, bool wholeLoad,
                                         std::uint8_t* destination, std::uint32_t count) const;
    virtual std::uint32_t loadTable(std::uint8_t index, bool cache,
                                    std::unique_ptr<GDataBlock>& block) const;
    // A view of the cached table's bytes, without a copy; empty when absent or not cached.
    virtual std::span<const std::uint8_t> cachedTableBytes(std::uint8_t index) const;
    virtual std::uint32_t glyphData(bool cache, std::uint16_t glyph,
                                    std::unique_ptr<GDataBlock>& block) const;
    virtual std::uint32_t glyphOutline(bool cache, std::uint16_t glyphKey, std::uint16_t code,
                                       std::unique_ptr<GDataBlock>& block,
                                       std::int16_t encoding) const;
    virtual std::uint32_t glyphOutlineSize(std::uint16_t code) const;
    virtual std::uint32_t glyphDataOffset(std::uint16_t glyph) const;
    virtual std::int16_t fontBox(std::int16_t box[4]) const;
    virtual std::uint16_t glyphIndex(std::uint16_t code, std::int16_t encoding) const;
    virtual std::int16_t numGlyphs(std::uint16_t& value) const;
    virtual std::int16_t typoDescender(std::int16_t& value) const;
    virtual std::int16_t horizontalMetrics(std::uint16_t glyph, std::uint16_t& advance,
                                           std::int16_t& bearing) const;
    virtual std::int16_t verticalMetrics(std::uint16_t glyph, std::uint16_t& advance,
                                         std::int16_t& bearing) const;
    virtual std::uint32_t cachedTableLength(std::uint8_t index) const;

private:
    GTTFontImp* trueTypeBody() const { return kindCast<GTTFontImp>(body()); }
};
