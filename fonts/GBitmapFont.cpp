/*
 * Passes glyph requests on to the bitmap body and adds a version to the stored form of GFont.
 * Saving and restoring both handle the GFont part first and the version after it, for files and
 * streams alike. The 4 bytes of that version are what binaryStoreSize adds.
 */
#include "fonts/GBitmapFont.h"

#include <new>

#include "foundation/StoredValue.h"

GBitmapFont::GBitmapFont(const platform::FontInfo* physicalFont, const GFontSignature& signature,
                         const GFontTransform& transform, GPrintDriver* owner)
    : GFont(new GBitmapFontImp(physicalFont, signature, transform), owner) {}

GBitmapFont* GBitmapFont::newSpecies() const {
    return new (std::nothrow) GBitmapFont;
}

GBitmapFont* GBitmapFont::copy() const {
    return new (std::nothrow) GBitmapFont(*this);
}

bool GBitmapFont::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GFont::isKindOf(kindId);
}

// The version is read only when the GFont part succeeded, so a failed read goes no further.
bool GBitmapFont::restoreGuts(KitBinaryFile& file) {
    return GFont::restoreGuts(file) && restoreVersion(file);
}

bool GBitmapFont::restoreGuts(KitVIStream& stream) {
    return GFont::restoreGuts(stream) && restoreVersion(stream);
}

void GBitmapFont::saveGuts(KitBinaryFile& file) const {
    GFont::saveGuts(file);
    stored::putU32(file, version());
}

void GBitmapFont::saveGuts(KitVOStream& stream) const {
    GFont::saveGuts(stream);
    stored::putU32(stream, version());
}

std::uint32_t GBitmapFont::glyphBitmap(std::uint16_t code, std::int16_t keep, GGlyphBox& box,
                                       std::unique_ptr<GDataBlock>& out) const {
    if (GBitmapFontImp* body = bitmapBody()) {
        return body->glyphBitmap(code, keep, box, out);
    }
    // A handle can be given a body of another kind, which bitmapBody answers with null. The caller
    // still gets a block.
    out = std::make_unique<GDataBlock>(nullptr, 0, true);
    return 0;
}

std::int16_t GBitmapFont::glyphBox(std::uint16_t code, GGlyphBox& box) const {
    GBitmapFontImp* body = bitmapBody();
    return body != nullptr ? body->glyphBox(code, box) : 0;
}
