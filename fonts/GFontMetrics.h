// The source of a font body's character widths and underline and strike-out metrics. Every
// question names the body's realised font; the source holds none of its own.
//
// Stored form: the root part and version 1; no fields.
#pragma once

#include <cstdint>

#include "foundation/MPersistent.h"
#include "platform/win16/FontInfo.h"

class GTextString;

class GFontMetrics : public MPersistent {
public:
    static constexpr std::uint16_t kKindId = 866;

    using MPersistent::MPersistent;

    bool isKindOf(std::uint16_t kindId) const override;
    std::uint32_t binaryStoreSize() const override { return MPersistent::binaryStoreSize() + 4; }
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;

    // The widths of first..last into widths (last - first + 1 entries); 1, or 0 on failure.
    virtual std::int16_t charWidths(const platform::FontInfo* font, std::uint16_t first,
                                    std::uint16_t last, std::int16_t* widths) = 0;
    // 1 with the code's width, or 0 on failure.
    virtual std::int16_t charWidth(const platform::FontInfo* font, std::uint16_t code,
                                   std::int16_t& width) = 0;
    // The widths of the text's codes from index first on into the same entries of widths, each
    // as charWidth answers it, up to the first code whose width cannot be had: its index, or
    // the text's length when every code answered.
    virtual std::uint16_t textWidths(const platform::FontInfo* font, const GTextString& text,
                                     std::uint16_t first, std::int16_t* widths);
    // For a character cell of that height; 1.
    virtual std::int16_t underlineMetrics(const platform::FontInfo* font, std::int16_t cellHeight,
                                          std::int16_t& position, std::int16_t& thickness) = 0;
    virtual std::int16_t strikeoutMetrics(const platform::FontInfo* font, std::int16_t cellHeight,
                                          std::int16_t& position, std::int16_t& thickness) = 0;
};
