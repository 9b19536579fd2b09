/*
 * Pins the exact bytes of the PCL XL encoder. A table of calls gives the expected output for the
 * value, array, embedded and raw writers; further tests walk the operator and attribute tables,
 * the stream header line and the length limits. Successful output mostly goes through written(),
 * which runs a call on a fresh stream and also checks that no error was recorded. Refusals use a
 * stream directly, since there the error code, the error count and the absence of output are what
 * matter.
 */
#include "pclxl/XLEncode.h"
#include "tests/language/RecordingStreamClient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Besides returning the bytes, this checks that the running total of the stream agrees with what
// was delivered, so each golden case covers the counter too.
Bytes written(const std::function<void(OutputStreamContext*)>& write) {
    TestOutputStream stream;
    write(stream.context);
    EXPECT_EQ(stream.context->errorCode, kOutputNoError);
    const Bytes bytes = stream.bytes();
    EXPECT_EQ(stream.context->total, bytes.size());
    return bytes;
}

// One row of the golden table: a label for the failure message, the call to run, and the complete
// output expected from it.
struct GoldenCase {
    const char* call;
    std::function<void(OutputStreamContext*)> write;
    Bytes bytes;
};

// All four bytes differ, so a swapped byte order or swapped elements would show. At namespace
// scope the lambdas can use it without a capture.
const std::uint16_t kWords[] = {0x0102, 0x0304};

TEST(XLEncodeTest, GoldenBytes) {
    const std::uint8_t abc[] = {0x41, 0x42, 0x43};
    const std::uint32_t longs[] = {0x01020304};
    const std::int16_t shorts[] = {-1, 2};
    const std::int32_t signedLongs[] = {-2};
    const float reals[] = {1.0f, -2.0f};
    // The high byte 0x12 of the first element must be dropped: the narrowing writers send 0x41 and
    // 0x42.
    const std::uint16_t from16[] = {0x1241, 0x0042};
    // Array writers send the array tag, then the element count as a tagged 16-bit value (0xC1),
    // then the elements. Embedded writers send 0xFA and a 32-bit length in bytes, so two 16-bit
    // words give 4. In the BE variants only the data is turned round; that length stays low byte
    // first.
    const GoldenCase cases[] = {
        {"xlDataLength32 5", [](auto c) { xlDataLength32(c, 5); },
         {0xFA, 0x05, 0x00, 0x00, 0x00}},
        {"xlUByte takes the low byte", [](auto c) { xlUByte(c, 0x1CC); }, {0xC0, 0xCC}},
        {"xlUInt32", [](auto c) { xlUInt32(c, 0x01020304); }, {0xC2, 0x04, 0x03, 0x02, 0x01}},
        {"xlSInt16", [](auto c) { xlSInt16(c, -2); }, {0xC3, 0xFE, 0xFF}},
        {"xlSInt32", [](auto c) { xlSInt32(c, -2); }, {0xC4, 0xFE, 0xFF, 0xFF, 0xFF}},
        {"xlReal32 infinity",
         [](auto c) { xlReal32(c, std::numeric_limits<float>::infinity()); },
         {0xC5, 0x00, 0x00, 0x80, 0x7F}},
        {"xlReal32 NaN bits as they are",
         [](auto c) { xlReal32(c, std::bit_cast<float>(0x7FC00001u)); },
         {0xC5, 0x01, 0x00, 0xC0, 0x7F}},
        {"xlUByteXY", [](auto c) { xlUByteXY(c, 0x101, 2); }, {0xD0, 0x01, 0x02}},
        {"xlUInt16XY", [](auto c) { xlUInt16XY(c, 600, 600); },
         {0xD1, 0x58, 0x02, 0x58, 0x02}},
        {"xlUInt32XY full width", [](auto c) { xlUInt32XY(c, 1, 2); },
         {0xD2, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00}},
        {"xlReal32XY", [](auto c) { xlReal32XY(c, 1.0f, -2.0f); },
         {0xD5, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0}},
        {"xlUByteBox", [](auto c) { xlUByteBox(c, 1, 2, 3, 4); }, {0xE0, 1, 2, 3, 4}},
        {"xlUInt16Box", [](auto c) { xlUInt16Box(c, 1, 2, 3, 0x400); },
         {0xE1, 1, 0, 2, 0, 3, 0, 0x00, 0x04}},
        {"xlUInt32Box", [](auto c) { xlUInt32Box(c, 1, 2, 3, 4); },
         {0xE2, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}},
        {"xlSInt16Box", [](auto c) { xlSInt16Box(c, -1, 0, 1, 2); },
         {0xE3, 0xFF, 0xFF, 0, 0, 1, 0, 2, 0}},
        {"xlSInt32Box", [](auto c) { xlSInt32Box(c, -1, 0, 1, 2); },
         {0xE4, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}},
        {"xlReal32Box", [](auto c) { xlReal32Box(c, 0.0f, 1.0f, 0.0f, 0.0f); },
         {0xE5, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"xlUByteArrayFrom16", [&](auto c) { xlUByteArrayFrom16(c, from16, 2); },
         {0xC8, 0xC1, 0x02, 0x00, 0x41, 0x42}},
        {"xlUInt16Array", [](auto c) { xlUInt16Array(c, kWords, 2); },
         {0xC9, 0xC1, 0x02, 0x00, 0x02, 0x01, 0x04, 0x03}},
        {"xlUInt32Array", [&](auto c) { xlUInt32Array(c, longs, 1); },
         {0xCA, 0xC1, 0x01, 0x00, 0x04, 0x03, 0x02, 0x01}},
        {"xlSInt16Array", [&](auto c) { xlSInt16Array(c, shorts, 2); },
         {0xCB, 0xC1, 0x02, 0x00, 0xFF, 0xFF, 0x02, 0x00}},
        {"xlSInt32Array", [&](auto c) { xlSInt32Array(c, signedLongs, 1); },
         {0xCC, 0xC1, 0x01, 0x00, 0xFE, 0xFF, 0xFF, 0xFF}},
        {"xlReal32Array", [&](auto c) { xlReal32Array(c, reals, 1); },
         {0xCD, 0xC1, 0x01, 0x00, 0x00, 0x00, 0x80, 0x3F}},
        {"xlEmbeddedBytes", [&](auto c) { xlEmbeddedBytes(c, abc, 3); },
         {0xFA, 0x03, 0x00, 0x00, 0x00, 0x41, 0x42, 0x43}},
        {"xlEmbeddedUInt16", [](auto c) { xlEmbeddedUInt16(c, kWords, 2); },
         {0xFA, 0x04, 0x00, 0x00, 0x00, 0x02, 0x01, 0x04, 0x03}},
        {"xlEmbeddedUInt16BE", [](auto c) { xlEmbeddedUInt16BE(c, kWords, 2); },
         {0xFA, 0x04, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04}},
        {"xlEmbeddedUInt32", [&](auto c) { xlEmbeddedUInt32(c, longs, 1); },
         {0xFA, 0x04, 0x00, 0x00, 0x00, 0x04, 0x03, 0x02, 0x01}},
        {"xlEmbeddedUInt32BE", [&](auto c) { xlEmbeddedUInt32BE(c, longs, 1); },
         {0xFA, 0x04, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04}},
        {"xlEmbeddedReal32", [&](auto c) { xlEmbeddedReal32(c, reals + 1, 1); },
         {0xFA, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0}},
        {"xlEmbeddedReal32BE", [&](auto c) { xlEmbeddedReal32BE(c, reals + 1, 1); },
         {0xFA, 0x04, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00}},
        {"xlRawUInt16 and BE", [](auto c) { xlRawUInt16(c, 0x0102); xlRawUInt16BE(c, 0x0102); },
         {0x02, 0x01, 0x01, 0x02}},
        {"xlRawUInt32 and BE",
         [](auto c) { xlRawUInt32(c, 0x01020304); xlRawUInt32BE(c, 0x01020304); },
         {0x04, 0x03, 0x02, 0x01, 0x01, 0x02, 0x03, 0x04}},
        {"xlRawReal32 and BE", [](auto c) { xlRawReal32(c, 1.0f); xlRawReal32BE(c, 1.0f); },
         {0x00, 0x00, 0x80, 0x3F, 0x3F, 0x80, 0x00, 0x00}},
        {"xlRawBytesFrom16", [&](auto c) { xlRawBytesFrom16(c, from16, 2); }, {0x41, 0x42}},
        {"xlRawUInt16Array and BE",
         [](auto c) { xlRawUInt16Array(c, kWords, 2); xlRawUInt16ArrayBE(c, kWords, 2); },
         {0x02, 0x01, 0x04, 0x03, 0x01, 0x02, 0x03, 0x04}},
        {"xlRawUInt32Array and BE",
         [&](auto c) { xlRawUInt32Array(c, longs, 1); xlRawUInt32ArrayBE(c, longs, 1); },
         {0x04, 0x03, 0x02, 0x01, 0x01, 0x02, 0x03, 0x04}},
        {"xlRawReal32Array and BE",
         [&](auto c) { xlRawReal32Array(c, reals, 2); xlRawReal32ArrayBE(c, reals, 1); },
         {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0, 0x3F, 0x80, 0x00, 0x00}},
    };
    for (const GoldenCase& c : cases) {
        EXPECT_EQ(written(c.write), c.bytes) << c.call;
    }
}

TEST(XLEncodeTest, OperatorTableAllowsExactlyThe93PublishedOperators) {
    std::set<int> refused;
    // The range 0x41 to 0xBF has 127 codes. The gaps are these 10 single codes, the run of 10 from
    // 0x87 to 0x90, and runs of 4, 5 and 5, which makes 34 and leaves 93.
    for (int op : {0x45, 0x4D, 0x4E, 0x57, 0x59, 0x5A, 0x83, 0x9A, 0x9C, 0xB7}) {
        refused.insert(op);
    }
    for (int op = 0x87; op <= 0x90; ++op) {
        refused.insert(op);
    }
    for (auto [first, last] : {std::pair{0xA4, 0xA7}, {0xAB, 0xAF}, {0xBA, 0xBE}}) {
        for (int op = first; op <= last; ++op) {
            refused.insert(op);
        }
    }
    int allowed = 0;
    // Going past 0xFF catches a lookup that cuts the code to its low byte: 0x141 must be refused
    // although 0x41 is allowed.
    for (int op = 0; op <= 0x1FF; ++op) {
        const bool expected = op >= 0x41 && op <= 0xBF && refused.count(op) == 0;
        // Each code needs its own stream, because a recorded error would turn the writes of later
        // valid codes into no-ops.
        TestOutputStream stream;
        xlOperator(stream.context, static_cast<std::uint16_t>(op));
        if (expected) {
            ++allowed;
            EXPECT_EQ(stream.context->errorCode, kOutputNoError) << op;
            EXPECT_EQ(stream.bytes(), Bytes{static_cast<std::uint8_t>(op)}) << op;
        } else {
            EXPECT_EQ(stream.context->errorCode, kOutputErrorOperatorUndefined) << op;
            EXPECT_EQ(stream.context->errorCount, 1u) << op;
            EXPECT_TRUE(stream.bytes().empty()) << op;
        }
    }
    EXPECT_EQ(allowed, 93);
}

TEST(XLEncodeTest, AttributeTableAllowsExactlyThe134PublishedIdentifiers) {
    // Both ends of each pair are included, and a single identifier is given as a pair of equal
    // ends. The sizes are 45, 8, 20, 9, 9, 1, 2, 1, 6, 1, 29 and 3, together 134.
    const std::pair<int, int> ranges[] = {{0x01, 0x2D}, {0x2F, 0x36}, {0x41, 0x54}, {0x61, 0x69},
                                          {0x6B, 0x73}, {0x78, 0x78}, {0x81, 0x82}, {0x86, 0x86},
                                          {0x88, 0x8D}, {0x8F, 0x8F}, {0x91, 0xAD}, {0xAF, 0xB1}};
    int allowed = 0;
    for (int id = 0; id <= 0x1FF; ++id) {
        bool expected = false;
        for (auto [first, last] : ranges) {
            expected = expected || (id >= first && id <= last);
        }
        TestOutputStream stream;
        xlAttribute(stream.context, static_cast<std::uint16_t>(id));
        if (expected) {
            ++allowed;
            // An accepted attribute is written as the tag 0xF8 followed by the identifier in one
            // byte.
            EXPECT_EQ(stream.bytes(), (Bytes{0xF8, static_cast<std::uint8_t>(id)})) << id;
        } else {
            EXPECT_EQ(stream.context->errorCode, kOutputErrorAttributeUndefined) << id;
            EXPECT_TRUE(stream.bytes().empty()) << id;
        }
    }
    EXPECT_EQ(allowed, 134);
    TestOutputStream stream;
    // The largest value the 16-bit parameter can hold must be refused as well, far beyond the end
    // of the table.
    xlAttribute(stream.context, 0xFFFF);
    EXPECT_EQ(stream.context->errorCode, kOutputErrorAttributeUndefined);
}

TEST(XLEncodeTest, StreamHeaderLine) {
    const Bytes expected = {0x29, 0x20, 0x51, 0x58, 0x2D, 0x50, 0x43, 0x4C, 0x20, 0x58,
                            0x4C, 0x3B, 0x32, 0x3B, 0x30, 0x3B, 0x43, 0x6F, 0x6D, 0x6D,
                            0x65, 0x6E, 0x74, 0x20, 0x61, 0x62, 0x63, 0x0A};
    // The comment follows the fixed text directly, so the blank in front of "abc" has to come from
    // the caller.
    EXPECT_EQ(written([](auto c) { xlStreamHeader(c, 2, 0, " abc", 4); }), expected);

    const std::string empty = ") QX-PCL XL;3;10;Comment\n";
    // A null comment is accepted with length 0, and the line still ends with its newline. The 10
    // shows that a version number may take two digits.
    EXPECT_EQ(written([](auto c) { xlStreamHeader(c, 3, 10, nullptr, 0); }),
              Bytes(empty.begin(), empty.end()));
}

TEST(XLEncodeTest, StreamHeaderCommentControlBytesBecomeBlanks) {
    const char comment[] = "a\nb\rc\x01\x1F~\x7F\xE9";
    // Each byte below 0x20 becomes one blank, so the two before the tilde give two blanks and the
    // length is kept. A newline let through would end the header line early. 0x7F and 0xE9 are not
    // replaced.
    const std::string line = std::string(") QX-PCL XL;2;1;Comment") + "a b c  ~\x7F\xE9\n";
    EXPECT_EQ(written([&](auto c) { xlStreamHeader(c, 2, 1, comment, sizeof comment - 1); }),
              Bytes(line.begin(), line.end()));

    // A comment longer than the staging and the stream buffer.
    const std::string longComment(20000, 'x');
    const Bytes bytes = written([&](auto c) {
        xlStreamHeader(c, 2, 0, longComment.data(), static_cast<std::uint32_t>(longComment.size()));
    });
    // The fixed part is 23 characters up to and including "Comment", plus the closing newline, so
    // a comment of 20000 must give 20024 bytes with none lost where buffers change.
    ASSERT_EQ(bytes.size(), 24 + longComment.size());
    EXPECT_EQ(bytes.back(), 0x0A);
    EXPECT_EQ(bytes[bytes.size() - 2], 'x');
}

TEST(XLEncodeTest, ArrayLengthsAreLimitedTo65535Elements) {
    const std::vector<std::uint16_t> values(65536, 7);
    // 65535 is the largest count the 16-bit length can carry. The output is 4 bytes of tags and
    // count followed by 131070 bytes of data.
    const Bytes full = written([&](auto c) { xlUInt16Array(c, values.data(), 65535); });
    ASSERT_EQ(full.size(), 4u + 2 * 65535);
    EXPECT_EQ(Bytes(full.begin(), full.begin() + 4), (Bytes{0xC9, 0xC1, 0xFF, 0xFF}));

    TestOutputStream stream;
    // A valid byte goes first, so that the final comparison can show that a refused array leaves
    // earlier output intact and adds no tag or count of its own.
    xlUByte(stream.context, 1);
    xlUInt16Array(stream.context, values.data(), 65536);
    EXPECT_EQ(stream.context->errorCode, kOutputErrorBadArgument);
    // The length check still runs with an error already recorded, which takes the count to 2. It
    // has to come before any element is read, as the vector holds far fewer than the count claims.
    xlUByteArrayFrom16(stream.context, values.data(), 0xFFFFFFFFu);
    EXPECT_EQ(stream.context->errorCount, 2u);
    EXPECT_EQ(stream.bytes(), (Bytes{0xC0, 0x01}));
}

TEST(XLEncodeTest, EmbeddedLengthsBeyond32BitsAreRefused) {
    TestOutputStream stream;
    const std::uint32_t value = 1;
    // 0x40000000 elements of 4 bytes make 2^32 bytes, which would wrap to 0 in the 32-bit length.
    // The refusal must come before the tag is written and before the data is read, since there is
    // just one element behind the pointer.
    xlEmbeddedUInt32(stream.context, &value, 0x40000000u);
    EXPECT_EQ(stream.context->errorCode, kOutputErrorBadArgument);
    EXPECT_TRUE(stream.bytes().empty());
}

} // namespace
