/*
 * A font handle whose TrueType questions are passed on to its GTTFontImp body. Each forwarding
 * method fetches the body through trueTypeBody and, when that is null, answers 0 or an empty span
 * instead of failing. Methods that hand out a data block empty the caller's pointer first. Saving
 * and restoring extend the base class's stored form with the font's version, so both directions
 * must keep the same order.
 */
#include "fonts/GTTFont.h"

#include <new>

#include "foundation/StoredValue.h"

// The body is made with a plain new, so running out of memory throws here, whereas newSpecies and
// copy return null.
GTTFont::GTTFont(const platform::FontInfo* physicalFont, const GFontSignature& signature,
                 const GFontTransform& transform, GPrintDriver* owner)
    : GBitmapFont(new GTTFontImp(physicalFont, signature, transform), owner) {}

GTTFont* GTTFont::newSpecies() const {
    return new (std::nothrow) GTTFont;
}

GTTFont* GTTFont::copy() const {
    return new (std::nothrow) GTTFont(*this);
}

// Answers for this kind and, through the base class, for the kinds it derives from.
bool GTTFont::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GBitmapFont::isKindOf(kindId);
}

// The version follows the base part and is read only if that part was restored, so a failed
// restore does not read on from a wrong position.
bool GTTFont::restoreGuts(KitBinaryFile& file) {
    return GBitmapFont::restoreGuts(file) && restoreVersion(file);
}

bool GTTFont::restoreGuts(KitVIStream& stream) {
    return GBitmapFont::restoreGuts(stream) && restoreVersion(stream);
}

// The version goes last, as 32 bits, where restoreGuts expects it. A change of order or width here
// needs the same change in the stream overload and in the restoring side.
void GTTFont::saveGuts(KitBinaryFile& file) const {
    GBitmapFont::saveGuts(file);
    stored::putU32(file, version());
}

void GTTFont::saveGuts(KitVOStream& stream) const {
    GBitmapFont::saveGuts(stream);
    stored::putU32(stream, version());
}

std::uint32_t GTTFont::readTableBytes(std::uint8_t index, std::uint32_t offset, bool wholeLoad,
                                      std::uint8_t* destination, std::uint32_t count) const {
    GTTFontImp* b = trueTypeBody();
    return b != nullptr ? b->readTableBytes(index, offset, wholeLoad, destination, count) : 0;
}

std::uint32_t GTTFont::loadTable(std::uint8_t index, bool cache,
                                 std::unique_ptr<GDataBlock>& block) const {
    // Emptied before the body is asked, so that without a body the caller is not left with the
    // block of an earlier call beside an answer of 0.
    block.reset();
    GTTFontImp* b = trueTypeBody();
    return b != nullptr ? b->loadTable(index, cache, block) : 0;
}

std::span<const std::uint8_t> GTTFont::cachedTableBytes(std::uint8_t index) const {
    GTTFontImp* b = trueTypeBody();
    return b != nullptr ? b->cachedTableBytes(index) : std::span<const std::uint8_t>{};
}

std::uint32_t GTTFont::glyphData(bool cache, std::uint16_t glyph,
                                 std::unique_ptr<GDataBlock>& block) const {
    block.reset();
    GTTFontImp* b = trueTypeBody();
    return b != nullptr ? b->glyphData(cache, glyph, block) : 0;
}

std::uint32_t GTTFont::glyphOutline(bool cache, std::uint16_t glyphKey, std::uint16_t code,
                                    std::unique_ptr<GDataBlock>& block,
                                    std::int16_t encoding) const {
    block.reset();
    GTTFontImp* b = trueTypeBody();
    return b != nullptr ? b->glyphOutline(cache, glyphKey, code, block, encoding) : 0;
}

std::uint32_t GTTFont::glyphOutlineSize(std::uint16_t code) const {
    GTTFontImp* b = trueTypeBody();
    return b != nullptr ? b->glyphOutlineSize(code) : 0;
}

std::uint32_t GTTFont::glyphDataOffset(std::uint16_t glyph) const {
    GTTFontImp* b = trueTypeBody();
    return b != nullptr ? b->glyphDataOffset(glyph) : 0;
}

// Without a body the box is left untouched, so the caller must check the answer before reading it;
// the other methods that fill a reference behave the same way.
std::int16_t GTTFont::fontBox(std::int16_t box[4]) const {
    GTTFontImp* b = trueTypeBody();
    return b != nullptr ? b->fontBox(box) : 0;
}

// In TrueType, glyph 0 is the missing glyph, so a font without a body looks here like one that
// lacks the character.
std::uint16_t GTTFont::glyphIndex(std::uint16_t code, std::int16_t encoding) const {
    GTTFontImp* b = trueTypeBody();
    return b != nullptr ? b->glyphIndex(code, encoding) : 0;
}

std::int16_t GTTFont::numGlyphs(std::uint16_t& value) const {
    GTTFontImp* b = trueTypeBody();
    return b != nullptr ? b->numGlyphs(value) : 0;
}

std::int16_t GTTFont::typoDescender(std::int16_t& value) const {
    GTTFontImp* b = trueTypeBody();
    return b != nullptr ? b->typoDescender(value) : 0;
}

std::int16_t GTTFont::horizontalMetrics(std::uint16_t glyph, std::uint16_t& advance,
                                        std::int16_t& bearing) const {
    GTTFontImp* b = trueTypeBody();
    return b != nullptr ? b->horizontalMetrics(glyph, advance, bearing) : 0;
}

std::int16_t GTTFont::verticalMetrics(std::uint16_t glyph, std::uint16_t& advance,
                                      std::int16_t& bearing) const {
    GTTFontImp* b = trueTypeBody();
    return b != nullptr ? b->verticalMetrics(glyph, advance, bearing) : 0;
}

std::uint32_t GTTFont::cachedTableLength(std::uint8_t index) const {
    GTTFontImp* b = trueTypeBody();
    return b != nullptr ? b->cachedTableLength(index) : 0;
}
