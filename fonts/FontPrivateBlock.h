// The driver's 68-byte private block behind a physical font's FONTINFO, as the realisation
// writes it and the font code reads it, never outside its bytes: the logical font the font
// was realised from (a 50-byte LOGFONT), the resource-manager key, the application DC, the
// three kind flags, the double-byte flag and the missing-code list's far pointer.
//
// dfBitsOffset finds the block: with dfType bit 0x4 it is a far reference to the block (of
// kind kReferenceKind), otherwise an offset from the FONTINFO's start; 0 means no block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/win16/FontInfo.h"

class FontPrivateBlock {
public:
    static constexpr std::size_t kSize = 68;
    static constexpr std::uint16_t kReferenceKind = 0x4650;
    static constexpr std::uint16_t kFarAddressType = 0x0004;
    // Kind of the missing-code list's far reference: a block of a 16-bit count and the codes.
    static constexpr std::uint16_t kMissingCodesKind = 0x464D;

    // Offsets in the block; the LOGFONT's fields first.
    static constexpr std::size_t kHeight = 0;
    static constexpr std::size_t kWidth = 2;
    static constexpr std::size_t kEscapement = 4;
    static constexpr std::size_t kOrientation = 6;
    static constexpr std::size_t kWeight = 8;
    static constexpr std::size_t kItalic = 10;
    static constexpr std::size_t kUnderline = 11;
    static constexpr std::size_t kStrikeOut = 12;
    static constexpr std::size_t kCharSet = 13;
    static constexpr std::size_t kOutPrecision = 14;
    static constexpr std::size_t kClipPrecision = 15;
    static constexpr std::size_t kQuality = 16;
    static constexpr std::size_t kPitchAndFamily = 17;
    static constexpr std::size_t kFaceName = 18;
    static constexpr std::size_t kFaceNameSize = 32;
    static constexpr std::size_t kLogicalFontSize = 50;
    static constexpr std::size_t kKey = 50;
    static constexpr std::size_t kApplicationDC = 54;
    static constexpr std::size_t kKindFlags = 56;
    static constexpr std::size_t kDoubleByte = 62;
    static constexpr std::size_t kMissingCodes = 64;

    // The block of the physical font; none without one, or when it starts outside the bytes.
    // A block cut by the end of the bytes reads its missing fields as 0.
    static std::optional<FontPrivateBlock> find(const platform::FontInfo& font);

    // The LOGFONT's first bytes, for the font engine.
    const std::uint8_t* logicalFont() const { return bytes_; }
    std::size_t size() const { return size_; }

    std::int16_t height() const { return static_cast<std::int16_t>(view().u16At(kHeight)); }
    std::uint16_t weight() const { return view().u16At(kWeight); }
    std::uint8_t italic() const { return view().byteAt(kItalic); }
    std::uint8_t charSet() const { return view().byteAt(kCharSet); }
    // The face name up to its zero or its 32 bytes; empty when cut by the end of the bytes.
    std::string_view faceName() const;
    std::uint32_t key() const { return view().u32At(kKey); }
    std::uint16_t applicationDC() const { return view().u16At(kApplicationDC); }
    std::uint16_t kindFlag(int kind) const {
        return kind >= 0 && kind < 3 ? view().u16At(kKindFlags + 2 * static_cast<std::size_t>(kind))
                                     : 0;
    }
    std::uint16_t doubleByte() const { return view().u16At(kDoubleByte); }
    std::uint32_t missingCodes() const { return view().u32At(kMissingCodes); }

private:
    FontPrivateBlock(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
    // The same bounded reads as the FONTINFO's.
    platform::FontInfo view() const { return {bytes_, size_}; }

    const std::uint8_t* bytes_;
    std::size_t size_;
};
