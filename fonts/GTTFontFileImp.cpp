/*
 * Answers questions about one TrueType font (raw table bytes, glyph data, character mapping,
 * metrics) while remembering what it has read. Reads go through a table index that becomes a tag,
 * look in the table cache first, and fall back to the virtual platform reads, either for the whole
 * table or just the bytes asked for. Glyph data builds on this: "head" gives the format of "loca",
 * "loca" gives the range in "glyf", and the result goes into a separate glyph cache. Both caches
 * are created on first need, and a null cache after a failed allocation only means nothing is
 * remembered. New cache entries and newly known metric words raise the change count. The caches,
 * the metric fields and the location format are also what is stored, restored, merged and
 * compared.
 */
#include "fonts/GTTFontFileImp.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "fonts/GUnicodeMapper.h"
#include "fonts/MFontServices.h"
#include "fonts/TrueTypeTables.h"
#include "foundation/GSimpleSemaphore.h"
#include "foundation/OSVersion.h"
#include "foundation/StoredValue.h"
#include "platform/kit/KitRecursiveStore.h"

using namespace truetype;

namespace {
// Offsets of the words the body reads.
constexpr std::uint32_t kLocationFormatOffset = 50; // "head" indexToLocFormat
constexpr std::uint32_t kFontBoxOffset = 36;        // "head" xMin
constexpr std::uint32_t kGlyphCountOffset = 4;      // "maxp" numGlyphs
constexpr std::uint32_t kDescenderOffset = 70;      // "OS/2" sTypoDescender
constexpr std::uint32_t kMetricCountOffset = 34;    // "hhea"/"vhea" number of metrics
// The header is five 16-bit words, the contour count and the four box values, so the first
// component record starts at 5 * 2 = 10.
constexpr std::uint32_t kFirstComponent = 10;       // after a glyph's header
constexpr std::uint32_t kFirstCharOffset = 64;      // "OS/2" usFirstCharIndex
constexpr std::uint32_t kLastCharOffset = 66;       // "OS/2" usLastCharIndex
constexpr std::uint8_t kJapanese = 17;
constexpr std::uint16_t kJapanesePreloadCode = 165;

// Composite component flags.
constexpr std::uint16_t kArgsAreWords = 0x0001;
constexpr std::uint16_t kHaveScale = 0x0008;
constexpr std::uint16_t kMoreComponents = 0x0020;
constexpr std::uint16_t kHaveXYScale = 0x0040;
constexpr std::uint16_t kHaveTwoByTwo = 0x0080;

// Bytes of the transform that ends a component record, made of 2-byte values: one scale, two
// scales, or a 2x2 matrix. The widest form is tested first, so a record with several of these
// flags set counts as the largest of them.
std::uint32_t transformSize(std::uint16_t flags) {
    if (flags & kHaveTwoByTwo) {
        return 8;
    }
    if (flags & kHaveXYScale) {
        return 4;
    }
    return (flags & kHaveScale) ? 2 : 0;
}
} // namespace

// Without a current services object semaphore_ stays null, which the delete in the destructor
// accepts.
GTTFontFileImp::GTTFontFileImp(std::uint32_t key) : key_(key) {
    if (MFontServices* services = MFontServices::currentServices()) {
        services->ensureSemaphore(&semaphore_);
    }
}

GTTFontFileImp::~GTTFontFileImp() {
    delete semaphore_;
}

// Creates the cache on first use. The result can be null when memory runs out, so callers test it
// and carry on uncached; a later call tries the allocation again.
GTTTableCache* GTTFontFileImp::tables() {
    if (tables_ == nullptr) {
        tables_.reset(new (std::nothrow) GTTTableCache);
    }
    return tables_.get();
}

GGlyphCache* GTTFontFileImp::glyphs() {
    if (glyphs_ == nullptr) {
        glyphs_.reset(new (std::nothrow) GGlyphCache);
    }
    return glyphs_.get();
}

// The change count goes up only when the put raised the cache's own entered count, so a put the
// cache does not count as an entry leaves the body looking unchanged.
void GTTFontFileImp::enterTable(std::uint8_t index, GDataBlock& block) {
    if (GTTTableCache* cache = tables()) {
        const std::uint32_t before = cache->enteredCount();
        cache->put(index, block);
        if (cache->enteredCount() > before) {
            learned();
        }
    }
}

// Running out of memory is not reported: the glyph just stays uncached, and the caller's blocks
// keep what they held. As with tables, only an insertion the cache counts raises the change count.
void GTTFontFileImp::cacheGlyph(std::uint16_t glyphKey, GDataBlock* data, GDataBlock* outline) {
    GGlyphCache* cache = glyphs();
    if (cache == nullptr) {
        return;
    }
    auto* node = new (std::nothrow) GGlyphCacheNode(data, outline);
    if (node == nullptr) {
        return;
    }
    const std::uint32_t before = cache->insertedCount();
    cache->insert(glyphKey, node);
    if (cache->insertedCount() > before) {
        learned();
    }
}

// Overwrites block on a miss as well, so whatever the caller held there is released. Never creates
// the glyph cache, which lets it stay const.
std::int16_t GTTFontFileImp::cachedGlyphData(std::uint16_t glyphKey,
                                             std::unique_ptr<GDataBlock>& block) const {
    const GGlyphCacheNode* node = glyphs_ != nullptr ? glyphs_->find(glyphKey) : nullptr;
    block = node != nullptr ? node->dataBlock() : nullptr;
    return block != nullptr ? 1 : 0;
}

std::int16_t GTTFontFileImp::cachedGlyphOutline(std::uint16_t glyphKey,
                                                std::unique_ptr<GDataBlock>& block) const {
    const GGlyphCacheNode* node = glyphs_ != nullptr ? glyphs_->find(glyphKey) : nullptr;
    block = node != nullptr ? node->outlineBlock() : nullptr;
    return block != nullptr ? 1 : 0;
}

// A table of length 0 counts as missing, whether that length comes from an absence marker in the
// cache or from the platform.
std::int16_t GTTFontFileImp::hasRequiredTables(const platform::FontInfo* font) {
    for (std::uint8_t index : kRequiredTables) {
        if (cachedTableLength(font, index) == 0) {
            return 0;
        }
    }
    return 1;
}

std::uint32_t GTTFontFileImp::cachedTableLength(const platform::FontInfo* font,
                                                std::uint8_t index) {
    // A cached entry of length 0 marks a table known to be absent, so that answer too is given
    // without asking the platform again.
    if (tables_ != nullptr && tables_->has(index)) {
        return tables_->lengthAt(index);
    }
    const std::uint32_t tag = tagOf(index);
    return tag != 0 ? tableLength(font, tag) : 0;
}

// Tries three sources in order: the cached table, a whole load that also fills the cache, and a
// direct read of just the requested range. Only the first two check the range here; the direct
// read leaves that to the platform.
std::uint32_t GTTFontFileImp::readTableBytes(const platform::FontInfo* font, std::uint8_t index,
                                             std::uint32_t offset, bool wholeLoad,
                                             std::uint8_t* destination, std::uint32_t count) {
    const std::uint32_t tag = tagOf(index);
    if (tag == 0 || destination == nullptr) {
        return 0;
    }
    // The sum is taken in 64 bits so a large offset cannot wrap: 0xFFFFFFFE + 4 gives 0x100000002
    // and fails the length checks, where 32 bits would give 2 and pass them.
    const std::uint64_t end = std::uint64_t{offset} + count;
    // A cached table answers whatever it holds; it is never loaded again.
    if (tables_ != nullptr && tables_->has(index) &&
        (tables_->lengthAt(index) == 0 || tables_->bytesAt(index) != nullptr)) {
        if (end > tables_->lengthAt(index)) {
            return 0;
        }
        // An absence marker can reach this point with null bytes when offset and count are both 0,
        // and memcpy must not be given a null source.
        if (count != 0) {
            std::memcpy(destination, tables_->bytesAt(index) + offset, count);
        }
        return count;
    }
    if (wholeLoad && canLoadTables()) {
        const std::uint32_t length = tableLength(font, tag);
        // The absence is recorded as an empty entry, so later reads of this index fail from the
        // cache instead of asking for the length again.
        if (length == 0) {
            GDataBlock absent;
            enterTable(index, absent);
            return 0;
        }
        // A range past the end is refused before the table is loaded, so such a request costs no
        // load and leaves no cache entry.
        if (length < end) {
            return 0;
        }
        // Tables at or above the limit are not loaded whole for a small read; they drop through to
        // the direct read below.
        if (length < kWholeTableLimit) {
            std::unique_ptr<GDataBlock> block;
            if (loadWholeTable(font, tag, block, length) < length || block == nullptr ||
                block->length() < length) {
                return 0;
            }
            // The caller's bytes are copied while the block still owns its data; entering it in
            // the cache afterwards turns it into a view.
            std::memcpy(destination, block->data() + offset, count);
            enterTable(index, *block);
            return count;
        }
    }
    // Reached when the caller did not ask for a whole load, when whole tables cannot be loaded, or
    // when the table is too large. Nothing is cached here, so a repeated request reads again.
    return readTable(font, tag, offset, destination, count);
}

// A return of 0 comes with two kinds of block. It is null after a failure or for a table already
// marked absent, but a non-null empty block when this very call recorded the absence. Callers
// should therefore test the length, not just the pointer.
std::uint32_t GTTFontFileImp::loadTable(const platform::FontInfo* font, std::uint8_t index,
                                        bool cache, std::unique_ptr<GDataBlock>& block) {
    block.reset();
    const std::uint32_t tag = tagOf(index);
    if (tag == 0) {
        return 0;
    }
    if (tables_ != nullptr && tables_->has(index)) {
        if (tables_->lengthAt(index) == 0) {
            return 0;
        }
        // An entry whose view cannot be made is not treated as a failure: control goes on to load
        // the table afresh.
        if ((block = tables_->get(index)) != nullptr) {
            return block->length();
        }
    }
    const std::uint32_t length = tableLength(font, tag);
    if (length == 0) {
        if (cache && canLoadTables()) {
            block.reset(new (std::nothrow) GDataBlock);
            if (block != nullptr) {
                enterTable(index, *block);
            }
        }
        return 0;
    }
    if (loadWholeTable(font, tag, block, length) < length || block == nullptr ||
        block->length() < length) {
        block.reset();
        return 0;
    }
    // A table at or above the limit is still returned, but stays owned by the caller and is not
    // remembered, so each such call loads it again.
    if (cache && canLoadTables() && length < kWholeTableLimit) {
        enterTable(index, *block);
    }
    return length;
}

std::span<const std::uint8_t> GTTFontFileImp::cachedTableBytes(const platform::FontInfo* font,
                                                               std::uint8_t index) {
    // The local block may be dropped at once, because for a cached table it is only a view and the
    // cache keeps the bytes. A table too large to cache disappears with the block, and the span
    // comes back empty.
    if (tables_ == nullptr || !tables_->has(index)) {
        std::unique_ptr<GDataBlock> block;
        loadTable(font, index, true, block);
    }
    if (tables_ == nullptr || tables_->bytesAt(index) == nullptr) {
        return {};
    }
    return {tables_->bytesAt(index), tables_->lengthAt(index)};
}

bool GTTFontFileImp::readWord(const platform::FontInfo* font, std::uint8_t index,
                              std::uint32_t offset, bool wholeLoad, std::uint16_t& value) {
    std::uint8_t bytes[2];
    if (readTableBytes(font, index, offset, wholeLoad, bytes, 2) != 2) {
        return false;
    }
    value = bigEndian16(bytes);
    return true;
}

// The flag, not the value, tells whether the word was read, so a true 0 in the font is remembered
// too. When the flag is already set, value is left untouched; the caller must therefore pass in
// the stored field or a copy of it.
bool GTTFontFileImp::knownWord(const platform::FontInfo* font, std::uint8_t index,
                               std::uint32_t offset, std::uint16_t& known, std::uint16_t& value) {
    if (known == 0) {
        std::uint16_t word = 0;
        if (!readWord(font, index, offset, true, word)) {
            return false;
        }
        value = word;
        known = 1;
        learned();
    }
    return true;
}

// Must succeed before glyphLocation is called, which takes any format other than 1, including the
// unknown one, as the short form. Only the low byte of the big-endian word is kept, enough for the
// values 0 and 1.
bool GTTFontFileImp::ensureLocationFormat(const platform::FontInfo* font) {
    if (locationFormat_ == kFormatUnknown) {
        std::uint16_t format = 0;
        if (!readWord(font, kHead, kLocationFormatOffset, false, format)) {
            return false;
        }
        locationFormat_ = static_cast<std::uint8_t>(format & 0xFF);
    }
    return true;
}

// Reads the glyph's entry and the one after it in a single read, since a glyph ends where the next
// begins.
bool GTTFontFileImp::glyphLocation(const platform::FontInfo* font, std::uint16_t glyph,
                                   Location& location) {
    std::uint8_t bytes[8];
    if (locationFormat_ == 1) {
        if (readTableBytes(font, kLoca, glyph * 4u, true, bytes, 8) != 8) {
            return false;
        }
        location = {bigEndian32(bytes), bigEndian32(bytes + 4)};
    } else {
        if (readTableBytes(font, kLoca, glyph * 2u, true, bytes, 4) != 4) {
            return false;
        }
        // Short entries hold half the offset. For glyph 10 the read starts at byte 20; the words
        // 0x0040 and 0x0050 give the range 128 to 160, a glyph of 32 bytes.
        location = {bigEndian16(bytes) * 2u, bigEndian16(bytes + 2) * 2u};
    }
    return true;
}

// Because an empty glyph and a failure both return 0, callers tell them apart by whether block is
// null.
std::uint32_t GTTFontFileImp::glyphData(const platform::FontInfo* font, bool cache,
                                        std::uint16_t glyph, std::unique_ptr<GDataBlock>& block) {
    if (cachedGlyphData(glyph, block) != 0) {
        return block->length();
    }
    Location location;
    if (!ensureLocationFormat(font) || !glyphLocation(font, glyph, location)) {
        return 0;
    }
    // Equal offsets are how "loca" marks a glyph without data, such as a space. Reversed offsets
    // are taken as empty as well, which keeps the unsigned subtraction from wrapping.
    const std::uint32_t length = location.end > location.start ? location.end - location.start : 0;
    if (length == 0) {
        block.reset(new (std::nothrow) GDataBlock);
    } else {
        // A "loca" that points past "glyf" is refused before anything is allocated.
        if (std::uint64_t{location.start} + length > cachedTableLength(font, kGlyf)) {
            return 0;
        }
        block = GDataBlock::allocate(length);
        if (block == nullptr ||
            readTableBytes(font, kGlyf, location.start, true, block->data(), length) != length) {
            block.reset();
            return 0;
        }
    }
    // An empty glyph is entered too. A failed read has already returned, so failures are never
    // cached and will be tried again.
    if (block != nullptr && cache) {
        cacheGlyph(glyph, block.get(), nullptr);
    }
    return length;
}

// An offset of 0 is also a valid start for a glyph, so the result alone does not tell failure from
// the first glyph in "glyf".
std::uint32_t GTTFontFileImp::glyphDataOffset(const platform::FontInfo* font, std::uint16_t glyph) {
    Location location;
    if (!ensureLocationFormat(font) || !glyphLocation(font, glyph, location)) {
        return 0;
    }
    return location.start;
}

truetype::CmapSelection GTTFontFileImp::selectCmapSubtable(const std::uint8_t* cmap,
                                                           std::uint32_t length,
                                                           std::int16_t encoding) {
    // The qualified name is needed: unqualified, it would find this member and call itself without
    // end.
    return truetype::selectCmapSubtable(cmap, length, encoding);
}

// Prefers bytes already in the cache and loads the table only if there are none. After a load, an
// owned block means the table was not cached, so table points into its own block and must outlive
// any use of bytes; otherwise the pointer is taken from the cache. An absent or empty table gives
// false.
bool GTTFontFileImp::tableBytes(const platform::FontInfo* font, std::uint8_t index,
                                TableBytes& table) {
    if (tables_ == nullptr || !tables_->has(index) || tables_->bytesAt(index) == nullptr) {
        loadTable(font, index, true, table.loaded);
        if (table.loaded != nullptr && table.loaded->owned()) {
            table.bytes = table.loaded->data();
            table.length = table.loaded->length();
            return table.length != 0;
        }
    }
    if (tables_ == nullptr || !tables_->has(index)) {
        return false;
    }
    table.bytes = tables_->bytesAt(index);
    table.length = tables_->lengthAt(index);
    return table.bytes != nullptr && table.length != 0;
}

std::uint16_t GTTFontFileImp::subtableCode(const CmapSelection& selection, const TableBytes& os2,
                                           std::uint16_t code, std::int16_t encoding) {
    // A short "OS/2" reads as first and last character 0.
    auto word = [&os2](std::uint32_t at) {
        return os2.length >= at + 2 ? bigEndian16(os2.bytes + at) : std::uint16_t{0};
    };
    // Fonts with a symbol subtable often place their characters in a high range such as 0xF000. A
    // first character of 0xF020 gives the nibble 0xF000, and the byte code 0x41 then becomes
    // 0xF041.
    const std::uint16_t nibble = word(kFirstCharOffset) & 0xF000;
    auto toUnicode = [code, encoding]() -> std::uint16_t {
        GUnicodeMapper* mapper = GUnicodeMapper::instance();
        return mapper != nullptr ? mapper->toUnicode(code, static_cast<ETextEncoding>(encoding))
                                 : 0;
    };
    if (selection.encodingId == 0) {
        if (nibble != 0) {
            // Codes of 256 and above are taken as already lying in the font's range and pass
            // unchanged.
            return code < 256 ? static_cast<std::uint16_t>(code | nibble) : code;
        }
        // A last character below 256 means the subtable is indexed by plain byte codes, so no
        // conversion is wanted. A missing value reads as 0 and takes this path too.
        if (word(kLastCharOffset) < 256 || encoding == kUnicodeEncoding) {
            return code;
        }
        OSVersion os;
        MFontServices* services = MFontServices::currentServices();
        const std::uint32_t dosMajor =
            services != nullptr ? services->osVersion(os).dosVersion >> 16 : 0;
        return dosMajor > 4 || encoding != kSymbolEncoding ? toUnicode() : code;
    }
    // For the Unicode subtable, Unicode and symbol codes pass as they are. Others are moved into
    // the 0xF000 range if the font starts there, and otherwise converted by the mapper, where a
    // missing mapper gives code 0.
    if (selection.encodingId == 1) {
        if (encoding == kUnicodeEncoding || encoding == kSymbolEncoding) {
            return code;
        }
        if (nibble == 0xF000) {
            return code < 256 ? static_cast<std::uint16_t>(code | 0xF000) : code;
        }
        return toUnicode();
    }
    return code;
}

// Runs in fixed steps: choose a "cmap" subtable, translate the code into its code space, look it
// up, then swap in the vertical form. Both "OS/2" and "cmap" must be available, or the result is
// 0.
std::uint16_t GTTFontFileImp::glyphIndex(const platform::FontInfo* font, bool vertical,
                                         std::uint16_t code, std::int16_t encoding) {
    std::uint16_t glyphCount = 0;
    const bool counted = numGlyphs(font, glyphCount) != 0;
    // Here the code already is a glyph index. It is returned when in range or when the glyph count
    // is unknown; an index past the count goes on through "cmap" like any other code.
    if (encoding == kGlyphIndexEncoding && (!counted || code < glyphCount)) {
        return code;
    }
    TableBytes os2;
    TableBytes cmap;
    if (!tableBytes(font, kOS2, os2) || !tableBytes(font, kCmap, cmap)) {
        return 0;
    }
    const CmapSelection selection = selectCmapSubtable(cmap.bytes, cmap.length, encoding);
    if (!selection.found || selection.offset >= cmap.length) {
        return 0;
    }
    const std::uint16_t mapped = subtableCode(selection, os2, code, encoding);
    const std::uint8_t* subtable = cmap.bytes + selection.offset;
    const std::uint32_t available = cmap.length - selection.offset;
    // Stays 0, the missing glyph, for a subtable of any format other than 4 and 2.
    std::uint16_t glyph = 0;
    if (selection.format == 4) {
        glyph = lookupCmapFormat4(subtable, available, mapped);
    } else if (selection.format == 2) {
        glyph = lookupCmapFormat2(subtable, available, mapped);
    }
    // "GSUB" is consulted only when the font has no usable "mort" table, not when "mort" merely
    // lacks a substitute for this glyph.
    if (vertical) {
        TableBytes table;
        if (tableBytes(font, kMort, table)) {
            glyph = verticalGlyphFromMort(table.bytes, table.length, glyph);
        } else if (tableBytes(font, kGSUB, table)) {
            glyph = verticalGlyphFromGSUB(table.bytes, table.length, glyph);
        }
    }
    // A map pointing past the font's glyphs names no glyph.
    return counted && glyph >= glyphCount ? 0 : glyph;
}

std::int16_t GTTFontFileImp::fontBox(const platform::FontInfo* font, std::int16_t box[4]) {
    std::uint8_t bytes[8];
    if (box == nullptr || readTableBytes(font, kHead, kFontBoxOffset, true, bytes, 8) != 8) {
        return 0;
    }
    for (int i = 0; i < 4; ++i) {
        box[i] = static_cast<std::int16_t>(bigEndian16(bytes + 2 * i));
    }
    return 8;
}

// Walks the tree of components depth first, with path holding the composites currently open. Every
// exit after the push must pop, or a sibling that uses the same glyph would wrongly be taken for a
// cycle.
bool GTTFontFileImp::cacheComponents(const platform::FontInfo* font, std::uint16_t glyph,
                                     std::vector<std::uint16_t>& path, bool& empty) {
    std::unique_ptr<GDataBlock> block;
    const std::uint32_t length = glyphData(font, true, glyph, block);
    if (block == nullptr) {
        return false;
    }
    empty = length == 0;
    // A negative contour count marks a composite. Simple glyphs, and data too short to hold the
    // count, have no components to follow.
    if (length < 2 || static_cast<std::int16_t>(bigEndian16(block->data())) >= 0) {
        return true;
    }
    std::uint16_t glyphCount = 0;
    const bool counted = numGlyphs(font, glyphCount) != 0;
    path.push_back(glyph);
    // The view stays valid while components are cached: nodes keep their buffers.
    const std::uint8_t* bytes = block->data();
    std::uint32_t at = kFirstComponent;
    std::uint16_t flags = 0;
    do {
        // Taking the smaller of the two keeps the unsigned subtraction from wrapping when at has
        // moved past the end. With length 12 and at 10, 2 bytes remain, fewer than the 4 of flags
        // and index, and the walk stops.
        if (length - std::min(length, at) < 4) {
            break;
        }
        flags = bigEndian16(bytes + at);
        const std::uint16_t component = bigEndian16(bytes + at + 2);
        // The path check breaks cycles: if glyph 5 uses 7 and 7 uses 5, the path is 5, 7 when 5
        // turns up again, and it is skipped. Skipping is not a failure; the walk continues with
        // the next record.
        const bool descend = (!counted || component < glyphCount) &&
                             path.size() < kMaxComponentDepth &&
                             std::find(path.begin(), path.end(), component) == path.end();
        bool componentEmpty = false;
        if (descend && !cacheComponents(font, component, path, componentEmpty)) {
            path.pop_back();
            return false;
        }
        // Flags and index take 4 bytes, then come two arguments of a word or a byte each, then the
        // transform. Flags 0x0029 (words, scale, more) give 4 + 4 + 2 = 10, so a record at 10 is
        // followed by one at 20.
        at += 4 + ((flags & kArgsAreWords) ? 4 : 2) + transformSize(flags);
    } while (flags & kMoreComponents);
    path.pop_back();
    return true;
}

std::int16_t GTTFontFileImp::cacheGlyphWithComponents(const platform::FontInfo* font,
                                                      std::uint16_t glyph, std::uint16_t code,
                                                      std::int16_t textEncoding,
                                                      std::int16_t requestedEncoding,
                                                      const GFontSignature* signature) {
    std::vector<std::uint16_t> path;
    bool empty = false;
    if (!cacheComponents(font, glyph, path, empty)) {
        return 0;
    }
    if (!empty && textEncoding != 0) {
        // The outline is cached under the glyph index or the character code, depending on the
        // requested encoding, so a later lookup has to choose its key by the same test.
        const std::uint16_t key = outlineByGlyph(requestedEncoding) ? glyph : code;
        std::unique_ptr<GDataBlock> outline;
        glyphOutline(font, true, key, code, outline, requestedEncoding, signature);
        if (outline == nullptr) {
            return 0;
        }
    }
    return 1;
}

std::int16_t GTTFontFileImp::preloadTables(const platform::FontInfo* font, std::int16_t encoding) {
    if (preloaded_) {
        return 1;
    }
    // Tables come before glyphs so that the glyph reads below can be served from the cache. Unlike
    // loadTable, this loop applies no size limit.
    for (std::uint8_t index : kPreloadTables) {
        if (tables_ != nullptr && tables_->has(index)) {
            continue;
        }
        const std::uint32_t length = tableLength(font, tagOf(index));
        if (length == 0) {
            GDataBlock absent;
            enterTable(index, absent);
            continue;
        }
        std::unique_ptr<GDataBlock> block;
        // A table that exists but fails to load is neither cached nor marked absent, so later
        // reads still try it.
        if (loadWholeTable(font, tagOf(index), block, length) >= length && block != nullptr &&
            block->length() >= length) {
            enterTable(index, *block);
        }
    }
    // Text encoding 0 means only the glyph data is cached here, with no outline. The result is
    // ignored, as preloading only saves later reads.
    cacheGlyphWithComponents(font, 0, 0, 0, 0, nullptr);
    if (encoding == kJapanese) {
        const std::uint16_t glyph = glyphIndex(font, false, kJapanesePreloadCode, kJapanese);
        cacheGlyphWithComponents(font, glyph, kJapanesePreloadCode, 0, 0, nullptr);
    }
    preloaded_ = true;
    return 1;
}

std::int16_t GTTFontFileImp::numGlyphs(const platform::FontInfo* font, std::uint16_t& value) {
    if (!knownWord(font, kMaxp, kGlyphCountOffset, metrics_.glyphCountKnown, metrics_.glyphCount)) {
        return 0;
    }
    value = metrics_.glyphCount;
    return 1;
}

std::int16_t GTTFontFileImp::typoDescender(const platform::FontInfo* font, std::int16_t& value) {
    // Starts from the stored value because knownWord leaves word alone once the descender is
    // known; starting from 0 would overwrite the field with 0 on the second call.
    std::uint16_t word = static_cast<std::uint16_t>(metrics_.descender);
    if (!knownWord(font, kOS2, kDescenderOffset, metrics_.descenderKnown, word)) {
        return 0;
    }
    metrics_.descender = static_cast<std::int16_t>(word);
    value = metrics_.descender;
    return 1;
}

// Handles both directions, which share one layout: count pairs of advance and bearing, 4 bytes
// each, then bare 2-byte bearings for the remaining glyphs, which all reuse the last advance.
std::int16_t GTTFontFileImp::metricsOf(const platform::FontInfo* font, std::uint8_t header,
                                       std::uint8_t table, std::uint16_t& known,
                                       std::uint16_t& count, std::uint16_t glyph,
                                       std::uint16_t& advance, std::int16_t& bearing) {
    // Without any metric there is no last advance to take.
    if (!knownWord(font, header, kMetricCountOffset, known, count) || count == 0) {
        return 0;
    }
    // With count 3, glyph 1 has its advance at 4 and its bearing at 6. Glyph 5 takes the advance
    // of the last pair at 8 and its bearing at 3 * 4 + 2 * 2 = 16.
    const std::uint32_t advanceAt = glyph < count ? glyph * 4u : (count - 1u) * 4u;
    const std::uint32_t bearingAt =
        glyph < count ? glyph * 4u + 2 : count * 4u + (glyph - count) * 2u;
    std::uint16_t bearingWord = 0;
    if (!readWord(font, table, advanceAt, true, advance) ||
        !readWord(font, table, bearingAt, false, bearingWord)) {
        return 0;
    }
    bearing = static_cast<std::int16_t>(bearingWord);
    return 1;
}

std::int16_t GTTFontFileImp::horizontalMetrics(const platform::FontInfo* font, std::uint16_t glyph,
                                               std::uint16_t& advance, std::int16_t& bearing) {
    return metricsOf(font, kHhea, kHmtx, metrics_.horizontalCountKnown, metrics_.horizontalCount,
                     glyph, advance, bearing);
}

std::int16_t GTTFontFileImp::verticalMetrics(const platform::FontInfo* font, std::uint16_t glyph,
                                             std::uint16_t& advance, std::int16_t& bearing) {
    return metricsOf(font, kVhea, kVmtx, metrics_.verticalCountKnown, metrics_.verticalCount, glyph,
                     advance, bearing);
}

// Keeps each owner at most once, however often it is added, so a single removal is enough.
void GTTFontFileImp::addOwner(std::uint32_t owner) {
    if (!hasOwner(owner)) {
        owners_.push_back(owner);
    }
}

bool GTTFontFileImp::hasOwner(std::uint32_t owner) const {
    return std::find(owners_.begin(), owners_.end(), owner) != owners_.end();
}

void GTTFontFileImp::removeOwner(std::uint32_t owner) {
    owners_.erase(std::remove(owners_.begin(), owners_.end(), owner), owners_.end());
}

// A merge moves entries out of other, so other should not be relied on to hold its caches
// afterwards. Copying from itself must do nothing for the same reason.
void GTTFontFileImp::copyFrom(GTTFontFileImp& other) {
    if (&other == this) {
        return;
    }
    // Calling tables() creates an empty cache when this body has none, giving the merge a target;
    // if that allocation fails, the merge is skipped.
    if (other.tables_ != nullptr && tables() != nullptr) {
        tables_->mergeFrom(*other.tables_);
    }
    if (other.glyphs_ != nullptr && glyphs() != nullptr) {
        glyphs_->mergeFrom(*other.glyphs_);
    }
    locationFormat_ = other.locationFormat_;
    metrics_ = other.metrics_;
}

std::uint32_t GTTFontFileImp::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    // Must match saveBody: 12 bytes for version, change count and key, 1 for the location format,
    // 32 for sixteen 16-bit metric fields, then the two caches.
    return MPersistent::binaryStoreSize() + 12 + 1 + 32 + query.member(tables_.get()) +
           query.member(glyphs_.get());
}

// Reads in exactly the order saveBody writes. The fixed fields are gathered in locals and assigned
// only once all of them were read, so a short input up to that point leaves them unchanged.
template <class In> bool GTTFontFileImp::restoreBody(In& in) {
    if (!MPersistent::restoreGuts(in) || !restoreVersion(in)) {
        return false;
    }
    std::uint32_t changeCount = 0;
    std::uint32_t key = 0;
    std::uint8_t format = 0;
    if (!stored::getU32(in, changeCount) || !stored::getU32(in, key) ||
        !stored::getByte(in, format)) {
        return false;
    }
    Metrics metrics;
    auto getU = [&in](std::uint16_t& value) { return stored::getU16(in, value); };
    auto getI = [&in](std::int16_t& value) { return stored::getI16(in, value); };
    // The tests run left to right and stop at the first failure, so their order here is the stored
    // order and must not be rearranged.
    if (!getU(metrics.underlineKnown) || !getI(metrics.underlinePosition) ||
        !getI(metrics.underlineThickness) || !getU(metrics.underlineUnitsPerEm) ||
        !getU(metrics.strikeoutKnown) || !getI(metrics.strikeoutPosition) ||
        !getI(metrics.strikeoutWidth) || !getU(metrics.strikeoutUnitsPerEm) ||
        !getU(metrics.glyphCountKnown) || !getU(metrics.glyphCount) ||
        !getU(metrics.descenderKnown) || !getI(metrics.descender) ||
        !getU(metrics.horizontalCountKnown) || !getU(metrics.horizontalCount) ||
        !getU(metrics.verticalCountKnown) || !getU(metrics.verticalCount)) {
        return false;
    }
    changeCount_ = changeCount;
    key_ = key;
    // Any byte other than 0 or 1 becomes unknown, so the format is read from the font again when
    // next needed.
    locationFormat_ = format <= 1 ? format : kFormatUnknown;
    metrics_ = metrics;
    tables_.reset(restorePersistentAs<GTTTableCache>(in));
    // A null result is valid, since a body may be stored without a cache; only the stream's state
    // tells that from a failed read.
    if (in.failed()) {
        return false;
    }
    glyphs_.reset(restorePersistentAs<GGlyphCache>(in));
    return !in.failed();
}

template <class Out> void GTTFontFileImp::saveBody(Out& out) const {
    MPersistent::saveGuts(out);
    stored::putU32(out, version());
    stored::putU32(out, changeCount_);
    stored::putU32(out, key_);
    stored::putByte(out, locationFormat_);
    const Metrics& m = metrics_;
    // Signed fields are cast to give the list a single type. The cast keeps the bits, so -200 is
    // stored as 0xFF38 and reads back as -200.
    for (std::uint16_t value :
         {m.underlineKnown, static_cast<std::uint16_t>(m.underlinePosition),
          static_cast<std::uint16_t>(m.underlineThickness), m.underlineUnitsPerEm, m.strikeoutKnown,
          static_cast<std::uint16_t>(m.strikeoutPosition),
          static_cast<std::uint16_t>(m.strikeoutWidth), m.strikeoutUnitsPerEm, m.glyphCountKnown,
          m.glyphCount, m.descenderKnown, static_cast<std::uint16_t>(m.descender),
          m.horizontalCountKnown, m.horizontalCount, m.verticalCountKnown, m.verticalCount}) {
        stored::putU16(out, value);
    }
    kitStore(out, tables_.get());
    kitStore(out, glyphs_.get());
}

bool GTTFontFileImp::restoreGuts(KitBinaryFile& file) {
    return restoreBody(file);
}
bool GTTFontFileImp::restoreGuts(KitVIStream& stream) {
    return restoreBody(stream);
}
void GTTFontFileImp::saveGuts(KitBinaryFile& file) const {
    saveBody(file);
}
void GTTFontFileImp::saveGuts(KitVOStream& stream) const {
    saveBody(stream);
}

bool GTTFontFileImp::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || MPersistent::isKindOf(kindId);
}

// The key, change count, owners and preloaded flag are not compared here. The kinds must match
// before the cast below, which relies on other being this class.
bool GTTFontFileImp::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    if (other.isA() != isA() || !MPersistent::isEqualTo(other)) {
        return false;
    }
    const auto& body = static_cast<const GTTFontFileImp&>(other);
    auto same = [](const MPersistent* a, const MPersistent* b) {
        return a == b || (a != nullptr && b != nullptr && a->isEqualTo(*b));
    };
    return locationFormat_ == body.locationFormat_ && metrics_ == body.metrics_ &&
           same(tables_.get(), body.tables_.get()) && same(glyphs_.get(), body.glyphs_.get());
}
