/*
 * Checks a PackBits encoder for page rows, by comparing its bytes with runs worked out by hand and
 * by unpacking a large row again. Each row goes through the writer into an in-memory stream, and
 * the table and the round trip also ask the separate size function, which must agree on the byte
 * count. Rows are filled up with zero bytes to a multiple of four, and that padding is encoded
 * after the row's own runs. A limit that is reached or a missing row yields size 0 and no output.
 */
#include "pclxl/XLRunLength.h"
#include "tests/pclxl/XLGolden.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes repeated(std::size_t count, std::uint8_t byte) {
    return Bytes(count, byte);
}

Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Reads PackBits runs back.
Bytes unpack(const Bytes& packed) {
    Bytes row;
    for (std::size_t i = 0; i < packed.size();) {
        const auto count = static_cast<std::int8_t>(packed[i++]);
        if (count >= 0) {
            row.insert(row.end(), packed.begin() + static_cast<std::ptrdiff_t>(i),
                       packed.begin() + static_cast<std::ptrdiff_t>(i) + count + 1);
            i += static_cast<std::size_t>(count) + 1;
        } else {
            row.insert(row.end(), static_cast<std::size_t>(1 - count), packed[i++]);
        }
    }
    return row;
}

// Neighbouring bytes differ at any count, even where the value wraps from 255 to 0, so the row
// offers no repeats.
Bytes distinct(std::size_t count) {
    Bytes row(count);
    for (std::size_t i = 0; i < count; ++i) {
        row[i] = static_cast<std::uint8_t>(i);
    }
    return row;
}

// A repeat run ends at 127 bytes: 0x82 is -126, which stands for 127 copies. The row of 129
// therefore splits into 127 and 2 copies, and FE 00 adds the three zero bytes that bring it to
// 132.
TEST(XLRunLengthTest, RowsEncodeAsPackBitsRunsWithPadding) {
    const struct {
        const char* name;
        Bytes row;
        std::string hex;
    } cases[] = {
        {"literal gives back a repeated byte", hexBytes("01 02 02 03"), "00 01 FF 02 00 03"},
        {"one byte, padding of three", hexBytes("05"), "00 05 FE 00"},
        {"repeat of three, padding of one", hexBytes("07 07 07"), "FE 07 00 00"},
        {"literal, repeat, padding of one", hexBytes("01 02 02"), "00 01 FF 02 00 00"},
        {"repeat then literal pair", hexBytes("01 01 02 03"), "FF 01 01 02 03"},
        {"literal of four", hexBytes("01 02 03 04"), "03 01 02 03 04"},
        {"127 equal bytes", repeated(127, 0xAA), "82 AA 00 00"},
        {"128 equal bytes", repeated(128, 0xAA), "82 AA 00 AA"},
        {"129 equal bytes", repeated(129, 0xAA), "82 AA FF AA FE 00"},
        {"empty row", {}, ""},
    };
    for (const auto& c : cases) {
        TestOutputStream stream;
        // Starting at 99 shows that the count is set even for the empty row, where it has to
        // become 0.
        std::uint32_t written = 99;
        xlWriteRLE(stream.context, 0, c.row.data(), static_cast<std::uint32_t>(c.row.size()),
                   &written);
        const Bytes expected = hexBytes(c.hex);
        EXPECT_EQ(stream.bytes(), expected) << c.name;
        EXPECT_EQ(written, expected.size()) << c.name;
        std::uint32_t size = 99;
        xlRLESize(c.row.data(), static_cast<std::uint32_t>(c.row.size()), &size);
        EXPECT_EQ(size, expected.size()) << c.name;
    }
}

TEST(XLRunLengthTest, LiteralRunsStopAt127Bytes) {
    // 130 bytes that never repeat: literals of 127 and 3, padding of two.
    TestOutputStream stream;
    const Bytes row = distinct(130);
    std::uint32_t size = 0;
    xlWriteRLE(stream.context, 0, row.data(), 130, &size);
    // 0x7E is 126 and announces 127 literals. The total is 1 + 127 for the first run, 1 + 3 for
    // the second and 2 for the padding, 134 in all.
    Bytes expected{0x7E};
    expected.insert(expected.end(), row.begin(), row.begin() + 127);
    expected.insert(expected.end(), {0x02, 127, 128, 129, 0xFF, 0x00});
    EXPECT_EQ(stream.bytes(), expected);
    EXPECT_EQ(size, 134u);

    // A literal cut at 127 bytes still gives back its last byte when the next one repeats it.
    const Bytes cut = concat(distinct(127), {126});
    TestOutputStream cutStream;
    xlWriteRLE(cutStream.context, 0, cut.data(), 128, &size);
    // The literal shrinks from 127 to 126 bytes, hence 0x7D, and FF 126 carries the pair: 1 + 126
    // + 2 = 129 bytes. The row has 128 bytes, so no padding follows.
    expected = {0x7D};
    expected.insert(expected.end(), cut.begin(), cut.begin() + 126);
    expected.insert(expected.end(), {0xFF, 126});
    EXPECT_EQ(cutStream.bytes(), expected);
    EXPECT_EQ(size, 129u);
}

TEST(XLRunLengthTest, SizeLimitWritesNothingWhenTheRowWouldReachIt) {
    const Bytes row = hexBytes("01 02 02 03");
    // The encoded row takes 6 bytes and has to stay below the limit, so 6 is refused like 3, and 7
    // is the smallest limit that lets it through. The other tests pass 0, which sets no limit.
    for (std::uint32_t limit : {3u, 6u}) {
        TestOutputStream stream;
        std::uint32_t size = 99;
        xlWriteRLE(stream.context, limit, row.data(), 4, &size);
        EXPECT_EQ(size, 0u) << limit;
        EXPECT_TRUE(stream.bytes().empty()) << limit;
    }
    TestOutputStream stream;
    std::uint32_t size = 0;
    xlWriteRLE(stream.context, 7, row.data(), 4, &size);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(stream.bytes(), hexBytes("00 01 FF 02 00 03"));
}

TEST(XLRunLengthTest, RowsLargerThan64KiBRoundTripThroughAnyBufferSize) {
    // A 1-bit page row pattern: long white runs, short black runs, some noise.
    Bytes row;
    // The fixed seed and the wrapping 32-bit arithmetic build the same row in each run, so a
    // failure can be repeated.
    std::uint32_t seed = 12345;
    while (row.size() < 100003) {
        seed = seed * 1103515245 + 12345;
        const std::size_t length = 1 + (seed >> 16) % 300;
        switch ((seed >> 8) % 3) {
        case 0:
            row.insert(row.end(), length, 0x00);
            break;
        case 1:
            row.insert(row.end(), length % 5 + 1, 0xFF);
            break;
        default:
            for (std::size_t i = 0; i < length % 40; ++i) {
                row.push_back(static_cast<std::uint8_t>(seed >> (i % 24)));
            }
        }
    }
    const auto length = static_cast<std::uint32_t>(row.size());
    std::uint32_t expectedSize = 0;
    xlRLESize(row.data(), length, &expectedSize);

    Bytes reference;
    // With its count byte a literal can take 128 bytes, so a buffer of 4 has to be emptied in the
    // middle of a run. The first pass is unpacked and checked against the row; the later ones need
    // only match its bytes.
    for (std::uint32_t bufferSize : {8192u, 4u, 129u}) {
        TestOutputStream stream(bufferSize);
        std::uint32_t size = 0;
        xlWriteRLE(stream.context, 0, row.data(), length, &size);
        const Bytes packed = stream.bytes();
        EXPECT_EQ(size, expectedSize) << bufferSize;
        EXPECT_EQ(packed.size(), expectedSize) << bufferSize;
        if (reference.empty()) {
            reference = packed;
            // The outer modulo turns 4 into 0 for a length that is already a multiple of four; a
            // length of 100005 gives 3.
            const std::size_t padding = (4 - length % 4) % 4;
            EXPECT_EQ(unpack(packed), concat(row, Bytes(padding, 0)));
        } else {
            EXPECT_EQ(packed, reference) << bufferSize;
        }
    }
}

TEST(XLRunLengthTest, MissingRowIsRecorded) {
    TestOutputStream stream;
    std::uint32_t size = 99;
    xlWriteRLE(stream.context, 0, nullptr, 4, &size);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(stream.context->errorCode, kOutputErrorBadArgument);
    // The size function takes no context to record an error in, so size 0 is all it can report.
    xlRLESize(nullptr, 4, &size);
    EXPECT_EQ(size, 0u);
    // A row of no bytes needs neither data nor a place for the size.
    xlWriteRLE(stream.context, 0, nullptr, 0, nullptr);
    EXPECT_TRUE(stream.bytes().empty());
}

} // namespace
