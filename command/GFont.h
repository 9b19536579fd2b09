// The font handle as the command model sees it: a persistent object that a command may own
// and store as an object reference, with the two operations the commands call. The font
// library supplies the kinds of font (bitmap and TrueType) and their stored forms.
#pragma once

#include <cstdint>

#include "foundation/MPersistent.h"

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
};
