/*
 * Stores a width source as its root part and layout version alone, and supplies the default way to
 * measure a text, built on the charWidth of the derived source.
 */
#include "fonts/GFontMetrics.h"

#include "fonts/GTextString.h"
#include "foundation/StoredValue.h"

bool GFontMetrics::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || MPersistent::isKindOf(kindId);
}

bool GFontMetrics::restoreGuts(KitBinaryFile& file) {
    return MPersistent::restoreGuts(file) && restoreVersion(file);
}

bool GFontMetrics::restoreGuts(KitVIStream& stream) {
    return MPersistent::restoreGuts(stream) && restoreVersion(stream);
}

void GFontMetrics::saveGuts(KitBinaryFile& file) const {
    MPersistent::saveGuts(file);
    stored::putU32(file, version());
}

void GFontMetrics::saveGuts(KitVOStream& stream) const {
    MPersistent::saveGuts(stream);
    stored::putU32(stream, version());
}

std::uint16_t GFontMetrics::textWidths(const platform::FontInfo* font, const GTextString& text,
                                       std::uint16_t first, std::int16_t* widths) {
    std::uint16_t i = first;
    // The length test comes first to keep codeAt and widths[i] within the text; a first at or past
    // the end is returned unchanged.
    while (i < text.length() && charWidth(font, text.codeAt(i), widths[i]) != 0) {
        ++i;
    }
    return i;
}
