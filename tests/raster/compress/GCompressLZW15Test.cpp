/*
 * Checks the LZW coder with fixed streams, malformed streams, tight outputs, large and random
 * round trips, and failing allocations. Codes are packed with GBitStream, starting at 9 bits: 256
 * ends a stream, 257 widens the following codes by one bit, 258 clears the table and returns to 9
 * bits, and string entries start at 259. compressed and expanded run a new coder each time, while
 * codeStream builds streams code by code. Tests that reuse one coder also show that a run leaves
 * nothing behind for the next.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "platform/kit/KitFixedBufferStream.h"
#include "raster/compress/GBitStream.h"
#include "raster/compress/GCompressLZW15.h"
#include "tests/raster/compress/FailingArrayAllocation.h"
#include "tests/support/HexBytes.h"
#include "tests/support/SettingsLikeBytes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes compressed(const Bytes& data) {
    KitFixedBufferStream in(static_cast<const void*>(data.data()), data.size());
    std::ostringstream out;
    GCompressLZW15 lzw;
    EXPECT_TRUE(lzw.compress(in, out));
    const std::string text = out.str();
    return {text.begin(), text.end()};
}

// The expander's answer and what it wrote.
struct Expanded {
    // When this is false, bytes may still hold what was written before the error.
    bool ok;
    Bytes bytes;
};

Expanded expanded(const Bytes& stream) {
    KitFixedBufferStream in(static_cast<const void*>(stream.data()), stream.size());
    std::ostringstream out;
    GCompressLZW15 lzw;
    const bool ok = lzw.expand(in, out);
    const std::string text = out.str();
    return {ok, {text.begin(), text.end()}};
}

// Writes codes at the widths a hand-made stream asks for: 257 widens the following codes,
// 258 goes back to 9 bits.
Bytes codeStream(const std::vector<std::uint32_t>& codes) {
    std::ostringstream out;
    {
        // The inner block ends the bit stream before the text is taken, because its destructor
        // writes the padded last byte.
        GBitStream bits(static_cast<std::ostream&>(out));
        unsigned width = 9;
        for (std::uint32_t code : codes) {
            bits.writeBits(code, width);
            // The new width applies from the next code on. In {0x41, 257, 0x42} the first two
            // codes take 9 bits and the last takes 10.
            width = code == 257 ? width + 1 : code == 258 ? 9 : width;
        }
    }
    const std::string text = out.str();
    return {text.begin(), text.end()};
}

} // namespace

TEST(GCompressLZW15, GoldenStreams) {
    struct Case {
        const char* input;
        const char* stream;
    } cases[] = {
        {"", "80 40 00"},   // 256, 256
        {"41", "20 C0 00"}, // 041, 256
        // 041, 259 (the string about to be defined: 41 and its own first byte), 256
        {"41 41 41", "20 C0 E0 00"},
        // 041, 042, 259 (41 42), 041, 256
        {"41 42 41 42 41", "20 90 A0 64 18 00"},
    };
    for (const Case& c : cases) {
        const Bytes input = hexBytes(c.input);
        EXPECT_EQ(hexString(compressed(input)), c.stream) << "input " << c.input;
        const Expanded back = expanded(hexBytes(c.stream));
        EXPECT_TRUE(back.ok) << "stream " << c.stream;
        EXPECT_EQ(back.bytes, input) << "stream " << c.stream;
    }
}

TEST(GCompressLZW15, MalformedStreamsAreRefused) {
    struct Case {
        const char* what;
        Bytes stream;
    } cases[] = {
        {"cut before the end code", hexBytes("20 C0")},
        {"cut inside the first code", hexBytes("20")},
        {"nothing at all", {}},
        {"a first code of 511", hexBytes("FF 80")},
        {"a first code of 257", codeStream({257, 0x41, 256})},
        {"a first code of 258", codeStream({258, 0x41, 256})},
        {"a first code of 300 after a reset", codeStream({0x41, 258, 300, 256})},
        {"a width-up at 15 bits", codeStream({0x41, 257, 257, 257, 257, 257, 257, 257, 256})},
        {"a code above the next code", codeStream({0x41, 260, 256})},
        {"a code above the next code after a reset",
         codeStream({0x41, 0x42, 0x43, 258, 0x41, 261, 256})},
    };
    // The refused streams sit one step past a limit. With one code read, the next entry is 259:
    // 259 is allowed, as the string about to be defined, and 260 is not. A reset restarts that
    // count, so 261 is refused even though the older table had reached it. Six width-ups lead from
    // 9 bits to 15, and a seventh is refused. The first code, also after a reset, has to be a
    // single byte or the end code.
    for (const Case& c : cases) {
        EXPECT_FALSE(expanded(c.stream).ok) << c.what;
    }
    // Their well-formed neighbours.
    EXPECT_TRUE(expanded(codeStream({0x41, 259, 256})).ok);
    EXPECT_TRUE(expanded(codeStream({0x41, 258, 0x42, 256})).ok);
    EXPECT_TRUE(expanded(codeStream({0x41, 257, 257, 257, 257, 257, 257, 0x42, 256})).ok);
}

TEST(GCompressLZW15, ANewEntryInAFullTableIsRefused) {
    // Without a reset every code after the first defines an entry; 35023 - 259 of them fill
    // the table.
    std::vector<std::uint32_t> codes(1 + (GCompressLZW15::kTableSize - 259), 0x41);
    // The codes stay 9 bits wide although the table grows to its full size: the width follows code
    // 257, not the number of entries.
    codes.push_back(256);
    const Expanded full = expanded(codeStream(codes));
    EXPECT_TRUE(full.ok);
    // Each code before the end code stands for one byte, which gives 1 + 34764 = 34765 bytes.
    EXPECT_EQ(full.bytes.size(), codes.size() - 1);

    // The end code gives way to one more 0x41, which would need an entry beyond the full table.
    codes.back() = 0x41;
    codes.push_back(256);
    EXPECT_FALSE(expanded(codeStream(codes)).ok);
}

TEST(GCompressLZW15, AnOutputErrorEndsWithFalse) {
    const Bytes input = settingsLikeBytes(2000, 3);
    const Bytes stream = compressed(input);

    // One byte short, so the failure comes at the very end of the output.
    std::vector<char> room(input.size() - 1);
    KitFixedBufferStream small(room.data(), room.size());
    KitFixedBufferStream in(static_cast<const void*>(stream.data()), stream.size());
    GCompressLZW15 lzw;
    EXPECT_FALSE(lzw.expand(in, small));
    EXPECT_TRUE(small.bad());

    std::vector<char> codes(stream.size() - 1);
    KitFixedBufferStream tooSmall(codes.data(), codes.size());
    KitFixedBufferStream source(static_cast<const void*>(input.data()), input.size());
    EXPECT_FALSE(lzw.compress(source, tooSmall));

    // Exactly enough room for both.
    std::vector<char> exact(stream.size());
    KitFixedBufferStream fits(exact.data(), exact.size());
    KitFixedBufferStream again(static_cast<const void*>(input.data()), input.size());
    // The same object has just failed twice, yet it produces the identical stream.
    EXPECT_TRUE(lzw.compress(again, fits));
    EXPECT_EQ(Bytes(exact.begin(), exact.end()), stream);
}

TEST(GCompressLZW15, WidthUpsAndResetsRoundTrip) {
    // Random bytes with a skew: strings stay short, so codes are many and the table fills.
    std::mt19937 random(20240601);
    Bytes input(300 * 1024);
    for (std::uint8_t& byte : input) {
        // About one byte in seven can take any value and the others stay below 40. The fixed seed
        // yields the same input on each run.
        byte = static_cast<std::uint8_t>(random() % 7 == 0 ? random() : random() % 40);
    }
    const Bytes stream = compressed(input);

    // Walk the codes: the width at which each special code appears.
    std::map<unsigned, int> widthUps; // width -> count
    std::multiset<unsigned> resetWidths;
    KitFixedBufferStream in(static_cast<const void*>(stream.data()), stream.size());
    GBitStream bits(static_cast<std::istream&>(in));
    unsigned width = 9;
    std::uint32_t code = 0;
    while (bits.readBits(code, width) && code != 256) {
        if (code == 257) {
            // Counts under the width at which the 257 itself was read, then widens for the next
            // code.
            ++widthUps[width++];
        } else if (code == 258) {
            resetWidths.insert(width);
            width = 9;
        }
    }
    // The loop also stops when the bits run out; this makes sure that it stopped at the end code.
    ASSERT_EQ(code, 256u);
    EXPECT_GE(resetWidths.size(), 3u);
    // Each reset must appear at 15 bits: the number found at 15 equals the number of all resets.
    EXPECT_EQ(resetWidths.count(15), resetWidths.size());
    for (unsigned w = 9; w <= 14; ++w) {
        // Once per table: after each reset and in the last, unfinished table if it grew that far.
        EXPECT_GE(widthUps[w], static_cast<int>(resetWidths.size())) << "width " << w;
        EXPECT_LE(widthUps[w], static_cast<int>(resetWidths.size()) + 1) << "width " << w;
    }
    // count looks without inserting, whereas the widthUps[w] lookups above would create an entry.
    EXPECT_EQ(widthUps.count(15), 0u);

    const Expanded back = expanded(stream);
    EXPECT_TRUE(back.ok);
    EXPECT_TRUE(back.bytes == input);
}

TEST(GCompressLZW15, RandomInputsRoundTrip) {
    std::mt19937 random(7);
    GCompressLZW15 lzw; // one object for every run: each run starts afresh
    for (int run = 0; run < 200; ++run) {
        // Runs 0 to 19 have exactly that many bytes, starting with an empty input; runs up to 189
        // stay below 3000 bytes and the last ten below 90000.
        const std::size_t length = run < 20 ? run : random() % (run < 190 ? 3000 : 90000);
        // With an alphabet of 1 the input is one repeated byte, which leads again and again to a
        // code for the string just being defined.
        const unsigned alphabet = std::vector<unsigned>{1, 2, 3, 16, 256}[random() % 5];
        Bytes input(length);
        for (std::uint8_t& byte : input) {
            byte = static_cast<std::uint8_t>(random() % alphabet);
        }
        KitFixedBufferStream source(static_cast<const void*>(input.data()), input.size());
        std::ostringstream codes;
        ASSERT_TRUE(lzw.compress(source, codes)) << "run " << run;
        const std::string stream = codes.str();
        std::istringstream in(stream);
        std::ostringstream out;
        ASSERT_TRUE(lzw.expand(in, out)) << "run " << run;
        // Comparing inside EXPECT_TRUE keeps a failure report to the short message instead of
        // printing both strings.
        EXPECT_TRUE(out.str() == std::string(input.begin(), input.end()))
            << "run " << run << ", " << length << " bytes of " << alphabet << " values";
    }
}

TEST(GCompressLZW15, AFailedPageAllocationFailsTheRunAndTheNextRunRecovers) {
    GCompressLZW15 lzw;
    const Bytes input = settingsLikeBytes(500, 5);
    const Bytes stream = compressed(input);
    // Lets the first, the 51st and the 137th nothrow array allocation of a run fail. The coder and
    // the reference stream are made before arming, so their allocations are not counted.
    for (int allowed : {0, 50, 136}) {
        KitFixedBufferStream source(static_cast<const void*>(input.data()), input.size());
        std::ostringstream codes;
        failNothrowArrayAllocationAfter(allowed);
        EXPECT_FALSE(lzw.compress(source, codes)) << allowed;
        // Nothing is written even when 136 allocations succeed first, so the pages are obtained
        // before the first code goes out.
        EXPECT_EQ(codes.str(), "");

        KitFixedBufferStream in(static_cast<const void*>(stream.data()), stream.size());
        std::ostringstream out;
        failNothrowArrayAllocationAfter(allowed);
        EXPECT_FALSE(lzw.expand(in, out)) << allowed;
        // Disarms the hook in case the run ended without using up its allowance, which would
        // otherwise strike a later allocation.
        failNothrowArrayAllocationAfter(-1);
    }
    KitFixedBufferStream in(static_cast<const void*>(stream.data()), stream.size());
    std::ostringstream out;
    EXPECT_TRUE(lzw.expand(in, out));
    EXPECT_EQ(out.str(), std::string(input.begin(), input.end()));

    // Without its page table or decode stack an object refuses every run.
    failNothrowArrayAllocationAfter(0);
    // Armed before construction, so the failure hits the constructor and the hook is off again by
    // the time expand refuses.
    GCompressLZW15 withoutTable;
    KitFixedBufferStream again(static_cast<const void*>(stream.data()), stream.size());
    EXPECT_FALSE(withoutTable.expand(again, out));
}
