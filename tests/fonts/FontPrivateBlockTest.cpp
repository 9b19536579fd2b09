// The physical font's private block: found through dfBitsOffset and read within its bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fonts/FontPrivateBlock.h"
#include "platform/win16/FarReferenceTable.h"

namespace {

using platform::FontInfo;

// A FONTINFO with the block right behind its fixed part, cut to size bytes in all.
std::vector<std::uint8_t> fontWithBlock(const std::string& face, std::size_t size = 0) {
    // Zero-filled, so a field not set below reads as 0 and a short face name is already
    // terminated.
    std::vector<std::uint8_t> bytes(FontInfo::kHeaderSize + FontPrivateBlock::kSize, 0);
    // The block's place is counted from the start of the FONTINFO. Only the low byte is written,
    // which is enough while the header is shorter than 256 bytes.
    bytes[FontInfo::kBitsOffset] = FontInfo::kHeaderSize;
    std::uint8_t* block = bytes.data() + FontInfo::kHeaderSize;
    // Fields are little-endian: F4 FF is 0xFFF4, -12 as a signed 16-bit height, and BC 02 below is
    // 0x02BC, weight 700.
    block[FontPrivateBlock::kHeight] = 0xF4, block[FontPrivateBlock::kHeight + 1] = 0xFF;
    block[FontPrivateBlock::kWeight] = 0xBC, block[FontPrivateBlock::kWeight + 1] = 0x02;
    // At most 32 characters go in and no terminator is added, so a 32-character name fills the
    // field to its last byte.
    face.copy(reinterpret_cast<char*>(block + FontPrivateBlock::kFaceName), 32);
    block[FontPrivateBlock::kKey] = 6;
    block[FontPrivateBlock::kApplicationDC] = 0x34,
    block[FontPrivateBlock::kApplicationDC + 1] = 0x12;
    // Flags take two bytes each: offset 2 belongs to flag 1, so flag 0 stays 0.
    block[FontPrivateBlock::kKindFlags + 2] = 1;
    if (size != 0) {
        bytes.resize(size);
    }
    return bytes;
}

TEST(FontPrivateBlock, FieldsAtTheirOffsets) {
    const std::vector<std::uint8_t> bytes = fontWithBlock("Arial");
    auto block = FontPrivateBlock::find(FontInfo(bytes.data(), bytes.size()));
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(block->height(), -12);
    EXPECT_EQ(block->weight(), 700);
    EXPECT_EQ(block->faceName(), "Arial");
    EXPECT_EQ(block->key(), 6u);
    EXPECT_EQ(block->applicationDC(), 0x1234);
    EXPECT_EQ(block->kindFlag(0), 0);
    EXPECT_EQ(block->kindFlag(1), 1);
    EXPECT_EQ(block->kindFlag(3), 0);
    // A name as wide as the field has no terminating zero, so reading has to stop after 32
    // characters.
    const std::string full(32, 'F');
    const std::vector<std::uint8_t> filled = fontWithBlock(full);
    EXPECT_EQ(FontPrivateBlock::find(FontInfo(filled.data(), filled.size()))->faceName(), full);
}

TEST(FontPrivateBlock, CutOrMissingBlocks) {
    struct Case {
        const char* name;
        std::size_t size;
        bool found;
        std::string_view face;
        std::uint16_t dc;
    };
    const std::size_t start = FontInfo::kHeaderSize;
    // A field the cut reaches reads as 0 or as an empty name, fields before the cut stay readable,
    // and a block with no byte left is not found at all.
    for (const Case& c : {Case{"whole", 0, true, "Arial", 0x1234},
                          Case{"cut before the DC", start + 54, true, "Arial", 0},
                          Case{"cut inside the face", start + 20, true, "", 0},
                          Case{"starting at the end", start, false, "", 0}}) {
        const std::vector<std::uint8_t> bytes = fontWithBlock("Arial", c.size);
        auto block = FontPrivateBlock::find(FontInfo(bytes.data(), bytes.size()));
        ASSERT_EQ(block.has_value(), c.found) << c.name;
        if (block) {
            EXPECT_EQ(block->faceName(), c.face) << c.name;
            EXPECT_EQ(block->applicationDC(), c.dc) << c.name;
        }
    }
    std::vector<std::uint8_t> none = fontWithBlock("Arial");
    none[FontInfo::kBitsOffset] = 0;
    EXPECT_FALSE(FontPrivateBlock::find(FontInfo(none.data(), none.size())).has_value());
}

TEST(FontPrivateBlock, AFarAddressIsResolvedThroughTheReferenceTable) {
    std::vector<std::uint8_t> block = fontWithBlock("Courier");
    // Only the header is copied, so the name can come only through the table, not from bytes
    // behind the header.
    std::vector<std::uint8_t> info(block.begin(), block.begin() + FontInfo::kHeaderSize);
    auto& table = platform::FarReferenceTable::global();
    const FARREF reference = table.add(block.data() + FontInfo::kHeaderSize,
                                       FontPrivateBlock::kReferenceKind, FontPrivateBlock::kSize);
    info[FontInfo::kType] = FontPrivateBlock::kFarAddressType;
    // The reference is stored low byte first: 0x12345678 would become 78 56 34 12.
    for (int i = 0; i < 4; ++i) {
        info[FontInfo::kBitsOffset + i] = static_cast<std::uint8_t>(reference >> (8 * i));
    }
    auto found = FontPrivateBlock::find(FontInfo(info.data(), info.size()));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->faceName(), "Courier");
    // The info bytes still carry the old reference; only the table entry is gone. Removing it also
    // keeps this test's entry out of the global table.
    table.remove(reference);
    EXPECT_FALSE(FontPrivateBlock::find(FontInfo(info.data(), info.size())).has_value())
        << "a stale reference finds nothing";
}

} // namespace
