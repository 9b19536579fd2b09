// The shared body of a TrueType font file: what the driver has read of the font, table by
// table and glyph by glyph, kept so that each is fetched from the font engine once per font
// file and shared by every size and job using the font. The raw reads are the platform's
// (the abstract operations); this class knows the layout of the format.
//
// Stored form: the root part, version 1, change count, key (32-bit each), location format
// (8-bit), the sixteen 16-bit metric fields in order, then the table cache and the glyph
// cache as nullable persistent references. The preloaded flag, reference count and owners
// are not stored.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "fonts/GDataBlock.h"
#include "fonts/GGlyphCache.h"
#include "fonts/GTTTableCache.h"
#include "fonts/GlyphMapping.h"
#include "foundation/MPersistent.h"
#include "platform/win16/FontInfo.h"

class GFontSignature;
class GSimpleSemaphore;

class GTTFontFileImp : public MPersistent {
public:
    static constexpr std::uint16_t kKindId = 860;
    static constexpr std::uint8_t kFormatUnknown = 0xFF;
    // Composite glyphs nest at most this deep.
    static constexpr int kMaxComponentDepth = 16;

    // The metric values the body reads once and keeps, in stored order.
    struct Metrics {
        std::uint16_t underlineKnown = 0;
        std::int16_t underlinePosition = 0;
        std::int16_t underlineThickness = 0;
        std::uint16_t underlineUnitsPerEm = 0;
        std::uint16_t strikeoutKnown = 0;
        std::int16_t strikeoutPosition = 0;
        std::int16_t strikeoutWidth = 0;
        std::uint16_t strikeoutUnitsPerEm = 0;
        std::uint16_t glyphCountKnown = 0;
        std::uint16_t glyphCount = 0;
        std::uint16_t descenderKnown = 0;
        std::int16_t descender = 0;
        std::uint16_t horizontalCountKnown = 0;
        std::uint16_t horizontalCount = 0;
        std::uint16_t verticalCountKnown = 0;
        std::uint16_t verticalCount = 0;
        bool operator==(const Metrics&) const = default;
    };

    explicit GTTFontFileImp(std::uint32_t key = 0);
    GTTFontFileImp(const GTTFontFileImp&) = delete;
    GTTFontFileImp& operator=(const GTTFontFileImp&) = delete;
    ~GTTFontFileImp() override;

    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // Location format, metric fields and both caches (the same, or both present and equal).
    bool isEqualTo(const MPersistent& other) const override;

    // Takes what the other body knows and this one lacks: both caches merged (moving entries),
    // the location format and the metric fields copied.
    virtual void copyFrom(GTTFontFileImp& other);

    // The platform's reads. A null font reads nothing.
    virtual std::int16_t underlineMetrics(const platform::FontInfo* font, std::int16_t size,
                                          std::int16_t& position, std::int16_t& thickness) = 0;
    // position comes in as the default position in font units.
    virtual std::int16_t strikeoutMetrics(const platform::FontInfo* font, std::int16_t size,
                                          std::int16_t& position, std::int16_t& width) = 0;
    // Bytes read, 0 on failure.
    virtual std::uint32_t readTable(const platform::FontInfo* font, std::uint32_t tag,
                                    std::uint32_t offset, std::uint8_t* destination,
                                    std::uint32_t count) = 0;
    // An owned block of the whole table; the bytes loaded (fewer than length on failure).
    virtual std::uint32_t loadWholeTable(const platform::FontInfo* font, std::uint32_t tag,
                                         std::unique_ptr<GDataBlock>& block,
                                         std::uint32_t length) = 0;
    // 0 when the font has no such table.
    virtual std::uint32_t tableLength(const platform::FontInfo* font, std::uint32_t tag) = 0;
    virtual bool canLoadTables() const = 0;
    virtual std::uint32_t glyphOutline(const platform::FontInfo* font, bool cache,
                                       std::uint16_t glyphKey, std::uint16_t code,
                                       std::unique_ptr<GDataBlock>& block, std::int16_t encoding,
                                       const GFontSignature* signature) = 0;
    virtual std::uint32_t glyphOutlineSize(const platform::FontInfo* font, std::uint16_t code) = 0;

    // The glyph's "glyf" bytes: from the glyph cache, else read through "loca" (and, with the
    // cache flag, entered into the cache, the caller's block becoming a view). Its length; no
    // block and 0 on failure, an empty block and 0 for an empty glyph.
    virtual std::uint32_t glyphData(const platform::FontInfo* font, bool cache, std::uint16_t glyph,
                                    std::unique_ptr<GDataBlock>& block);
    // The glyph's offset in "glyf", 0 on failure.
    virtual std::uint32_t glyphDataOffset(const platform::FontInfo* font, std::uint16_t glyph);
    // The glyph of a character code of the encoding through the font's preferred "cmap"
    // subtable, its vertical form with the flag; 0 for no glyph (or one the font lacks).
    virtual std::uint16_t glyphIndex(const platform::FontInfo* font, bool vertical,
                                     std::uint16_t code, std::int16_t encoding);
    virtual truetype::CmapSelection selectCmapSubtable(const std::uint8_t* cmap,
                                                       std::uint32_t length, std::int16_t encoding);

    std::int16_t hasRequiredTables(const platform::FontInfo* font);
    std::uint32_t cachedTableLength(const platform::FontInfo* font, std::uint8_t index);
    // count bytes of the table at offset into the destination; count, or 0.
    std::uint32_t readTableBytes(const platform::FontInfo* font, std::uint8_t index,
                                 std::uint32_t offset, bool wholeLoad, std::uint8_t* destination,
                                 std::uint32_t count);
    // The whole table (a view of the cached one, or owned); its length, or 0.
    std::uint32_t loadTable(const platform::FontInfo* font, std::uint8_t index, bool cache,
                            std::unique_ptr<GDataBlock>& block);
    // The whole table as a view of the cache's bytes, loading it into the cache first; valid
    // while the cache keeps it. Empty when the table is absent or its bytes are not cached
    // (loadTable then gives a copy).
    std::span<const std::uint8_t> cachedTableBytes(const platform::FontInfo* font,
                                                   std::uint8_t index);
    // xMin, yMin, xMax, yMax of "head"; 8, or 0.
    std::int16_t fontBox(const platform::FontInfo* font, std::int16_t box[4]);
    // Caches the glyph's data with all its components' and, outside a nested call and for a
    // text encoding other than 0, its outline; 1, or 0.
    std::int16_t cacheGlyphWithComponents(const platform::FontInfo* font, std::uint16_t glyph,
                                          std::uint16_t code, std::int16_t textEncoding,
                                          std::int16_t requestedEncoding,
                                          const GFontSignature* signature);
    // Once per body: the preload tables whole (or as absence markers), then glyph 0 and, for
    // the Japanese encoding, the glyph of code 165. Always 1.
    std::int16_t preloadTables(const platform::FontInfo* font, std::int16_t encoding);
    std::int16_t numGlyphs(const platform::FontInfo* font, std::uint16_t& value);
    std::int16_t typoDescender(const platform::FontInfo* font, std::int16_t& value);
    std::int16_t horizontalMetrics(const platform::FontInfo* font, std::uint16_t glyph,
                                   std::uint16_t& advance, std::int16_t& bearing);
    std::int16_t verticalMetrics(const platform::FontInfo* font, std::uint16_t glyph,
                                 std::uint16_t& advance, std::int16_t& bearing);

    // Enters a node of the two blocks (either may be null) under the key; an owned block
    // becomes a view of the cached bytes.
    void cacheGlyph(std::uint16_t glyphKey, GDataBlock* data, GDataBlock* outline);
    std::int16_t cachedGlyphData(std::uint16_t glyphKey, std::unique_ptr<GDataBlock>& block) const;
    std::int16_t cachedGlyphOutline(std::uint16_t glyphKey,
                                    std::unique_ptr<GDataBlock>& block) const;

    // Owners (driver keys) whose stored pages carry this body.
    void addOwner(std::uint32_t owner);
    bool hasOwner(std::uint32_t owner) const;
    void removeOwner(std::uint32_t owner);

    std::uint32_t key() const { return key_; }
    std::uint32_t changeCount() const { return changeCount_; }
    void setChangeCount(std::uint32_t count) { changeCount_ = count; }
    std::int16_t referenceCount() const { return references_; }
    void setReferenceCount(std::int16_t count) { references_ = count; }
    std::uint16_t inUse() const { return inUse_; }
    void setInUse(std::uint16_t flag) { inUse_ = flag; }
    std::uint8_t locationFormat() const { return locationFormat_; }
    bool preloaded() const { return preloaded_; }
    const Metrics& metrics() const { return metrics_; }
    const GTTTableCache* tableCache() const { return tables_.get(); }
    const GGlyphCache* glyphCache() const { return glyphs_.get(); }

protected:
    // The platform's reads fill the underline and strikeout values; learned() raises the
    // change count for a value read the first time.
    Metrics& metricFields() { return metrics_; }
    void learned() { ++changeCount_; }
    // Enters the block into the table cache (an owned block becomes a view of it).
    void enterTable(std::uint8_t index, GDataBlock& block);

private:
    struct Location {
        std::uint32_t start = 0;
        std::uint32_t end = 0;
    };
    // A whole table read in place: the cached bytes without a copy, else a block of its own.
    struct TableBytes {
        const std::uint8_t* bytes = nullptr;
        std::uint32_t length = 0;
        std::unique_ptr<GDataBlock> loaded;
    };
    bool tableBytes(const platform::FontInfo* font, std::uint8_t index, TableBytes& table);
    // The code in the code space of the selected subtable.
    std::uint16_t subtableCode(const truetype::CmapSelection& selection, const TableBytes& os2,
                               std::uint16_t code, std::int16_t encoding);
    bool ensureLocationFormat(const platform::FontInfo* font);
    bool glyphLocation(const platform::FontInfo* font, std::uint16_t glyph, Location& location);
    // A 16-bit big-endian value of the table.
    bool readWord(const platform::FontInfo* font, std::uint8_t index, std::uint32_t offset,
                  bool wholeLoad, std::uint16_t& value);
    // A word read once into its field.
    bool knownWord(const platform::FontInfo* font, std::uint8_t index, std::uint32_t offset,
                   std::uint16_t& known, std::uint16_t& value);
    std::int16_t metricsOf(const platform::FontInfo* font, std::uint8_t header, std::uint8_t table,
                           std::uint16_t& known, std::uint16_t& count, std::uint16_t glyph,
                           std::uint16_t& advance, std::int16_t& bearing);
    // Caches the glyph's data and its components'; empty tells an empty glyph. The walk of a
    // composite ends at a cut record; components past the glyph count, beyond the depth
    // limit or already on the path are skipped.
    bool cacheComponents(const platform::FontInfo* font, std::uint16_t glyph,
                         std::vector<std::uint16_t>& path, bool& empty);
    GTTTableCache* tables();
    GGlyphCache* glyphs();
    template <class In> bool restoreBody(In& in);
    template <class Out> void saveBody(Out& out) const;

    GSimpleSemaphore* semaphore_ = nullptr;
    std::uint16_t inUse_ = 0;
    std::uint32_t changeCount_ = 0;
    std::uint32_t key_;
    std::vector<std::uint32_t> owners_;
    std::uint8_t locationFormat_ = kFormatUnknown;
    Metrics metrics_;
    std::int16_t references_ = 0;
    bool preloaded_ = false;
    std::unique_ptr<GTTTableCache> tables_;
    std::unique_ptr<GGlyphCache> glyphs_;
};
