// The body of a TrueType font: a bitmap body that also holds a handle on the TrueType file
// behind the realised font, taken from the font file pool, so that its tables, glyph data,
// outlines and metrics reach the writers. Each file operation is called with the body's
// physical font first. Glyph preparation fills the file's glyph cache, not the renderer's,
// so it leaves the body's version alone.
//
// Stored form: the bitmap body's, then version 1 and the file handle as an object reference.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "fonts/GBitmapFontImp.h"
#include "fonts/GTTFontFile.h"

class GTTFontImp : public GBitmapFontImp {
public:
    static constexpr std::uint16_t kClassId = 854;
    static constexpr std::uint16_t kKindId = kClassId;

    GTTFontImp() = default;
    // The file handle from the global pool for the physical font (none without either).
    GTTFontImp(const platform::FontInfo* physicalFont, const GFontSignature& signature,
               const GFontTransform& transform);
    GTTFontImp(const GTTFontImp& other) : GBitmapFontImp(other) {}
    ~GTTFontImp() override;

    GTTFontImp* newSpecies() const override;
    GTTFontImp* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    bool isKindOf(std::uint16_t kindId) const override;
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isEqualTo(const MPersistent& other) const override;

    std::uint16_t fontType() const override { return 3; }
    // Every required table is present.
    std::int16_t isUsable() override;
    // Also registers the file for the job of that driver.
    void markDirty(std::uint32_t driverKey) override;
    std::int16_t underlineMetrics(std::int16_t& position, std::int16_t& thickness) override;
    // The position starts at the ascent, which the file takes as its default.
    std::int16_t strikeoutMetrics(std::int16_t& position, std::int16_t& thickness) override;
    std::int16_t isReady() override;
    // The glyph's data, components and outline into the file's glyph cache.
    std::int16_t cacheGlyph(std::uint16_t code, std::int16_t encoding) override;
    // Every code is tried; 1 only when every one succeeded.
    std::int16_t cacheGlyphRange(std::uint16_t kindMask, std::int16_t encoding) override;
    std::int16_t cacheTextGlyphs(const GTextString& text, std::uint16_t kindMask) override;

    virtual std::uint32_t readTableBytes(std::uint8_t index, std::uint32_t offset, bool wholeLoad,
                                         std::uint8_t* destination, std::uint32_t count);
    virtual std::uint32_t loadTable(std::uint8_t index, bool cache,
                                    std::unique_ptr<GDataBlock>& block);
    virtual std::span<const std::uint8_t> cachedTableBytes(std::uint8_t index);
    virtual std::uint32_t glyphData(bool cache, std::uint16_t glyph,
                                    std::unique_ptr<GDataBlock>& block);
    // From the file's glyph cache when it holds the glyph's outline.
    virtual std::uint32_t glyphOutline(bool cache, std::uint16_t glyphKey, std::uint16_t code,
                                       std::unique_ptr<GDataBlock>& block, std::int16_t encoding);
    virtual std::uint32_t glyphOutlineSize(std::uint16_t code);
    virtual std::uint32_t glyphDataOffset(std::uint16_t glyph);
    virtual std::int16_t fontBox(std::int16_t box[4]);
    // The vertical form for a vertical face.
    virtual std::uint16_t glyphIndex(std::uint16_t code, std::int16_t encoding);
    virtual std::int16_t numGlyphs(std::uint16_t& value);
    virtual std::int16_t typoDescender(std::int16_t& value);
    virtual std::int16_t horizontalMetrics(std::uint16_t glyph, std::uint16_t& advance,
                                           std::int16_t& bearing);
    virtual std::int16_t verticalMetrics(std::uint16_t glyph, std::uint16_t& advance,
                                         std::int16_t& bearing);
    virtual std::uint32_t cachedTableLength(std::uint8_t index);

    GTTFontFile* fontFile() const { return ttFile_.get(); }

private:
    // The file's answer, or the fallback without a file.
    template <class R, class F> R withFile(R fallback, F&& operation) const {
        return ttFile_ != nullptr ? operation(*ttFile_) : fallback;
    }
    template <class In> bool restoreTrueTypeBody(In& in);
    template <class Out> void saveTrueTypeBody(Out& out) const;

    std::unique_ptr<GTTFontFile> ttFile_;
};
