/*
 * Renders glyphs through the graphics interface's font engine and passes them to the base class
 * for bold and for keeping. glyphBitmap tries the kept glyphs first, then asks glyphBox for the
 * size, has the engine fill a buffer of that size, emboldens it if wanted and keeps the result on
 * request. The order matters: glyphBox selects the font and angle in the engine, and glyphBitmap
 * makes no such call itself.
 */
#include "fonts/GBitmapFontManager95.h"

#include <new>

#include "fonts/FontPrivateBlock.h"
#include "foundation/StoredValue.h"
#include "platform/win16/EngineFonts.h"
#include "platform/win16/FontEngine.h"
#include "platform/win16/GraphicsInterface.h"
#include "platform/win16/SystemInfo.h"

namespace {
// A block without data rather than a null pointer, so callers can ask for its length without a
// test.
std::unique_ptr<GDataBlock> emptyBlock() {
    return std::make_unique<GDataBlock>(nullptr, 0, true);
}

void clearBox(GGlyphBox& box) {
    box.originX = box.originY = box.width = box.height = 0;
}
} // namespace

GBitmapFontManager95* GBitmapFontManager95::newSpecies() const {
    return new (std::nothrow) GBitmapFontManager95;
}

GBitmapFontManager95* GBitmapFontManager95::copy() const {
    return new (std::nothrow) GBitmapFontManager95(*this);
}

// The base part comes first and the version last, matching the order in saveGuts.
bool GBitmapFontManager95::restoreGuts(KitBinaryFile& file) {
    return GBitmapFontManager::restoreGuts(file) && restoreVersion(file);
}

bool GBitmapFontManager95::restoreGuts(KitVIStream& stream) {
    return GBitmapFontManager::restoreGuts(stream) && restoreVersion(stream);
}

void GBitmapFontManager95::saveGuts(KitBinaryFile& file) const {
    GBitmapFontManager::saveGuts(file);
    stored::putU32(file, version());
}

void GBitmapFontManager95::saveGuts(KitVOStream& stream) const {
    GBitmapFontManager::saveGuts(stream);
    stored::putU32(stream, version());
}

std::uint32_t GBitmapFontManager95::glyphBitmap(const platform::FontInfo* font, std::uint16_t code,
                                                std::int16_t keep, GAngle angle,
                                                std::int16_t emHeight, float xScale, float yScale,
                                                GGlyphBox& box, std::unique_ptr<GDataBlock>& out,
                                                std::int16_t embolden) {
    const bool doubleByte = platform::GetSystemMetrics(platform::SM_DBCSENABLED) != 0;
    // The lookup goes by code alone: a kept glyph is returned whatever font, angle, scale or
    // embolden value is passed.
    if (findKeptGlyph(code, out, box) != 0) {
        return out->length();
    }
    clearBox(box);
    if (font == nullptr || glyphBox(font, code, angle, box) == 0) {
        clearBox(box);
        out = emptyBlock();
        return 0;
    }
    // The casts undo the sign of large sizes: a width of 40000 is held as -25536 in the box and
    // reads as 40000 again here.
    std::uint32_t size =
        rowBytes(static_cast<std::uint16_t>(box.width)) * static_cast<std::uint16_t>(box.height);
    if (size == 0) {
        out = emptyBlock();
    } else {
        // Zero-filled: a failing engine call may write nothing and the bytes reach the printer.
        std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[size]());
        if (buffer == nullptr) {
            clearBox(box);
            out = emptyBlock();
            return 0;
        }
        platform::GLYPHMETRICS metrics;
        const auto block = FontPrivateBlock::find(*font);
        const DWORD written = platform::graphicsInterface().engineGetGlyphBmp(
            block ? block->applicationDC() : 0, font->bytes(), code, platform::kGlyphBitmap,
            buffer.get(), size, &metrics);
        const bool blackBox = metrics.gmBlackBoxX != 0 && metrics.gmBlackBoxY != 0;
        // Only a black box inside the box that sized the buffer can be read for emboldening.
        const bool fits = metrics.gmBlackBoxX <= static_cast<std::uint16_t>(box.width) &&
                          metrics.gmBlackBoxY <= static_cast<std::uint16_t>(box.height);
        // Nothing written and an empty black box count as no glyph. Nothing written but a real
        // black box goes on with the zero-filled buffer.
        if (written == 0 && !blackBox) {
            clearBox(box);
            out = emptyBlock();
            size = 0;
        } else if (embolden == 1 && !doubleByte && blackBox && fits) {
            GBitmapFontManager::embolden(buffer.release(),
                                         static_cast<std::int16_t>(metrics.gmBlackBoxX),
                                         static_cast<std::int16_t>(metrics.gmBlackBoxY), angle,
                                         xScale, yScale, emHeight, box, size, out);
        } else {
            out = std::make_unique<GDataBlock>(buffer.release(), size, true);
        }
    }
    // Runs after emboldening, so the bold form is what gets kept; empty glyphs are not.
    if (keep != 0 && size != 0) {
        keepGlyph(code, *out, box);
    }
    return size;
}

std::int16_t GBitmapFontManager95::glyphBox(const platform::FontInfo* font, std::uint16_t code,
                                            GAngle angle, GGlyphBox& box) {
    if (findKeptBox(code, box) != 0) {
        return 1;
    }
    clearBox(box);
    if (font == nullptr) {
        return 0;
    }
    const platform::GraphicsInterface& engine = platform::graphicsInterface();
    // The engine takes the angle in tenths of a degree, so 90 becomes 900.
    engine.engineSetFontContext(font->bytes(), static_cast<std::int16_t>(angle.degrees() * 10.0));
    platform::GLYPHMETRICS metrics;
    engine.engineGetGlyphBmp(0, font->bytes(), code, platform::kGlyphMetrics, nullptr, 0, &metrics);
    box.originX = metrics.gmptGlyphOriginX;
    box.originY = metrics.gmptGlyphOriginY;
    // Pads the width to whole 32-bit rows, so 20 pixels become 32 and 33 become 64.
    box.width = static_cast<std::int16_t>(rowBytes(metrics.gmBlackBoxX) * 8);
    box.height = static_cast<std::int16_t>(metrics.gmBlackBoxY);
    box.advance = metrics.gmCellIncX;
    return 1;
}
