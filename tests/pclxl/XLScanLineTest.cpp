/*
 * Checks the encoding of scan lines, each a start position with a list of 16-bit pair values,
 * written singly or gathered in an accumulator. The accumulator is a plain array of words that the
 * caller provides: five header words, among them capacity, next free word, byte length and line
 * count, with the stored lines behind them. It has to be reset before the first line is added.
 * Lines then collect without output until one does not fit or a flush writes them as one block
 * between B6 and B8, after which the header is as it was after the reset.
 */
#include "pclxl/XLScanLine.h"
#include "pclxl/XLEncode.h"
#include "tests/pclxl/XLGolden.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The filler 0xEEEE makes a header word that the reset leaves untouched show up in the
// comparisons.
std::vector<std::uint16_t> freshAccumulator(std::uint16_t capacity) {
    // Exactly the capacity: an accumulator that holds nothing may be a single word.
    std::vector<std::uint16_t> words(capacity == 0 ? 1 : capacity, 0xEEEE);
    xlScanLinesReset(nullptr, words.data(), capacity);
    return words;
}

// The byte after FB counts the data that follows: one leading byte, two each for the second
// coordinate, the first coordinate and the pair count, one for the value type, then the values.
// Two byte values give 8 + 2 = 0x0A. A single value above 255, here 300, turns the whole line to
// words, with type 02 and 8 + 4 = 0x0C.
TEST(XLScanLineTest, SingleLines) {
    const std::uint16_t small[] = {3, 4};
    const std::uint16_t wide[] = {300, 4};
    expectGolden({
        {"pair values in bytes", [&](auto c) { xlScanLineRel(c, 5, 10, small, 1); },
         "B9 FB 0A 03 0A 00 05 00 01 00 00 03 04"},
        {"pair values in words", [&](auto c) { xlScanLineRel(c, 5, 10, wide, 1); },
         "B9 FB 0C 03 0A 00 05 00 01 00 02 2C 01 04 00"},
        {"no pairs", [&](auto c) { xlScanLineRel(c, -1, 0, nullptr, 0); },
         "B9 FB 08 03 00 00 FF FF 00 00 00"},
        {"header for the caller's words",
         [](auto c) {
             // The header already counts the four bytes of the pair to come and announces words,
             // so the caller has to write exactly two words per pair, even for small values such
             // as 3 and 4.
             xlScanLineRelHeader(c, 5, 10, 1);
             xlRawUInt16(c, 3);
             xlRawUInt16(c, 4);
         },
         "B9 FB 0C 03 0A 00 05 00 01 00 02 03 00 04 00"},
    });
}

TEST(XLScanLineTest, ResetPreparesTheHeaderWordsOrHoldsNothingBelow10Words) {
    const std::vector<std::uint16_t> acc = freshAccumulator(40);
    EXPECT_EQ(std::vector<std::uint16_t>(acc.begin(), acc.begin() + 5),
              (std::vector<std::uint16_t>{40, 5, 5, 1, 0}));
    // Ten words are the least that can hold a line: five of header, four for a line without pairs,
    // and one over, since a line has to need less than the free space. Below that the capacity
    // word becomes 0.
    for (std::uint16_t capacity : {0, 9}) {
        EXPECT_EQ(freshAccumulator(capacity)[kXLScanCapacity], 0) << capacity;
    }
    EXPECT_EQ(freshAccumulator(10)[kXLScanCapacity], 10);
}

// A stored line takes four words plus two per pair, so 15 pairs need 34 words and 16 need 36. A
// capacity of 40 leaves 35 after the header.
TEST(XLScanLineTest, AccumulatorTakesLinesWhileTheyFitAndWritesOversizedLinesAlone) {
    std::vector<std::uint16_t> pairs(32, 1);
    std::vector<std::uint16_t> acc = freshAccumulator(40);
    TestOutputStream stream;

    xlScanLineAdd(stream.context, 2, 1, pairs.data(), 15, acc.data()); // 34 words of 35 free
    EXPECT_EQ(stream.context->total, 0u);
    EXPECT_EQ(acc[kXLScanNextFree], 39);
    // One leading byte for the whole block, 7 bytes for the line's position, count and type, and
    // 30 values of one byte each. The length follows the output, not the words used in the array.
    EXPECT_EQ(acc[kXLScanByteLength], 1 + 7 + 30);
    EXPECT_EQ(acc[kXLScanLineCount], 1);
    xlScanLinesFlush(stream.context, acc.data());
    Bytes expected = hexBytes("B6 B9 FB 26 03 01 00 02 00 0F 00 00 01*30 B8");
    EXPECT_EQ(stream.bytes(), expected);
    EXPECT_EQ(std::vector<std::uint16_t>(acc.begin(), acc.begin() + 5),
              (std::vector<std::uint16_t>{40, 5, 5, 1, 0}));

    // Nothing is stored at this point, so the line goes straight to the stream in a block of its
    // own and the accumulator stays empty.
    xlScanLineAdd(stream.context, 2, 1, pairs.data(), 16, acc.data()); // 36 words of 35 free
    expected.insert(expected.end(),
                    {0xB6, 0xB9, 0xFB, 0x28, 0x03, 0x01, 0x00, 0x02, 0x00, 0x10, 0x00, 0x00});
    expected.insert(expected.end(), 32, 0x01);
    expected.push_back(0xB8);
    EXPECT_EQ(stream.bytes(), expected);
    EXPECT_EQ(acc[kXLScanLineCount], 0);

    // A line that needs exactly the free words does not fit.
    std::vector<std::uint16_t> exact = freshAccumulator(10);
    TestOutputStream exactStream;
    xlScanLineAdd(exactStream.context, 0, 0, pairs.data(), 0, exact.data()); // 4 of 5 free
    EXPECT_EQ(exact[kXLScanLineCount], 1);
    xlScanLineAdd(exactStream.context, 0, 0, pairs.data(), 0, exact.data()); // 4 of 1 free
    // The second line pushed out the first and took its place, so one line is written and one is
    // still held.
    EXPECT_EQ(exactStream.bytes(), hexBytes("B6 B9 FB 08 03 00*6 00 B8"));
    EXPECT_EQ(exact[kXLScanLineCount], 1);
}

// A block of several lines starts with their number, C1 02 00 F8 73, which a single line goes
// without. Each line keeps its own value type, and the length is 1 + 9 + 11 = 21 = 0x15.
TEST(XLScanLineTest, FlushOfSeveralLinesCountsThemAndKeepsTheirTypes) {
    const std::uint16_t first[] = {1, 2};
    const std::uint16_t second[] = {300, 5};
    std::vector<std::uint16_t> acc = freshAccumulator(40);
    TestOutputStream stream;
    xlScanLineAdd(stream.context, 1, 2, first, 1, acc.data());
    xlScanLineAdd(stream.context, 3, 4, second, 1, acc.data());
    EXPECT_EQ(stream.context->total, 0u);
    xlScanLinesFlush(stream.context, acc.data());
    xlScanLinesFlush(stream.context, acc.data()); // nothing stored: nothing written
    EXPECT_EQ(stream.bytes(), hexBytes("B6 C1 02 00 F8 73 B9 FB 15 03 "
                                       "02 00 01 00 01 00 00 01 02 "
                                       "04 00 03 00 01 00 02 2C 01 05 00 B8"));
}

TEST(XLScanLineTest, LineThatDoesNotFitFlushesTheStoredLinesFirst) {
    const std::vector<std::uint16_t> pairs(20, 7);
    std::vector<std::uint16_t> acc = freshAccumulator(40);
    TestOutputStream stream;
    xlScanLineAdd(stream.context, 0, 0, pairs.data(), 1, acc.data());
    xlScanLineAdd(stream.context, 1, 0, pairs.data(), 1, acc.data());  // 23 words left
    // The two stored lines take 6 words each, which leaves 40 - 5 - 12 = 23. They are written
    // first, so the order on the page is kept, and the new line then starts right after the
    // header.
    xlScanLineAdd(stream.context, 2, 0, pairs.data(), 10, acc.data()); // needs 24
    EXPECT_EQ(stream.bytes(), hexBytes("B6 C1 02 00 F8 73 B9 FB 13 03 "
                                       "00 00 00 00 01 00 00 07 07 "
                                       "00 00 01 00 01 00 00 07 07 B8"));
    EXPECT_EQ(acc[kXLScanLineCount], 1);
    EXPECT_EQ(acc[kXLScanNextFree], 5 + 24);
}

TEST(XLScanLineTest, WithoutAccumulationEveryLineIsWrittenAlone) {
    const std::uint16_t pair[] = {3, 4};
    // With capacity 0 the array is a single word, so adding and flushing have to decide by the
    // capacity word alone and leave the other header positions unread.
    for (std::uint16_t capacity : {0, 9}) {
        std::vector<std::uint16_t> acc = freshAccumulator(capacity);
        TestOutputStream stream;
        xlScanLineAdd(stream.context, 5, 10, pair, 1, acc.data());
        xlScanLinesFlush(stream.context, acc.data());
        EXPECT_EQ(stream.bytes(), hexBytes("B6 B9 FB 0A 03 0A 00 05 00 01 00 00 03 04 B8"))
            << capacity;
    }
}

TEST(XLScanLineTest, StoredDataLengthNeverPasses65535Bytes) {
    // Three lines of 16004 words would fit the 65535-word array. The byte length is what stops the
    // third: 1 + 3 * 32007 = 96022 is beyond 65535, so the first two are flushed and the third is
    // stored.
    const std::vector<std::uint16_t> pairs(16000, 300); // 8000 pairs of 16-bit values
    std::vector<std::uint16_t> acc = freshAccumulator(65535);
    TestOutputStream stream;
    for (int i = 0; i < 3; ++i) {
        xlScanLineAdd(stream.context, static_cast<std::int16_t>(i), 0, pairs.data(), 8000,
                      acc.data());
    }
    const Bytes bytes = stream.bytes();
    // The sum is 6 bytes for B6 and the line count, 1 for B9, 5 for FA and its length, the data,
    // and 1 for B8. Asserting it first keeps the 13-byte comparison below inside the stream.
    ASSERT_EQ(bytes.size(), 6u + 1 + 5 + 64015 + 1);
    // Two lines of 32007 bytes each after the leading byte: 64015 in the four-byte form.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 13),
              hexBytes("B6 C1 02 00 F8 73 B9 FA 0F FA 00 00 03"));
    EXPECT_EQ(bytes.back(), 0xB8);
    EXPECT_EQ(acc[kXLScanLineCount], 1);
    EXPECT_EQ(acc[kXLScanByteLength], 1 + 32007);
}

// Two pairs are announced without values. Both ways in record the error, and neither writes a byte
// nor stores a line.
TEST(XLScanLineTest, MissingPairValuesAreRecorded) {
    std::vector<std::uint16_t> acc = freshAccumulator(40);
    TestOutputStream stream;
    xlScanLineRel(stream.context, 0, 0, nullptr, 2);
    EXPECT_EQ(stream.context->errorCode, kOutputErrorBadArgument);
    xlScanLineAdd(stream.context, 0, 0, nullptr, 2, acc.data());
    EXPECT_EQ(stream.context->errorCount, 2u);
    EXPECT_EQ(acc[kXLScanLineCount], 0);
    EXPECT_TRUE(stream.bytes().empty());
}

} // namespace
