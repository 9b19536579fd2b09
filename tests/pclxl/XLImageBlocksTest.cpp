/*
 * Feeds rows of image data through xlSendImageBlocks and checks how they are cut into blocks. Most
 * tests go through sendRows, which runs the writer on a new recording stream and hands the
 * captured bytes to readBlocks. That parser turns them back into Block records, so a test can
 * compare start lines, heights and data instead of raw bytes. One test compares the raw bytes
 * themselves and so pins the layout on which the parser's fixed offsets rely.
 */
#include "pclxl/XLImageBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "raster/pipeline/GBitmapStrategy.h"
#include "tests/language/RecordingStreamClient.h"
#include "tests/pclxl/XLGolden.h"
#include "tests/support/ScriptedRowSource.h"

namespace {

// One ReadImage or ReadRastPattern block as a printer reads it.
struct Block {
    std::uint8_t op = 0;
    std::uint16_t startLine = 0;
    std::uint16_t height = 0;
    std::uint8_t mode = 0;
    std::vector<std::uint8_t> data;
};

std::uint16_t u16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// The blocks of a stream of nothing but blocks written as xlSendImageBlocks writes them.
std::vector<Block> readBlocks(const std::vector<std::uint8_t>& b) {
    std::vector<Block> blocks;
    std::size_t at = 0;
    // The part before the data is 20 bytes: two 5-byte attributes, a 4-byte one, the operator at
    // 14, the FA tag at 15 and the length at 16 to 19. A shorter tail ends the loop and is
    // reported by the final size comparison.
    while (at + 20 <= b.size()) {
        Block block;
        EXPECT_EQ(b[at], 0xC1);
        block.startLine = u16(b, at + 1);
        EXPECT_EQ(b[at + 5], 0xC1);
        block.height = u16(b, at + 6);
        EXPECT_EQ(b[at + 10], 0xC0);
        block.mode = b[at + 11];
        block.op = b[at + 14];
        EXPECT_EQ(b[at + 15], 0xFA);
        // The length is stored low byte first, so 06 00 00 00 reads as 6. The top byte is widened
        // to unsigned before its shift, because 0x80 or more would otherwise reach the sign bit of
        // an int.
        const std::uint32_t length =
            b[at + 16] | b[at + 17] << 8 | b[at + 18] << 16 | std::uint32_t(b[at + 19]) << 24;
        at += 20;
        // ADD_FAILURE does not leave the function, so the break is needed to keep assign from
        // reading past the end of the vector.
        if (at + length > b.size()) {
            ADD_FAILURE() << "data cut short";
            break;
        }
        block.data.assign(b.begin() + long(at), b.begin() + long(at + length));
        at += length;
        blocks.push_back(block);
    }
    EXPECT_EQ(at, b.size());
    return blocks;
}

std::vector<std::uint8_t> filled(std::size_t size, std::uint8_t value) {
    return std::vector<std::uint8_t>(size, value);
}

std::vector<Block> sendRows(std::vector<ScriptedRow> rows, std::int16_t height,
                            std::uint16_t mode = 0, bool pattern = false) {
    ScriptedRowSource source(std::move(rows), 8, height, 1);
    TestOutputStream stream;
    EXPECT_TRUE(xlSendImageBlocks(stream.context, source, pattern, mode));
    return readBlocks(stream.bytes());
}

// The block size is the smallest power of two that holds one row, but at least 16384: 16385
// already needs 32768.
TEST(XLImageBlocks, BlockSizeIsAPowerOfTwoFrom16KiB) {
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0, 16384}, {640, 16384}, {16384, 16384}, {16385, 32768}, {20000, 32768}, {65536, 65536}};
    for (const auto& [row, block] : cases) {
        EXPECT_EQ(xlImageBlockSize(row), block) << row;
    }
}

TEST(XLImageBlocks, SmallRowsShareOneBlockCountingRepeatsAndUses) {
    TestOutputStream stream;
    // The first row is stored twice and each copy serves one line; the second is stored once and
    // serves three. That makes 2 x 1 + 1 x 3 = 5 lines from only three copies, or 6 bytes.
    ScriptedRowSource source({{{0xAA, 0xBB}, 2, 1}, {{0xCC, 0xDD}, 1, 3}}, 16, 5, 1);
    ASSERT_TRUE(xlSendImageBlocks(stream.context, source, false, 1));
    // ReadImage StartLine 0, BlockHeight 5, CompressMode 1, then the data.
    EXPECT_EQ(stream.bytes(), hexBytes("C1 00 00 F8 6D C1 05 00 F8 63 C0 01 F8 65 B1"
                                       " FA 06 00 00 00 AA BB AA BB CC DD"));
}

TEST(XLImageBlocks, PatternRowsGoInReadRastPattern) {
    const std::vector<Block> blocks = sendRows({{{1}}, {{2}}}, 2, 0, true);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].op, 0xB4);
    EXPECT_EQ(blocks[0].height, 2);
}

TEST(XLImageBlocks, RowsAsLargeAsTheBlockGoOnePerBlock) {
    // A row of 20000 gets a 32768-byte block, which cannot take a second one (40000). The other
    // two sizes fill their block exactly, so they check the boundary.
    for (const std::size_t size : {std::size_t(20000), std::size_t(16384), std::size_t(32768)}) {
        SCOPED_TRACE(size);
        const std::vector<Block> blocks =
            sendRows({{filled(size, 1)}, {filled(size, 2)}, {filled(size, 3)}}, 3);
        ASSERT_EQ(blocks.size(), 3u);
        for (std::uint16_t i = 0; i < 3; ++i) {
            EXPECT_EQ(blocks[i].startLine, i);
            EXPECT_EQ(blocks[i].height, 1);
            EXPECT_EQ(blocks[i].data, filled(size, std::uint8_t(i + 1)));
        }
    }
}

TEST(XLImageBlocks, EveryRepeatChecksTheRoom) {
    // 10000 + 10000 bytes do not fit 16384: one repeat per block.
    const std::vector<Block> blocks = sendRows({{filled(10000, 7), 3, 2}}, 6);
    ASSERT_EQ(blocks.size(), 3u);
    for (std::uint16_t i = 0; i < 3; ++i) {
        EXPECT_EQ(blocks[i].startLine, 2 * i);
        EXPECT_EQ(blocks[i].height, 2);
        EXPECT_EQ(blocks[i].data, filled(10000, 7));
    }
}

TEST(XLImageBlocks, LinesPastTheHeightAreDropped) {
    // The first row alone offers five lines for a height of three, so its repeats are cut and the
    // later rows leave no trace.
    const std::vector<Block> blocks = sendRows({{{1}, 5, 1}, {{2}}, {{3}}}, 3);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].height, 3);
    EXPECT_EQ(blocks[0].data, (std::vector<std::uint8_t>{1, 1, 1}));
}

TEST(XLImageBlocks, ASourceThatEndsEarlyEndsTheData) {
    const std::vector<Block> blocks = sendRows({{{1}}}, 4);
    ASSERT_EQ(blocks.size(), 1u);
    // The height written is the number of lines delivered, 1, not the 4 announced by the source.
    // With no rows at all, no block is written.
    EXPECT_EQ(blocks[0].height, 1);
    EXPECT_TRUE(sendRows({}, 4).empty());
}

// Delivers small rows, then asks once for a buffer of the larger size and delivers a row of
// it, then small rows again.
class GrowingRowSource : public GBitmapStrategy {
public:
    std::uint16_t nextRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                          std::uint16_t& byteCount, std::uint8_t& repeatCount,
                          std::uint8_t& rowsPerUse) override {
        rowIndex = row_;
        rowsPerUse = 1;
        repeatCount = 1;
        const std::uint16_t size = row_ == 2 ? kLarge : 100;
        // The larger size is published before asking for another call, and row_ stays unchanged,
        // so the same row is delivered once the buffer is large enough. No result here signals the
        // end of the data; the sender has to stop at the four lines of bounds().
        if (buffer.size() < size) {
            maxRowBytes_ = kLarge;
            byteCount = 0;
            return kCallAgain;
        }
        std::fill(buffer.begin(), buffer.begin() + size, std::uint8_t(row_));
        byteCount = size;
        ++row_;
        return kRowDone;
    }
    std::uint16_t maxRowBytes() const override { return maxRowBytes_; }
    GBox bounds() const override { return {0, 0, 8, 4}; }
    std::uint8_t bitsPerPixel() const override { return 1; }

    static constexpr std::uint16_t kLarge = 40000;

private:
    std::uint16_t row_ = 0;
};

TEST(XLImageBlocks, ARowThatGrowsPastTheBlockGoesInABiggerOne) {
    GrowingRowSource source;
    TestOutputStream stream;
    ASSERT_TRUE(xlSendImageBlocks(stream.context, source, false, 0));
    const std::vector<Block> blocks = readBlocks(stream.bytes());
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].height, 2);
    EXPECT_EQ(blocks[0].data.size(), 200u);
    EXPECT_EQ(blocks[1].startLine, 2);
    EXPECT_EQ(blocks[1].data, filled(GrowingRowSource::kLarge, 2));
    EXPECT_EQ(blocks[2].startLine, 3);
    EXPECT_EQ(blocks[2].data, filled(100, 3));
}

} // namespace
