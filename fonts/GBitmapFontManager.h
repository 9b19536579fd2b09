// The glyph renderer of a bitmap font body: one-bit glyph bitmaps (most significant bit
// leftmost, rows top down, each padded to 32 bits) with their boxes, bold simulated by smearing
// the glyph along two offset vectors, and a glyph cache of the glyphs kept for stored pages.
// The platform kind renders.
//
// Stored form: the root part, version 1, the glyph cache as an object reference (null
// allowed). A copy carries the identity and no cache.
#pragma once

#include <cstdint>
#include <memory>

#include "fonts/GDataBlock.h"
#include "fonts/GGlyphBox.h"
#include "foundation/GAngle.h"
#include "foundation/MPersistent.h"
#include "platform/win16/FontInfo.h"

class GGlyphCache;

class GBitmapFontManager : public MPersistent {
public:
    static constexpr std::uint16_t kKindId = 863;
    // No bitmap of more bytes is made (scaled or emboldened).
    static constexpr std::uint32_t kMaxBitmapBytes = 16u << 20;
    // Byte passes emboldening may make: steps times bitmap bytes.
    static constexpr std::uint64_t kMaxEmboldenWork = std::uint64_t{1} << 28;

    GBitmapFontManager();
    GBitmapFontManager(const GBitmapFontManager& other);
    GBitmapFontManager& operator=(const GBitmapFontManager&) = delete;
    ~GBitmapFontManager() override;

    bool isKindOf(std::uint16_t kindId) const override;
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isEqualTo(const MPersistent& other) const override;

    // The byte size of the glyph's bitmap (0: no glyph; out is then an empty owned block).
    virtual std::uint32_t glyphBitmap(const platform::FontInfo* font, std::uint16_t code,
                                      std::int16_t keep, GAngle angle, std::int16_t emHeight,
                                      float xScale, float yScale, GGlyphBox& box,
                                      std::unique_ptr<GDataBlock>& out, std::int16_t embolden) = 0;
    // ORs rows x rowBytes of the source into the destination moved by rowShift rows (up when
    // positive) and bitShift bits (right when positive); bits past an edge are dropped.
    virtual void orShifted(const std::uint8_t* source, std::uint8_t* destination,
                           std::uint16_t rowBytes, std::uint32_t rows, std::int32_t rowShift,
                           std::int16_t bitShift);
    // The source and its copies along (dx, dy) in unit steps into the destination; the flag
    // records that the source was thickened before the first diagonal step.
    virtual std::int16_t smear(std::uint8_t* source, std::uint8_t* destination,
                               std::uint16_t rowBytes, std::uint32_t rows, std::int16_t dx,
                               std::int16_t dy, std::int16_t diagonalDone);
    // The emboldened picture of the source into the destination; the box's origin follows.
    virtual std::int16_t composeBold(const std::uint8_t* source, GGlyphBox sourceBox,
                                     std::uint8_t* destination, GGlyphBox& newBox,
                                     std::uint8_t* work, std::int16_t x1, std::int16_t y1,
                                     std::int16_t x2, std::int16_t y2);
    virtual void emboldenAmount(std::int16_t& dx, std::int16_t& dy, std::int16_t emHeight);
    virtual void emboldenOffsets(std::int16_t& x1, std::int16_t& y1, std::int16_t& x2,
                                 std::int16_t& y2, GAngle angle, float xScale, float yScale,
                                 std::uint16_t dx, std::uint16_t dy);
    // Takes the glyph (width x height bits in size bytes); out owns the emboldened bitmap and
    // box and size follow, or out owns the plain glyph when it cannot be emboldened.
    virtual void embolden(std::uint8_t* glyph, std::int16_t width, std::int16_t height,
                          GAngle angle, float xScale, float yScale, std::int16_t emHeight,
                          GGlyphBox& box, std::uint32_t& size, std::unique_ptr<GDataBlock>& out);
    virtual std::uint32_t cacheSize() const;
    // 1 and the box of the glyph (advance left as it was); 0 when there is none.
    virtual std::int16_t glyphBox(const platform::FontInfo* font, std::uint16_t code, GAngle angle,
                                  GGlyphBox& box) = 0;

    // The cache keeps its own copy of the block's bytes and the box's first four values.
    void keepGlyph(std::uint16_t code, GDataBlock& bitmap, const GGlyphBox& box);
    // A view of the kept bitmap, valid while the cache lives.
    std::int16_t findKeptGlyph(std::uint16_t code, std::unique_ptr<GDataBlock>& bitmap,
                               GGlyphBox& box) const;
    std::int16_t findKeptBox(std::uint16_t code, GGlyphBox& box) const;
    // Renders with the keep flag and drops the bitmap; answers 1.
    std::int16_t cacheGlyph(const platform::FontInfo* font, std::uint16_t code, GAngle angle,
                            std::int16_t emHeight, float xScale, float yScale,
                            std::int16_t embolden);

    GGlyphCache* glyphCache() const { return glyphCache_.get(); }

    static std::uint32_t rowBytes(std::uint32_t width) { return (width + 31) / 32 * 4; }
    // A product truncated toward zero into 16 bits (clamped); what is not finite counts as 0.
    static std::int16_t truncatedProduct(double value);

private:
    template <class In> bool restoreManager(In& in);
    template <class Out> void saveManager(Out& out) const;

    std::unique_ptr<GGlyphCache> glyphCache_;
};
