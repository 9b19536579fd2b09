// The bounded view of a FONTINFO: fields at their public offsets, nothing read outside the
// bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/win16/FontInfo.h"

namespace {

using platform::FontInfo;

TEST(FontInfo, FieldsLieAtTheirPublicOffsets) {
    std::vector<std::uint8_t> bytes(FontInfo::kHeaderSize + 6, 0);
    // Each byte holds its own offset, so a value shows where it was read and in which order:
    // weight 0x1211 comes from bytes 17 and 18, low byte first.
    for (std::size_t i = 0; i < FontInfo::kHeaderSize; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i);
    }
    const FontInfo info(bytes.data(), bytes.size());
    EXPECT_EQ(info.type(), 0x0100);
    EXPECT_EQ(info.ascent(), 0x0908);
    EXPECT_EQ(info.italic(), 14);
    EXPECT_EQ(info.weight(), 0x1211);
    EXPECT_EQ(info.charSet(), 19);
    EXPECT_EQ(info.pixHeight(), 0x1716);
    EXPECT_EQ(info.pitchAndFamily(), 24);
    EXPECT_EQ(info.lastChar(), 30);
    EXPECT_EQ(info.device(), 0x26252423u);
    EXPECT_EQ(info.face(), 0x2A292827u);
    EXPECT_EQ(info.bitsOffset(), 0x3231302Fu);
}

TEST(FontInfo, TheFaceNameMustLieWithItsZeroInsideTheBytes) {
    const std::vector<std::uint8_t> header(FontInfo::kHeaderSize, 0);
    // Appends the tail right after the header and writes the offset, low byte first, into the face
    // field.
    auto withFace = [&](std::uint32_t offset, std::string_view tail) {
        std::vector<std::uint8_t> bytes = header;
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        for (int i = 0; i < 4; ++i) {
            bytes[FontInfo::kFace + i] = static_cast<std::uint8_t>(offset >> (8 * i));
        }
        return bytes;
    };
    struct Case {
        std::uint32_t offset;
        std::string_view tail;
        std::string_view face;
    };
    // The explicit length 6 keeps the zero in the view. In order: a whole name; one without its
    // zero, which is refused; an offset on the zero itself, so an empty name; one far outside; and
    // one just past the last byte.
    for (const Case& c : {Case{FontInfo::kHeaderSize, std::string_view("Arial\0", 6), "Arial"},
                          Case{FontInfo::kHeaderSize, "Arial", ""},
                          Case{FontInfo::kHeaderSize + 5, std::string_view("Arial\0", 6), ""},
                          Case{0xFFFFFFFF, std::string_view("Arial\0", 6), ""},
                          Case{FontInfo::kHeaderSize + 6, std::string_view("Arial\0", 6), ""}}) {
        const std::vector<std::uint8_t> bytes = withFace(c.offset, c.tail);
        EXPECT_EQ(FontInfo(bytes.data(), bytes.size()).faceName(), c.face) << c.offset;
    }
}

TEST(FontInfo, FieldsOutsideTheBytesReadAs0) {
    // Offsets 0 to 17 exist. The weight starts at 17 and needs 18 as well, so it reads as 0 and
    // not as the half value 0xFF.
    const std::vector<std::uint8_t> bytes(18, 0xFF);
    const FontInfo cut(bytes.data(), bytes.size());
    EXPECT_EQ(cut.strikeOut(), 0xFF);
    EXPECT_EQ(cut.weight(), 0) << "one byte of two inside";
    EXPECT_EQ(cut.face(), 0u);
    EXPECT_EQ(cut.faceName(), "");
    // A null pointer counts as no bytes, whatever size is passed with it.
    const FontInfo none(nullptr, 100);
    EXPECT_EQ(none.size(), 0u);
    EXPECT_EQ(none.type(), 0);
}

} // namespace
