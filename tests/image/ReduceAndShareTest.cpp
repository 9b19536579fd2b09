// Depth reduction, sharing of bodies between handles, and the pixel memory hook.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/GBitmap.h"
#include "image/GRGBColor.h"
#include "image/HugeMemory.h"
#include "tests/support/HexBytes.h"

namespace {

// A 24-bit bitmap (blue, green, red) of the given pixels' colours, owning its bits.
GBitmap colourImage(std::int16_t width, std::int16_t height,
                    std::uint32_t (*colorAt)(int x, int y)) {
    // Rows are packed without padding, which fits the alignment of 1 given to the bitmap below.
    const std::uint32_t size = 3u * width * height;
    // The bitmap takes these bits over, so they come from the library's own allocator and not from
    // new or a vector.
    std::uint8_t* bits = allocateBitmapMemory(size);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = colorAt(x, y);
            std::uint8_t* p = bits + 3 * (std::size_t(y) * width + x);
            // The colour is written 0xRRGGBB and its low byte goes first: 0x102030 is stored as 30
            // 20 10.
            p[0] = static_cast<std::uint8_t>(c);
            p[1] = static_cast<std::uint8_t>(c >> 8);
            p[2] = static_cast<std::uint8_t>(c >> 16);
        }
    }
    return GBitmap(1, bits, size, 1, GBox{0, 0, width, height}, 24, 1, 0, 0, nullptr, 0, 0, 0, 0, 0,
                   0, 0, 0, 0);
}

std::uint32_t twoColours(int x, int y) {
    return (x + y) % 3 == 0 ? 0x102030 : 0xFFFFFF;
}

std::uint32_t manyColours(int x, int y) {
    // Over 100 by 100 pixels this takes all values from 0 to 256, thus 257 colours, one more than
    // an 8-bit index can tell apart.
    return static_cast<std::uint32_t>(y * 100 + x) % 257;
}

TEST(ReduceColorDepth, TwoColoursBecomeOneBitInOrderOfAppearance) {
    GBitmap source = colourImage(100, 100, twoColours);
    GBitmap reduced = source.reduceColorDepth();
    ASSERT_FALSE(reduced.isNull());
    EXPECT_EQ(reduced.bitsPerPixel(), 1);
    EXPECT_EQ(reduced.bounds(), (GBox{0, 0, 100, 100}));
    EXPECT_EQ(reduced.scanlineAlignment(), 1);
    // The reduced rows are packed: 100 one-bit pixels take 13 bytes.
    EXPECT_EQ(reduced.byteSize(), 13u * 100);
    ASSERT_NE(reduced.palette(), nullptr);
    ASSERT_EQ(reduced.palette()->entries(), 2);
    // Entry 0 is the colour of pixel (0, 0), the first one met, and not the lowest or the most
    // frequent one.
    const GRGBColor first = reduced.palette()->at(0)->rgb();
    EXPECT_EQ((std::vector<int>{first.red(), first.green(), first.blue(), first.alpha()}),
              (std::vector<int>{0x10, 0x20, 0x30, 255}));
    const GRGBColor second = reduced.palette()->at(1)->rgb();
    EXPECT_EQ(second.red(), 0xFF);
    // Pixel (0, 0) is colour 0, (1, 0) and (2, 0) colour 1, (3, 0) colour 0 again.
    std::uint8_t row[13];
    reduced.readRow(row, 0, 8, 0, 0);
    EXPECT_EQ(row[0], 0x6D); // 0110 1101
}

TEST(ReduceColorDepth, ManyPixelsOrColoursGiveACopy) {
    GBitmap large = colourImage(200, 200, twoColours);
    GBitmap same = large.reduceColorDepth();
    // The copy is a second handle on the same body, so equal body pointers show that no pixels
    // were duplicated. These 40000 pixels are left alone although they have only two colours,
    // while 10000 are reduced above.
    EXPECT_EQ(same.imp(), large.imp());
    GBitmap colourful = colourImage(100, 100, manyColours);
    EXPECT_EQ(colourful.reduceColorDepth().imp(), colourful.imp());
}

TEST(ReduceColorDepth, ManyColoursBecomeEightBit) {
    GBitmap source = colourImage(10, 10, [](int x, int y) { return std::uint32_t(x * 10 + y); });
    GBitmap reduced = source.reduceColorDepth();
    EXPECT_EQ(reduced.bitsPerPixel(), 8);
    ASSERT_NE(reduced.palette(), nullptr);
    EXPECT_EQ(reduced.palette()->entries(), 100);
    EXPECT_EQ(reduced.imp()->rgbOrder(), 1);
    std::uint8_t row[10];
    reduced.readRow(row, 0, 10, 1, 0);
    // Indices are given row by row. Row 0 holds the colours 0, 10, 20 up to 90, so colour 1 at the
    // start of row 1 is the eleventh one met and gets index 10.
    EXPECT_EQ(row[0], 10); // row 0 held colours 0 .. 9
}

TEST(ReduceColorDepth, SmallDepthsAndPalettesAreKeptOrPacked) {
    std::uint8_t bits[4] = {0, 5, 0, 9};
    GBitmap mono(0, bits, 1, 1, GBox{0, 0, 8, 1}, 1, 1, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // One bit per pixel cannot get smaller, so the same body comes back.
    EXPECT_EQ(mono.reduceColorDepth().imp(), mono.imp());
    GBitmap noPalette(0, bits, 4, 1, GBox{0, 0, 4, 1}, 8, 1, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0,
                      0);
    // Without a palette the 8-bit values have no colours to carry over, and the body is shared
    // unchanged.
    EXPECT_EQ(noPalette.reduceColorDepth().imp(), noPalette.imp());
    GBitmap twoEntries(0, bits, 4, 1, GBox{0, 0, 4, 1}, 8, 1, 0, 0, new GPaletteTable(), 0, 0, 0, 0,
                       0, 0, 0, 0, 0);
    GBitmap packed = twoEntries.reduceColorDepth();
    EXPECT_EQ(packed.bitsPerPixel(), 1);
    // The indices 0, 5, 0, 9 become the bits 0101, as any index other than 0 counts as 1 here; the
    // rest of the byte is zero, which makes 50.
    EXPECT_EQ(hexString({packed.bits(), packed.bits() + packed.byteSize()}), "50");
    ASSERT_NE(packed.palette(), nullptr);
    // The packed bitmap has a palette object of its own with equal contents, so neither bitmap
    // depends on the other's lifetime.
    EXPECT_NE(packed.palette(), twoEntries.palette());
    EXPECT_TRUE(packed.palette()->isEqual(twoEntries.palette()));
}

TEST(Sharing, ACopyOutlivesItsOriginal) {
    // The original lives on the heap so that it can be destroyed while the copy is still in scope.
    auto* original = new GBitmap(colourImage(4, 4, twoColours));
    GBitmap copy(*original);
    EXPECT_EQ(copy.imp()->refCount(), 2u);
    delete original;
    EXPECT_EQ(copy.imp()->refCount(), 1u);
    std::uint8_t row[12];
    EXPECT_EQ(copy.readRow(row, 0, 4, 0, GBitmap::kReadBlueFirst), 12);
    EXPECT_EQ(row[2], 0x10);
}

TEST(Sharing, AssignmentReleasesTheOldBody) {
    GBitmap a = colourImage(2, 2, twoColours);
    GBitmap b = colourImage(3, 3, twoColours);
    const GBitmapImp* body = b.imp();
    a = b;
    EXPECT_EQ(a.imp(), body);
    EXPECT_EQ(body->refCount(), 2u);
    // Self-assignment must leave the count alone; b still uses the same body, so a lost reference
    // would free it too early.
    a = a;
    EXPECT_EQ(body->refCount(), 2u);
    // Assigning a bitmap without a body gives up the share of a, and b remains the only holder.
    a = GBitmap();
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(body->refCount(), 1u);
}

TEST(Sharing, BodyAssignmentKeepsTheCountOfItsHandles) {
    GBitmap a = colourImage(2, 2, twoColours);
    GBitmap b(a), c(a);
    GBitmap other = colourImage(5, 1, twoColours);
    // imp() hands out a const body, and the cast lets the test assign to the body itself instead
    // of to a handle.
    auto* body = const_cast<GBitmapImp*>(a.imp());
    *body = *other.imp();
    // The count tells how many handles point at this body, so it must not be copied with the
    // contents. Taking over the 1 of the other body would free this one while two handles still
    // use it.
    EXPECT_EQ(body->refCount(), 3u);
    EXPECT_EQ(b.bounds(), (GBox{0, 0, 5, 1}));
    // The pixels are duplicated, since two bodies sharing one block would each have to release it.
    EXPECT_NE(b.bits(), other.bits());
    EXPECT_TRUE(b.imp()->isEqual(other.imp()));
}

TEST(Sharing, DeepCopyOfABodyAndOwnBits) {
    std::vector<std::uint8_t> caller = hexBytes("01 02 03 04");
    GBitmap borrowed(0, caller.data(), 4, 1, GBox{0, 0, 4, 1}, 8, 1, 0, 0, new GPaletteTable(), 0,
                     0, 0, 0, 0, 0, 0, 0, 0);
    // Copying a body, unlike copying a handle, duplicates bits and palette, and the copy owns its
    // bits even where the source only borrowed them.
    GBitmapImp deep(*borrowed.imp());
    EXPECT_EQ(deep.ownsBits(), 1);
    EXPECT_NE(deep.bits(), caller.data());
    EXPECT_NE(deep.palette(), borrowed.palette());
    EXPECT_TRUE(deep.isEqual(borrowed.imp()));
    borrowed.ownBits();
    EXPECT_NE(borrowed.bits(), caller.data());
    // Overwriting the caller's buffer proves that ownBits() left no link to it.
    caller.assign(4, 0);
    EXPECT_EQ(hexString({borrowed.bits(), borrowed.bits() + 4}), "01 02 03 04");
    EXPECT_EQ(borrowed.dataSize(), 4u);
    EXPECT_EQ(borrowed.imp()->cachedSizeValid(), 1);
}

// A huge-memory pair that counts its calls and can be made to fail.
struct HugeRecorder {
    // The counters are static because the hook takes plain functions without a context argument,
    // so they outlive a test and SetUp has to reset them.
    static inline int allocations = 0;
    static inline int releases = 0;
    static inline bool fail = false;
    static void* allocate(std::uint32_t size) {
        // Refused requests are counted too.
        ++allocations;
        // The block is zeroed, which the check of its last byte relies on.
        return fail ? nullptr : std::calloc(1, size);
    }
    static void release(void* block) {
        ++releases;
        std::free(block);
    }
};

class HugeMemory : public ::testing::Test {
protected:
    void SetUp() override {
        HugeRecorder::allocations = HugeRecorder::releases = 0;
        HugeRecorder::fail = false;
        setHugeMemoryHook(&HugeRecorder::allocate, &HugeRecorder::release);
    }
    // The hook applies to the whole library, so it is removed again for the tests that follow.
    void TearDown() override { setHugeMemoryHook(nullptr, nullptr); }
};

TEST_F(HugeMemory, BlocksOf64KBGoThroughTheHook) {
    // One byte below the limit still goes to the ordinary allocator; the limit itself is the first
    // size for the hook.
    std::uint8_t* small = allocateBitmapMemory(kHugeBlockSize - 1);
    EXPECT_EQ(HugeRecorder::allocations, 0);
    std::uint8_t* large = allocateBitmapMemory(kHugeBlockSize);
    EXPECT_EQ(HugeRecorder::allocations, 1);
    EXPECT_EQ(large[kHugeBlockSize - 1], 0);
    freeBitmapMemory(small);
    freeBitmapMemory(large);
    EXPECT_EQ(HugeRecorder::releases, 1);
    // A block made before the hook is freed by the ordinary allocator.
    setHugeMemoryHook(nullptr, nullptr);
    std::uint8_t* before = allocateBitmapMemory(kHugeBlockSize);
    setHugeMemoryHook(&HugeRecorder::allocate, &HugeRecorder::release);
    freeBitmapMemory(before);
    // The size and the current hook do not suffice to choose the way of freeing: this block is
    // large and a hook is set, yet release is not called.
    EXPECT_EQ(HugeRecorder::releases, 1);
}

TEST_F(HugeMemory, FailedHugeAllocationLeavesNullBits) {
    HugeRecorder::fail = true;
    std::vector<std::uint8_t> caller(kHugeBlockSize, 7);
    GBitmap bitmap(0, caller.data(), kHugeBlockSize, 1, GBox{0, 0, 256, 256}, 8, 1, 0, 0, nullptr,
                   0, 0, 0, 0, 0, 0, 0, 0, 0);
    bitmap.ownBits();
    // When the copy fails the bitmap does not fall back to the borrowed bits, and reading it then
    // delivers zeros.
    EXPECT_EQ(bitmap.bits(), nullptr);
    std::uint8_t row[4] = {9, 9, 9, 9};
    bitmap.readRow(row, 0, 4, 0, 0);
    EXPECT_EQ(row[0], 0);
    // Run-length decoding into 257 rows of 256 bytes.
    std::vector<std::uint8_t> data = hexBytes("04 01 00 01");
    GBitmap decoded(0, data.data(), 4, 1, GBox{0, 0, 256, 256}, 8, 1, 0, 2, nullptr, 0, 0, 0, 0, 0,
                    0, 0, 0, 0);
    EXPECT_EQ(decoded.bits(), nullptr);
    // The format counts as uncompressed even though decoding found no memory.
    EXPECT_EQ(decoded.compression(), 0);
    HugeRecorder::fail = false;
    GBitmap decodedNow(0, data.data(), 4, 1, GBox{0, 0, 256, 256}, 8, 1, 0, 2, nullptr, 0, 0, 0, 0,
                       0, 0, 0, 0, 0);
    ASSERT_NE(decodedNow.bits(), nullptr);
    // The decoded block has one row more than the 256 of the image.
    EXPECT_EQ(decodedNow.byteSize(), 257u * 256);
    // The three requests are the failed ownBits(), the failed decoding and the one that succeeded.
    EXPECT_EQ(HugeRecorder::allocations, 3);
}

} // namespace
