// Font metrics through the font engine of the graphics interface. The widths of the codes 0 to
// 255 come from one engine call on the first question below 256 and are kept for the source's
// life (a source serves one realised font); every code from 256 on is one call.
//
// Stored form: the GFontMetrics part and version 1; the width table is not stored.
#pragma once

#include <cstdint>
#include <memory>

#include "fonts/GFontMetrics.h"

class GFontMetrics95 : public GFontMetrics {
public:
    static constexpr std::uint16_t kClassId = 867;
    // The realised character set whose zero widths stand (Thai).
    static constexpr std::uint8_t kZeroWidthCharSet = 222;

    GFontMetrics95() = default;
    // A copy fills its own table again.
    GFontMetrics95(const GFontMetrics95& other) : GFontMetrics(other) {}
    GFontMetrics95& operator=(const GFontMetrics95&) = delete;

    GFontMetrics95* newSpecies() const override;
    GFontMetrics95* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override { return GFontMetrics::binaryStoreSize() + 4; }
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;

    std::int16_t charWidths(const platform::FontInfo* font, std::uint16_t first, std::uint16_t last,
                            std::int16_t* widths) override;
    std::int16_t charWidth(const platform::FontInfo* font, std::uint16_t code,
                           std::int16_t& width) override;
    // Codes below 256 straight from the table once it exists (a one-byte text at once).
    std::uint16_t textWidths(const platform::FontInfo* font, const GTextString& text,
                             std::uint16_t first, std::int16_t* widths) override;
    std::int16_t underlineMetrics(const platform::FontInfo* font, std::int16_t cellHeight,
                                  std::int16_t& position, std::int16_t& thickness) override;
    std::int16_t strikeoutMetrics(const platform::FontInfo* font, std::int16_t cellHeight,
                                  std::int16_t& position, std::int16_t& thickness) override;

private:
    static constexpr std::uint16_t kTableSize = 256;

    std::unique_ptr<std::int16_t[]> widthTable_;
};
