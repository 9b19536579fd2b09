// A read-only view of a FONTINFO, the graphics interface's structure of a realised font, that
// never reads outside the bytes it was given: every field at its public offset, a field
// outside the bytes reading as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

class FontInfo {
public:
    // Byte offsets of the fields.
    static constexpr std::size_t kType = 0;
    static constexpr std::size_t kPoints = 2;
    static constexpr std::size_t kVertRes = 4;
    static constexpr std::size_t kHorizRes = 6;
    static constexpr std::size_t kAscent = 8;
    static constexpr std::size_t kInternalLeading = 10;
    static constexpr std::size_t kExternalLeading = 12;
    static constexpr std::size_t kItalic = 14;
    static constexpr std::size_t kUnderline = 15;
    static constexpr std::size_t kStrikeOut = 16;
    static constexpr std::size_t kWeight = 17;
    static constexpr std::size_t kCharSet = 19;
    static constexpr std::size_t kPixWidth = 20;
    static constexpr std::size_t kPixHeight = 22;
    static constexpr std::size_t kPitchAndFamily = 24;
    static constexpr std::size_t kAvgWidth = 25;
    static constexpr std::size_t kMaxWidth = 27;
    static constexpr std::size_t kFirstChar = 29;
    static constexpr std::size_t kLastChar = 30;
    static constexpr std::size_t kDefaultChar = 31;
    static constexpr std::size_t kBreakChar = 32;
    static constexpr std::size_t kWidthBytes = 33;
    static constexpr std::size_t kDevice = 35;
    static constexpr std::size_t kFace = 39;
    static constexpr std::size_t kBitsPointer = 43;
    static constexpr std::size_t kBitsOffset = 47;
    // The fixed part up to and including dfBitsOffset.
    static constexpr std::size_t kHeaderSize = 51;
    // Kind under which the graphics interface files a FONTINFO block in the far-reference
    // table.
    static constexpr std::uint16_t kReferenceKind = 0x4649;

    FontInfo(const std::uint8_t* bytes, std::size_t size)
        : bytes_(bytes), size_(bytes != nullptr ? size : 0) {}

    const std::uint8_t* bytes() const { return bytes_; }
    std::size_t size() const { return size_; }

    std::uint8_t byteAt(std::size_t offset) const;
    std::uint16_t u16At(std::size_t offset) const;
    std::uint32_t u32At(std::size_t offset) const;

    std::uint16_t type() const { return u16At(kType); }
    std::uint16_t points() const { return u16At(kPoints); }
    std::uint16_t vertRes() const { return u16At(kVertRes); }
    std::uint16_t horizRes() const { return u16At(kHorizRes); }
    std::uint16_t ascent() const { return u16At(kAscent); }
    std::uint16_t internalLeading() const { return u16At(kInternalLeading); }
    std::uint16_t externalLeading() const { return u16At(kExternalLeading); }
    std::uint8_t italic() const { return byteAt(kItalic); }
    std::uint8_t underline() const { return byteAt(kUnderline); }
    std::uint8_t strikeOut() const { return byteAt(kStrikeOut); }
    std::uint16_t weight() const { return u16At(kWeight); }
    std::uint8_t charSet() const { return byteAt(kCharSet); }
    std::uint16_t pixWidth() const { return u16At(kPixWidth); }
    std::uint16_t pixHeight() const { return u16At(kPixHeight); }
    std::uint8_t pitchAndFamily() const { return byteAt(kPitchAndFamily); }
    std::uint16_t avgWidth() const { return u16At(kAvgWidth); }
    std::uint16_t maxWidth() const { return u16At(kMaxWidth); }
    std::uint8_t firstChar() const { return byteAt(kFirstChar); }
    std::uint8_t lastChar() const { return byteAt(kLastChar); }
    std::uint8_t defaultChar() const { return byteAt(kDefaultChar); }
    std::uint8_t breakChar() const { return byteAt(kBreakChar); }
    std::uint16_t widthBytes() const { return u16At(kWidthBytes); }
    std::uint32_t device() const { return u32At(kDevice); }
    std::uint32_t face() const { return u32At(kFace); }
    std::uint32_t bitsPointer() const { return u32At(kBitsPointer); }
    std::uint32_t bitsOffset() const { return u32At(kBitsOffset); }

    // The zero-terminated face name at dfFace from the start of the structure; empty when the
    // offset lies outside the bytes or no zero ends the name inside them.
    std::string_view faceName() const;

private:
    const std::uint8_t* bytes_;
    std::size_t size_;
};

} // namespace platform
