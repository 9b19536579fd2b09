// The glyph renderer through the font engine of the graphics interface: the engine's glyph
// bitmaps, emboldened unless the system is double-byte enabled.
//
// Stored form: the renderer's, then version 1.
#pragma once

#include <cstdint>

#include "fonts/GBitmapFontManager.h"

class GBitmapFontManager95 : public GBitmapFontManager {
public:
    static constexpr std::uint16_t kClassId = 864;

    GBitmapFontManager95() = default;
    GBitmapFontManager95(const GBitmapFontManager95& other) = default;

    GBitmapFontManager95* newSpecies() const override;
    GBitmapFontManager95* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override {
        return GBitmapFontManager::binaryStoreSize() + 4;
    }
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;

    std::uint32_t glyphBitmap(const platform::FontInfo* font, std::uint16_t code, std::int16_t keep,
                              GAngle angle, std::int16_t emHeight, float xScale, float yScale,
                              GGlyphBox& box, std::unique_ptr<GDataBlock>& out,
                              std::int16_t embolden) override;
    // A failing engine leaves the box (0, 0, 0, 0); the answer is 1 all the same.
    std::int16_t glyphBox(const platform::FontInfo* font, std::uint16_t code, GAngle angle,
                          GGlyphBox& box) override;
};
