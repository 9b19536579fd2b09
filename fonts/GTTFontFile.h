// The persistent handle of a TrueType font file that a TrueType font body owns. It refers to
// a body shared through the font file pool and offers the body's operations, marking the body
// in use for the duration of each call. Without a body every read answers 0.
//
// Stored form: the root part, version 1, then the body's key and change count (32-bit each);
// a handle without a body stores only the first two. Read back, the handle takes the pool's
// body under the key when it is at least that recent.
#pragma once

#include <cstdint>
#include <memory>

#include "fonts/GTTFontFileImp.h"
#include "foundation/MPersistent.h"

class GTTFontFile : public MPersistent {
public:
    static constexpr std::uint16_t kClassId = 859;
    static constexpr std::uint16_t kKindId = kClassId;

    GTTFontFile() = default;
    // Holds the body (its reference count rises); null makes a handle without a body.
    explicit GTTFontFile(GTTFontFileImp* body);
    // Shares the other's body.
    GTTFontFile(const GTTFontFile& other);
    GTTFontFile& operator=(const GTTFontFile&) = delete;
    // Hands the body back to the pool, which destroys it when nothing else holds it.
    ~GTTFontFile() override;

    GTTFontFile* newSpecies() const override;
    GTTFontFile* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The same body, or bodies equal by their own test.
    bool isEqualTo(const MPersistent& other) const override;

    GTTFontFileImp* body() const { return body_; }

    std::int16_t hasRequiredTables(const platform::FontInfo* font) {
        return call(std::int16_t{0}, [&](GTTFontFileImp& b) { return b.hasRequiredTables(font); });
    }
    std::uint32_t cachedTableLength(const platform::FontInfo* font, std::uint8_t index) {
        return call(0u, [&](GTTFontFileImp& b) { return b.cachedTableLength(font, index); });
    }
    std::uint32_t readTableBytes(const platform::FontInfo* font, std::uint8_t index,
                                 std::uint32_t offset, bool wholeLoad, std::uint8_t* destination,
                                 std::uint32_t count) {
        return call(0u, [&](GTTFontFileImp& b) {
            return b.readTableBytes(font, index, offset, wholeLoad, destination, count);
        });
    }
    std::span<const std::uint8_t> cachedTableBytes(const platform::FontInfo* font,
                                                   std::uint8_t index) {
        return call(std::span<const std::uint8_t>{},
                    [&](GTTFontFileImp& b) { return b.cachedTableBytes(font, index); });
    }
    std::uint32_t loadTable(const platform::FontInfo* font, std::uint8_t index, bool cache,
                            std::unique_ptr<GDataBlock>& block) {
        block.reset();
        return call(0u, [&](GTTFontFileImp& b) { return b.loadTable(font, index, cache, block); });
    }
    std::uint32_t glyphData(const platform::FontInfo* font, bool cache, std::uint16_t glyph,
                            std::unique_ptr<GDataBlock>& block) {
        block.reset();
        return call(0u, [&](GTTFontFileImp& b) { return b.glyphData(font, cache, glyph, block); });
    }
    std::uint32_t glyphDataOffset(const platform::FontInfo* font, std::uint16_t glyph) {
        return call(0u, [&](GTTFontFileImp& b) { return b.glyphDataOffset(font, glyph); });
    }
    std::int16_t underlineMetrics(const platform::FontInfo* font, std::int16_t size,
                                  std::int16_t& position, std::int16_t& thickness) {
        return call(std::int16_t{0}, [&](GTTFontFileImp& b) {
            return b.underlineMetrics(font, size, position, thickness);
        });
    }
    std::int16_t strikeoutMetrics(const platform::FontInfo* font, std::int16_t size,
                                  std::int16_t& position, std::int16_t& width) {
        return call(std::int16_t{0}, [&](GTTFontFileImp& b) {
            return b.strikeoutMetrics(font, size, position, width);
        });
    }
    // From the glyph cache when it holds the outline; else from the body, a copy entered as
    // the glyph's outline when the caller asks for caching and the body did not.
    std::uint32_t glyphOutline(const platform::FontInfo* font, bool cache, std::uint16_t glyphKey,
                               std::uint16_t code, std::unique_ptr<GDataBlock>& block,
                               std::int16_t encoding, const GFontSignature* signature);
    std::uint32_t glyphOutlineSize(const platform::FontInfo* font, std::uint16_t code) {
        return call(0u, [&](GTTFontFileImp& b) { return b.glyphOutlineSize(font, code); });
    }
    std::int16_t fontBox(const platform::FontInfo* font, std::int16_t box[4]) {
        return call(std::int16_t{0}, [&](GTTFontFileImp& b) { return b.fontBox(font, box); });
    }
    std::uint16_t glyphIndex(const platform::FontInfo* font, bool vertical, std::uint16_t code,
                             std::int16_t encoding) {
        return call(std::uint16_t{0}, [&](GTTFontFileImp& b) {
            return b.glyphIndex(font, vertical, code, encoding);
        });
    }
    std::int16_t cacheGlyphWithComponents(const platform::FontInfo* font, std::uint16_t glyph,
                                          std::uint16_t code, std::int16_t textEncoding,
                                          std::int16_t requestedEncoding,
                                          const GFontSignature* signature) {
        return call(std::int16_t{0}, [&](GTTFontFileImp& b) {
            return b.cacheGlyphWithComponents(font, glyph, code, textEncoding, requestedEncoding,
                                              signature);
        });
    }
    std::int16_t preloadTables(const platform::FontInfo* font, std::int16_t encoding) {
        return call(std::int16_t{0},
                    [&](GTTFontFileImp& b) { return b.preloadTables(font, encoding); });
    }
    std::int16_t numGlyphs(const platform::FontInfo* font, std::uint16_t& value) {
        return call(std::int16_t{0}, [&](GTTFontFileImp& b) { return b.numGlyphs(font, value); });
    }
    std::int16_t typoDescender(const platform::FontInfo* font, std::int16_t& value) {
        return call(std::int16_t{0},
                    [&](GTTFontFileImp& b) { return b.typoDescender(font, value); });
    }
    std::int16_t horizontalMetrics(const platform::FontInfo* font, std::uint16_t glyph,
                                   std::uint16_t& advance, std::int16_t& bearing) {
        return call(std::int16_t{0}, [&](GTTFontFileImp& b) {
            return b.horizontalMetrics(font, glyph, advance, bearing);
        });
    }
    std::int16_t verticalMetrics(const platform::FontInfo* font, std::uint16_t glyph,
                                 std::uint16_t& advance, std::int16_t& bearing) {
        return call(std::int16_t{0}, [&](GTTFontFileImp& b) {
            return b.verticalMetrics(font, glyph, advance, bearing);
        });
    }
    void cacheGlyph(std::uint16_t glyphKey, GDataBlock* data, GDataBlock* outline) {
        call(0, [&](GTTFontFileImp& b) {
            b.cacheGlyph(glyphKey, data, outline);
            return 0;
        });
    }
    std::int16_t cachedGlyphData(std::uint16_t glyphKey, std::unique_ptr<GDataBlock>& block) {
        block.reset();
        return call(std::int16_t{0},
                    [&](GTTFontFileImp& b) { return b.cachedGlyphData(glyphKey, block); });
    }
    std::int16_t cachedGlyphOutline(std::uint16_t glyphKey, std::unique_ptr<GDataBlock>& block) {
        block.reset();
        return call(std::int16_t{0},
                    [&](GTTFontFileImp& b) { return b.cachedGlyphOutline(glyphKey, block); });
    }
    // Adds the owner to the body's owners and registers the body in the pool's dictionary;
    // the registration's answer (0 without a body or pool).
    std::int16_t registerForJob(std::uint32_t owner);

private:
    // The body's answer with the body marked in use, or the fallback without a body.
    template <class R, class F> R call(R fallback, F&& operation) {
        if (body_ == nullptr) {
            return fallback;
        }
        body_->setInUse(1);
        R answer = operation(*body_);
        body_->setInUse(0);
        return answer;
    }
    void releaseBody();
    template <class In> bool restoreHandle(In& in);
    template <class Out> void saveHandle(Out& out) const;

    GTTFontFileImp* body_ = nullptr;
};
