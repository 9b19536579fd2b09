/*
 * Checks how 16-bit character codes are packed into dense codes from 256 up, in order of first
 * use. A counting subclass replaces the step that moves to the next free code and looks at the
 * lazily built page table.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "fonts/GCompactMapper.h"
#include "pclxl/GXLCompactMapper.h"

namespace {
class CountingMapper : public GCompactMapper {
public:
    void advanceNextCode() override {
        ++advances;
        ++nextCode_;
    }
    bool hasTable() const { return pageTable_ != nullptr; }
    bool hasPage(std::size_t page) const { return pageTable_ && pageTable_[page] != nullptr; }
    int advances = 0;
};

TEST(GCompactMapper, CodesOutsideTheMappedRangePassWithoutATable) {
    CountingMapper mapper;
    for (std::uint16_t code : {0, 65, 255, 0x2000, 0x2041, 0x20FF, 0xFF00, 65280, 0xFFFF}) {
        EXPECT_EQ(mapper.map(code), code) << code;
    }
    EXPECT_FALSE(mapper.hasTable());
    EXPECT_EQ(mapper.advances, 0);
}

TEST(GCompactMapper, NewCodesGetDenseCodesInOrderOfFirstUse) {
    CountingMapper mapper;
    EXPECT_EQ(mapper.map(0x4E00), 256);
    EXPECT_EQ(mapper.map(0x4E01), 257);
    EXPECT_EQ(mapper.advances, 2);
    EXPECT_EQ(mapper.map(0x4E00), 256);
    EXPECT_EQ(mapper.advances, 2);
    // A page covers 256 codes counted from 256: 0x4E00 - 0x100 is 0x4D00, so its page is 0x4D, or
    // 77.
    EXPECT_TRUE(mapper.hasPage((0x4E00 - 256) >> 8));
    EXPECT_FALSE(mapper.hasPage(0));
    // The edges of the mapped range: 256 (page 0), 0x1FFF, 0x2100 and 0xFEFF (page 253).
    EXPECT_EQ(mapper.map(256), 258);
    EXPECT_EQ(mapper.map(0x1FFF), 259);
    EXPECT_EQ(mapper.map(0x2100), 260);
    EXPECT_EQ(mapper.map(0xFEFF), 261);
    EXPECT_TRUE(mapper.hasPage(253));

    mapper.clear();
    EXPECT_FALSE(mapper.hasTable());
    EXPECT_EQ(mapper.map(0x4E01), 256);
}

TEST(GCompactMapper, TheWriterRuleSkipsTheRangeThatPassesUnchanged) {
    GXLCompactMapper mapper;
    std::uint16_t code = 0x2100;
    for (int i = 0; i < 7936; ++i) { // hands out 256 to 8191
        ASSERT_EQ(mapper.map(code++), 256 + i);
    }
    // After 8191 the next code would be 0x2000, which maps to itself, so the mapper jumps to
    // 0x2100 (8448). The inputs run from 0x2100 to 0x4001 and so stay out of that range too.
    EXPECT_EQ(mapper.map(code++), 8448);
    EXPECT_EQ(mapper.map(code), 8449);
}
} // namespace
