// The font handle as the command model sees it: a persistent object that a command may own
// and store as an object reference, with the operations the commands call. The font
// library supplies the kinds of font (bitmap and TrueType) and their stored forms.
#pragma once

#include <cstdint>

#include "foundation/GAngle.h"
#include "foundation/MPersistent.h"
#include "foundation/TFixedArray.h"

class GTextString;

class GFont : public MPersistent {
public:
    static constexpr std::uint16_t kKindId = 851;
    // Type flags of fontType.
    static constexpr std::uint16_t kBitmapFont = 1;
    static constexpr std::uint16_t kTrueTypeFont = 2;
    // Modes of prepareGlyphRange: the body whose glyphs are cached.
    static constexpr std::uint16_t kPrepareBitmap = 1;
    static constexpr std::uint16_t kPrepareTrueType = 2;

    using MPersistent::MPersistent;

    bool isKindOf(std::uint16_t kindId) const override;

    // Type flags: kBitmapFont, kTrueTypeFont, a download-only flag besides.
    virtual std::uint16_t fontType() const = 0;
    // Caches the glyphs of the codes 32 to 255 in the given encoding (unless the font needs no
    // preparation); 0 when the font is not ready.
    virtual std::int16_t prepareGlyphRange(std::uint16_t mode, std::int16_t encoding) = 0;
    // Lets the font fetch the glyphs of every code of the text (mode as for
    // prepareGlyphRange); 0 when the font is not ready.
    virtual std::int16_t prepareTextGlyphs(const GTextString& text, std::uint16_t mode) = 0;
    // Fills widths with one advance per character of the text; 1 on success, 0 on failure.
    virtual std::int16_t textWidths(const GTextString& text, GShortArray& widths) const = 0;
    // The code of the font's break (word-separating) character.
    virtual std::uint16_t breakChar() const = 0;
    // The angle of the font's baseline.
    virtual GAngle escapement() const = 0;
};
