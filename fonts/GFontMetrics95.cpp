/*
 * Answers width, underline and strikeout questions for one realised font. Widths come from the
 * engine of the graphics interface; charWidth builds the table for codes below 256 and textWidths
 * reads it. Line positions are arithmetic on the cell height and never reach the engine. The table
 * does not record its font, so an object must not be asked about a second one.
 */
#include "fonts/GFontMetrics95.h"

#include <new>

#include "fonts/FontPrivateBlock.h"
#include "fonts/GTextString.h"
#include "foundation/StoredValue.h"
#include "platform/win16/GraphicsInterface.h"

namespace {
// Both ends of the range count, so widths needs room for last - first + 1 values. A null pointer
// or a reversed range answers 0 without an engine call.
std::int16_t engineWidths(const platform::FontInfo* font, std::uint16_t first, std::uint16_t last,
                          std::int16_t* widths) {
    if (font == nullptr || widths == nullptr || first > last) {
        return 0;
    }
    return platform::graphicsInterface().engineGetCharWidthEx(font->bytes(), first, last, widths) !=
                   0
               ? 1
               : 0;
}

std::int16_t cellThickness(std::int16_t cellHeight) {
    return static_cast<std::int16_t>(cellHeight / 20 + 1);
}
} // namespace

GFontMetrics95* GFontMetrics95::newSpecies() const {
    return new (std::nothrow) GFontMetrics95;
}

GFontMetrics95* GFontMetrics95::copy() const {
    return new (std::nothrow) GFontMetrics95(*this);
}

// The base part comes first, as saveGuts writes it; if that fails, the version is not read.
bool GFontMetrics95::restoreGuts(KitBinaryFile& file) {
    return GFontMetrics::restoreGuts(file) && restoreVersion(file);
}

bool GFontMetrics95::restoreGuts(KitVIStream& stream) {
    return GFontMetrics::restoreGuts(stream) && restoreVersion(stream);
}

void GFontMetrics95::saveGuts(KitBinaryFile& file) const {
    GFontMetrics::saveGuts(file);
    stored::putU32(file, version());
}

void GFontMetrics95::saveGuts(KitVOStream& stream) const {
    GFontMetrics::saveGuts(stream);
    stored::putU32(stream, version());
}

std::int16_t GFontMetrics95::charWidths(const platform::FontInfo* font, std::uint16_t first,
                                        std::uint16_t last, std::int16_t* widths) {
    return engineWidths(font, first, last, widths);
}

std::int16_t GFontMetrics95::charWidth(const platform::FontInfo* font, std::uint16_t code,
                                       std::int16_t& width) {
    if (code < kTableSize) {
        if (widthTable_ == nullptr) {
            widthTable_.reset(new (std::nothrow) std::int16_t[kTableSize]());
            if (widthTable_ == nullptr ||
                engineWidths(font, 0, kTableSize - 1, widthTable_.get()) == 0) {
                // No table is kept, so the next question asks the engine again.
                widthTable_.reset();
                return 0;
            }
        }
        width = widthTable_[code];
        return 1;
    }
    std::int16_t read = 0;
    if (engineWidths(font, code, code, &read) == 0) {
        return 0;
    }
    // Only codes from 256 on get this replacement; a zero in the table stands. font is not null
    // here, since engineWidths would have answered 0.
    if (read == 0) {
        const auto block = FontPrivateBlock::find(*font);
        if (!block || block->charSet() != kZeroWidthCharSet) {
            read = static_cast<std::int16_t>(font->maxWidth());
        }
    }
    width = read;
    return 1;
}

std::int16_t GFontMetrics95::underlineMetrics(const platform::FontInfo*, std::int16_t cellHeight,
                                              std::int16_t& position, std::int16_t& thickness) {
    thickness = cellThickness(cellHeight);
    // A cell height of 40 gives thickness 3 and position -8.
    position = static_cast<std::int16_t>(-(thickness + 5));
    return 1;
}

std::int16_t GFontMetrics95::strikeoutMetrics(const platform::FontInfo*, std::int16_t cellHeight,
                                              std::int16_t& position, std::int16_t& thickness) {
    thickness = cellThickness(cellHeight);
    // A cell height of 40 gives 8 + 3 / 2 = 9.
    position = static_cast<std::int16_t>(cellHeight / 5 + thickness / 2);
    return 1;
}

// widths is indexed by position in the text, not from first. The result is the index of the first
// code without a width, or the text length when every code was measured.
std::uint16_t GFontMetrics95::textWidths(const platform::FontInfo* font, const GTextString& text,
                                         std::uint16_t first, std::int16_t* widths) {
    const std::uint16_t count = text.length();
    std::uint16_t i = first;
    const std::uint8_t* bytes = text.byteCodes();
    if (bytes != nullptr && widthTable_ != nullptr) {
        for (; i < count; ++i) {
            widths[i] = widthTable_[bytes[i]];
        }
        return i;
    }
    // Without a table, the first code below 256 makes charWidth build it, and later ones are read
    // directly.
    for (; i < count; ++i) {
        const std::uint16_t code = text.codeAt(i);
        if (code < kTableSize && widthTable_ != nullptr) {
            widths[i] = widthTable_[code];
        } else if (charWidth(font, code, widths[i]) == 0) {
            break;
        }
    }
    return i;
}
