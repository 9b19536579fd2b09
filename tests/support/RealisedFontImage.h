// The bytes of a physical font as the driver realises it for the font engine: a FONTINFO
// (face name, italic byte, weight) with the driver's private block right behind its fixed
// part (dfBitsOffset an offset), the block beginning with the logical font, then the face
// name that dfFace points at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fonts/FontPrivateBlock.h"
#include "platform/win16/FontInfo.h"

struct RealisedFontImage {
    explicit RealisedFontImage(const std::string& face, std::uint16_t weight = 400,
                               std::uint8_t italic = 0, std::int16_t height = -2048,
                               std::uint16_t applicationDC = 0, std::uint8_t charSet = 0)
        : bytes(kBlock + FontPrivateBlock::kSize + face.size() + 1, 0) {
        using platform::FontInfo;
        put16(FontInfo::kWeight, weight);
        bytes[FontInfo::kItalic] = italic;
        bytes[FontInfo::kCharSet] = charSet;
        bytes[FontInfo::kFace] = static_cast<std::uint8_t>(kBlock + FontPrivateBlock::kSize);
        bytes[FontInfo::kBitsOffset] = static_cast<std::uint8_t>(kBlock);
        put16(kBlock + FontPrivateBlock::kHeight, static_cast<std::uint16_t>(height));
        put16(kBlock + FontPrivateBlock::kWeight, weight);
        bytes[kBlock + FontPrivateBlock::kItalic] = italic;
        bytes[kBlock + FontPrivateBlock::kCharSet] = charSet;
        face.copy(reinterpret_cast<char*>(&bytes[kBlock + FontPrivateBlock::kFaceName]),
                  FontPrivateBlock::kFaceNameSize - 1);
        put16(kBlock + FontPrivateBlock::kApplicationDC, applicationDC);
        face.copy(reinterpret_cast<char*>(&bytes[kBlock + FontPrivateBlock::kSize]), face.size());
    }
    platform::FontInfo info() const { return {bytes.data(), bytes.size()}; }

    static constexpr std::size_t kBlock = platform::FontInfo::kHeaderSize;
    std::vector<std::uint8_t> bytes;

private:
    void put16(std::size_t at, std::uint16_t value) {
        bytes[at] = static_cast<std::uint8_t>(value);
        bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
    }
};
