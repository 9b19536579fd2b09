/*
 * Connects a bitmap font body to the TrueType file behind it. The constructor takes a file handle
 * from the global pool, and the queries pass through withFile, which adds a fixed fallback for a
 * body that has no handle. Glyph preparation first maps a character code to a glyph index and then
 * has the file cache that glyph. Saving, restoring and sizing share one layout, so a change to one
 * of them must be made in the others too.
 */
#include "fonts/GTTFontImp.h"

#include <new>

#include "fonts/GTTFontFilePool.h"
#include "fonts/GTextString.h"
#include "fonts/OwnedReference.h"
#include "foundation/StoredValue.h"
#include "platform/kit/KitRecursiveStore.h"

GTTFontImp::GTTFontImp(const platform::FontInfo* physicalFont, const GFontSignature& signature,
                       const GFontTransform& transform)
    : GBitmapFontImp(physicalFont, signature, transform) {
    GTTFontFilePool* pool = GTTFontFilePool::instance();
    // Without a pool or a physical font the handle stays null. That is a valid state: file queries
    // then answer their fallback, mostly 0.
    if (pool != nullptr && physicalFont != nullptr) {
        ttFile_ = pool->open(*physicalFont);
    }
}

GTTFontImp::~GTTFontImp() = default;

GTTFontImp* GTTFontImp::newSpecies() const {
    return new (std::nothrow) GTTFontImp;
}

GTTFontImp* GTTFontImp::copy() const {
    // The copy constructor passes on the bitmap part alone, so the copy starts without a file
    // handle.
    return new (std::nothrow) GTTFontImp(*this);
}

bool GTTFontImp::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GBitmapFontImp::isKindOf(kindId);
}

bool GTTFontImp::isEqualTo(const MPersistent& other) const {
    if (&other == this) {
        return true;
    }
    const auto* body = kindCast<GTTFontImp>(&other);
    // The class ids must match exactly, so an object of a derived class is not equal even though
    // the cast accepts it.
    if (body == nullptr || other.isA() != isA() || !GBitmapFontImp::isEqualTo(other)) {
        return false;
    }
    const GTTFontFile* a = ttFile_.get();
    const GTTFontFile* b = body->ttFile_.get();
    // Two missing handles are equal, one missing handle is not equal to a present one, and two
    // present handles are compared by the file's own test.
    return a == b || (a != nullptr && b != nullptr && a->isEqualTo(*b));
}

// A file handle without a body is written as no handle: its own stored form would not tell a
// reader that the key and change count are absent.
namespace {
const GTTFontFile* storedFile(const GTTFontFile* file) {
    return file != nullptr && file->body() != nullptr ? file : nullptr;
}
} // namespace

std::uint32_t GTTFontImp::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    // The 4 bytes are the version number. The handle goes through storedFile as it does in saving,
    // so that a handle without a body is sized as the null that will be written.
    return GBitmapFontImp::binaryStoreSize() + 4 + query.member(storedFile(ttFile_.get()));
}

// One template serves both the file and the stream, which keeps the two stored forms the same. The
// order is the one in which restoreTrueTypeBody reads.
template <class Out> void GTTFontImp::saveTrueTypeBody(Out& out) const {
    GBitmapFontImp::saveGuts(out);
    stored::putU32(out, 1);
    kitStore(out, storedFile(ttFile_.get()));
}

template <class In> bool GTTFontImp::restoreTrueTypeBody(In& in) {
    std::uint32_t classVersion = 0;
    // The tests stop at the first failure, and a version other than 1 is refused before the handle
    // is touched. The bitmap part has already been read by then, so after false the object may be
    // partly restored.
    if (!GBitmapFontImp::restoreGuts(in) || !stored::getU32(in, classVersion) ||
        classVersion != 1) {
        return false;
    }
    return restoreOwnedReference(in, ttFile_);
}

bool GTTFontImp::restoreGuts(KitBinaryFile& file) {
    return restoreTrueTypeBody(file);
}

bool GTTFontImp::restoreGuts(KitVIStream& stream) {
    return restoreTrueTypeBody(stream);
}

void GTTFontImp::saveGuts(KitBinaryFile& file) const {
    saveTrueTypeBody(file);
}

void GTTFontImp::saveGuts(KitVOStream& stream) const {
    saveTrueTypeBody(stream);
}

std::int16_t GTTFontImp::isUsable() {
    return withFile(std::int16_t{0},
                    [&](GTTFontFile& f) { return f.hasRequiredTables(physicalFont()); });
}

// Key 0 names no driver: a handle stored without an owner registers nothing.
void GTTFontImp::markDirty(std::uint32_t driverKey) {
    // The bitmap part is told in every case, also for key 0 and without a file.
    GBitmapFontImp::markDirty(driverKey);
    if (ttFile_ != nullptr && driverKey != 0) {
        ttFile_->registerForJob(driverKey);
    }
}

std::int16_t GTTFontImp::underlineMetrics(std::int16_t& position, std::int16_t& thickness) {
    // Without a file the result is 0 and neither output is written, so callers must look at the
    // result first.
    return withFile(std::int16_t{0}, [&](GTTFontFile& f) {
        return f.underlineMetrics(physicalFont(), height(), position, thickness);
    });
}

std::int16_t GTTFontImp::strikeoutMetrics(std::int16_t& position, std::int16_t& thickness) {
    // Set before the file is asked, so position holds the ascent even when there is no file and
    // the result is 0; thickness is then left as it was.
    position = ascent();
    return withFile(std::int16_t{0}, [&](GTTFontFile& f) {
        return f.strikeoutMetrics(physicalFont(), height(), position, thickness);
    });
}

std::int16_t GTTFontImp::isReady() {
    return withFile(std::int16_t{0},
                    [&](GTTFontFile& f) { return f.preloadTables(physicalFont(), encoding()); });
}

std::int16_t GTTFontImp::cacheGlyph(std::uint16_t code, std::int16_t encoding) {
    if (ttFile_ == nullptr) {
        return 0;
    }
    // The index is found with the same encoding that is passed on below. The code goes along with
    // the glyph, and an index of 0 is not filtered out here.
    const std::uint16_t glyph = glyphIndex(code, encoding);
    return ttFile_->cacheGlyphWithComponents(physicalFont(), glyph, code, encoding,
                                             transformRecord()->requestEncoding, description());
}

std::int16_t GTTFontImp::cacheGlyphRange(std::uint16_t kindMask, std::int16_t encoding) {
    bool all = true;
    // Only bit 2 of the mask asks for work: 3 prepares the 224 codes from 32 to 255, while 1 or 4
    // does nothing and still answers 1.
    if ((kindMask & 2) != 0) {
        for (std::uint16_t code = 32; code <= 255; ++code) {
            // The call stands before "&& all" so that it is made even after a failure; the other
            // way round, the first failed glyph would end the preparation.
            all = cacheGlyph(code, encoding) != 0 && all;
        }
    }
    return all ? 1 : 0;
}

std::int16_t GTTFontImp::cacheTextGlyphs(const GTextString& text, std::uint16_t kindMask) {
    bool all = true;
    if ((kindMask & 2) != 0) {
        // The text's own encoding is used for each code. An empty text prepares nothing and counts
        // as success.
        for (std::uint16_t i = 0; i < text.length(); ++i) {
            all = cacheGlyph(text.codeAt(i), text.encoding()) != 0 && all;
        }
    }
    return all ? 1 : 0;
}

std::uint32_t GTTFontImp::readTableBytes(std::uint8_t index, std::uint32_t offset, bool wholeLoad,
                                         std::uint8_t* destination, std::uint32_t count) {
    // Without a file, 0 bytes are reported and the destination is left unwritten.
    return withFile(0u, [&](GTTFontFile& f) {
        return f.readTableBytes(physicalFont(), index, offset, wholeLoad, destination, count);
    });
}

std::uint32_t GTTFontImp::loadTable(std::uint8_t index, bool cache,
                                    std::unique_ptr<GDataBlock>& block) {
    // Cleared first so that a caller never finds an earlier table in the block when there is no
    // file to load from. glyphData and glyphOutline do the same.
    block.reset();
    return withFile(
        0u, [&](GTTFontFile& f) { return f.loadTable(physicalFont(), index, cache, block); });
}

std::span<const std::uint8_t> GTTFontImp::cachedTableBytes(std::uint8_t index) {
    // Without a file the span is empty. A span does not own its bytes, so it must not be used
    // after the cached table is gone.
    return withFile(std::span<const std::uint8_t>{},
                    [&](GTTFontFile& f) { return f.cachedTableBytes(physicalFont(), index); });
}

std::uint32_t GTTFontImp::glyphData(bool cache, std::uint16_t glyph,
                                    std::unique_ptr<GDataBlock>& block) {
    block.reset();
    return withFile(
        0u, [&](GTTFontFile& f) { return f.glyphData(physicalFont(), cache, glyph, block); });
}

std::uint32_t GTTFontImp::glyphOutline(bool cache, std::uint16_t glyphKey, std::uint16_t code,
                                       std::unique_ptr<GDataBlock>& block, std::int16_t encoding) {
    block.reset();
    // Both the glyph key and the character code are handed on, together with the font's
    // description, which cacheGlyph passes as well.
    return withFile(0u, [&](GTTFontFile& f) {
        return f.glyphOutline(physicalFont(), cache, glyphKey, code, block, encoding,
                              description());
    });
}

// The file's size query takes no signature.
std::uint32_t GTTFontImp::glyphOutlineSize(std::uint16_t code) {
    return withFile(0u, [&](GTTFontFile& f) { return f.glyphOutlineSize(physicalFont(), code); });
}

std::uint32_t GTTFontImp::glyphDataOffset(std::uint16_t glyph) {
    return withFile(0u, [&](GTTFontFile& f) { return f.glyphDataOffset(physicalFont(), glyph); });
}

std::int16_t GTTFontImp::fontBox(std::int16_t box[4]) {
    // Without a file the four values are not written, and the 0 result is the only sign of it.
    return withFile(std::int16_t{0},
                    [&](GTTFontFile& f) { return f.fontBox(physicalFont(), box); });
}

std::uint16_t GTTFontImp::glyphIndex(std::uint16_t code, std::int16_t encoding) {
    return withFile(std::uint16_t{0}, [&](GTTFontFile& f) {
        // The vertical flag comes from this body, so one shared file can give different indices
        // for the same code to a vertical and a horizontal font.
        return f.glyphIndex(physicalFont(), vertical() != 0, code, encoding);
    });
}

std::int16_t GTTFontImp::numGlyphs(std::uint16_t& value) {
    // The count is returned through value and the result tells success; without a file value keeps
    // what the caller put there. typoDescender and the two metrics queries below follow the same
    // rule.
    return withFile(std::int16_t{0},
                    [&](GTTFontFile& f) { return f.numGlyphs(physicalFont(), value); });
}

std::int16_t GTTFontImp::typoDescender(std::int16_t& value) {
    return withFile(std::int16_t{0},
                    [&](GTTFontFile& f) { return f.typoDescender(physicalFont(), value); });
}

std::int16_t GTTFontImp::horizontalMetrics(std::uint16_t glyph, std::uint16_t& advance,
                                           std::int16_t& bearing) {
    return withFile(std::int16_t{0}, [&](GTTFontFile& f) {
        return f.horizontalMetrics(physicalFont(), glyph, advance, bearing);
    });
}

std::int16_t GTTFontImp::verticalMetrics(std::uint16_t glyph, std::uint16_t& advance,
                                         std::int16_t& bearing) {
    return withFile(std::int16_t{0}, [&](GTTFontFile& f) {
        return f.verticalMetrics(physicalFont(), glyph, advance, bearing);
    });
}

std::uint32_t GTTFontImp::cachedTableLength(std::uint8_t index) {
    // A 0 is also the answer when there is no file, in step with the empty span from
    // cachedTableBytes.
    return withFile(0u, [&](GTTFontFile& f) { return f.cachedTableLength(physicalFont(), index); });
}
