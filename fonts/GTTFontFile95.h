// The TrueType font file body of the Windows 9x driver: tables, glyph outlines and the
// underline and strike-out values come from the graphics interface's font engine, with the
// realised font selected into a device context for each read.
//
// Stored form: the shared body's, then its own version word (32-bit, 1).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "fonts/GTTFontFileImp.h"
#include "fonts/TextEncoding.h"
#include "platform/win16/ApplicationDC.h"

class GTTFontFile95 : public GTTFontFileImp {
public:
    static constexpr std::uint16_t kClassId = 861;

    explicit GTTFontFile95(std::uint32_t key = 0) : GTTFontFileImp(key) {}

    // The pool's body creator.
    static GTTFontFileImp* create(std::uint32_t key);
    // Whether a read holds the screen's context now (library-wide); tests clear it.
    static bool contextFlag();
    static void resetContextFlag();
    // The text encoding of a logical font's character set; a face of the simplified Chinese
    // set whose name carries GB2312 (in single-byte or full-width letters) is the GB2312 one.
    // A character set without an encoding gives the unknown one.
    static ETextEncoding encodingForCharset(std::uint8_t charset, std::string_view faceName);

    GTTFontFile95* newSpecies() const override;
    GTTFontFile95* copy() const override { return nullptr; }
    std::uint16_t isA() const override { return kClassId; }
    bool isKindOf(std::uint16_t kindId) const override;
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;

    std::int16_t underlineMetrics(const platform::FontInfo* font, std::int16_t size,
                                  std::int16_t& position, std::int16_t& thickness) override;
    std::int16_t strikeoutMetrics(const platform::FontInfo* font, std::int16_t size,
                                  std::int16_t& position, std::int16_t& width) override;
    std::uint32_t readTable(const platform::FontInfo* font, std::uint32_t tag, std::uint32_t offset,
                            std::uint8_t* destination, std::uint32_t count) override;
    std::uint32_t loadWholeTable(const platform::FontInfo* font, std::uint32_t tag,
                                 std::unique_ptr<GDataBlock>& block, std::uint32_t length) override;
    std::uint32_t tableLength(const platform::FontInfo* font, std::uint32_t tag) override;
    bool canLoadTables() const override { return true; }
    // The 10-byte header (signature height, glyph origin x, advance, 0, glyph origin y) and
    // the engine's native outline of the glyph key.
    std::uint32_t glyphOutline(const platform::FontInfo* font, bool cache, std::uint16_t glyphKey,
                               std::uint16_t code, std::unique_ptr<GDataBlock>& block,
                               std::int16_t encoding, const GFontSignature* signature) override;
    std::uint32_t glyphOutlineSize(const platform::FontInfo* font, std::uint16_t code) override;

private:
    // Puts the realised font where the engine reads it: a font made from its record's logical
    // font in the screen's context; false without a record.
    bool select(const platform::FontInfo* font);
    void deselect();
    // The engine's answer of a data call on the selected font; the engine's error is 0.
    template <class Call> std::uint32_t withFont(const platform::FontInfo* font, Call call);
    template <class In> bool restoreOwn(In& in);

    platform::HDC context_ = 0;
    platform::HFONT created_ = 0;
    platform::HGDIOBJ previousFont_ = 0;
    std::int16_t previousMapMode_ = 0;
};
