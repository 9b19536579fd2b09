// Stored forms of bitmap handles and bodies, sharing of bodies, and restores of bad input.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/MPersistentComposite.h"
#include "image/GBitmap.h"
#include "image/GRGBColor.h"
#include "image/HugeMemory.h"
#include "platform/kit/KitStreamKind.h"
#include "tests/image/ImageTestSupport.h"
#include "tests/support/HexBytes.h"

namespace {

// The 1-bit body 10 x 2, alignment 2, owned bits C0 40 FF C0, no palette; serials cleared.
GBitmap smallMono() {
    std::uint8_t* bits = allocateBitmapMemory(4);
    const std::uint8_t data[] = {0xC0, 0x40, 0xFF, 0xC0};
    std::memcpy(bits, data, 4);
    GBitmap bitmap(1, bits, 4, 2, GBox{0, 0, 10, 2}, 1, 1, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0,
                   0);
    bitmap.setSerialNumber(0);
    const_cast<GBitmapImp*>(bitmap.imp())->setSerialNumber(0);
    return bitmap;
}

const char* const kSmallMonoBytes =
    // magic, class 551, the handle's root part and version
    "88 88 00 00 27 02 | 01 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 |"
    // class 552, root part, version 2, ownsBits, byteSize, bounds
    "28 02 | 01 00 00 00 00 00 00 00 00 00 00 00 02 00 00 00 | 01 00 | 04 00 00 00 |"
    "00 00 00 00 0A 00 02 00 |"
    // depth, planes, rgbOrder, compression, bottomUp, alignment, segment values
    "01 | 01 | 00 00 | 00 00 | 00 00 | 02 | 00 00 | 00 00 | 00 00 |"
    // cachedSize, cachedSizeValid, paddedRowBytes, rowBytes, masksGiven, three mask groups
    "00 00 00 00 | 00 00 | 02 00 | 02 00 | 00 00 |"
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 |"
    // nil palette, mirrored, the data
    "FF FF 00 00 | 00 00 | C0 40 FF C0";

class BitmapStore : public ImageClassesTest {};

TEST_F(BitmapStore, HandleWithBodyHasItsGoldenBytesAndSizes) {
    GBitmap bitmap = smallMono();
    const std::vector<std::uint8_t> bytes = storeOnFile(&bitmap);
    EXPECT_EQ(hexString(bytes), hexString(hexBytes(kSmallMonoBytes)));
    EXPECT_EQ(bytes.size(), 109u);
    EXPECT_EQ(bitmap.imp()->binaryStoreSize(), 85u);
    EXPECT_EQ(bitmap.binaryStoreSize(), 103u);
    EXPECT_EQ(bitmap.binaryStoreSize(), bytes.size() - 6); // magic and class id

    auto restored = restoreFromFile<GBitmap>(bytes);
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(restored->isEqual(&bitmap));
    EXPECT_NE(restored->bits(), bitmap.bits());
    EXPECT_EQ(restored->imp()->ownsBits(), 1);
    EXPECT_EQ(restored->imp()->refCount(), 1u);
}

TEST_F(BitmapStore, StoreSizesAreTheBytesWritten) {
    auto* palette = new GPaletteTable();
    palette->append(new GRGBColor(1, 2, 3, 4));
    std::uint8_t* bits = allocateBitmapMemory(6);
    GBitmap withPalette(1, bits, 6, 2, GBox{0, 0, 3, 2}, 8, 1, 1, 0, palette, 0, 0, 0, 0, 0, 0, 0,
                        0, 0);
    GBitmap withoutBits(0, nullptr, 9, 1, GBox{0, 0, 3, 3}, 8, 1, 0, 0, nullptr, 0, 0, 0, 0, 0, 0,
                        0, 0, 0);
    const GRGBColor color(9, 9, 9, 9);
    const GPaletteTable empty(KitPtrOrderedVector<GColor>{});
    const MPersistent* objects[] = {
        &withPalette, withPalette.imp(), withPalette.palette(), &withoutBits, &color, &empty};
    for (const MPersistent* object : objects) {
        SCOPED_TRACE(object->isA());
        // The magic and the class id come before the object's own bytes.
        EXPECT_EQ(storeOnFile(object).size(), 6 + object->binaryStoreSize());
    }
}

TEST_F(BitmapStore, EmptyHandleStoresTheNilObject) {
    GBitmap empty;
    empty.setSerialNumber(0);
    const std::vector<std::uint8_t> bytes = storeOnFile(&empty);
    EXPECT_EQ(bytes.size(), 26u);
    EXPECT_EQ(hexString({bytes.end() - 4, bytes.end()}), "FF FF 00 00");
    EXPECT_EQ(empty.binaryStoreSize(), 20u);
    auto restored = restoreFromFile<GBitmap>(bytes);
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(restored->isNull());
}

TEST_F(BitmapStore, EveryStreamKindReadsBackEqual) {
    auto* palette = new GPaletteTable();
    palette->append(new GRGBColor(10, 20, 30, 255));
    std::uint8_t* bits = allocateBitmapMemory(6);
    std::memset(bits, 0x5A, 6);
    GBitmap bitmap(1, bits, 6, 2, GBox{0, 0, 3, 2}, 8, 1, 1, 0, palette, 1, 1, 0, 0, 0, 0, 0, 0, 0);
    for (short kind : {kKitPortableStream, kKitBinaryStream, kKitEndianTaggedStream}) {
        SCOPED_TRACE(kind);
        bool failed = true;
        auto restored = restoreFromStream<GBitmap>(kind, storeOnStream(kind, &bitmap), &failed);
        EXPECT_FALSE(failed);
        ASSERT_NE(restored, nullptr);
        EXPECT_TRUE(restored->isEqual(&bitmap));
        ASSERT_NE(restored->palette(), nullptr);
        EXPECT_EQ(restored->palette()->entries(), 3);
    }
}

// A body without bits stores byteSize zero bytes, so the stored form stays whole.
TEST_F(BitmapStore, BodyWithoutBitsStoresZeros) {
    GBitmap bitmap(0, nullptr, 4, 2, GBox{0, 0, 10, 2}, 1, 1, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0,
                   0);
    const std::vector<std::uint8_t> bytes = storeOnFile(&bitmap);
    EXPECT_EQ(bytes.size(), 6u + bitmap.binaryStoreSize());
    auto restored = restoreFromFile<GBitmap>(bytes);
    ASSERT_NE(restored, nullptr);
    ASSERT_NE(restored->bits(), nullptr);
    EXPECT_EQ(hexString({restored->bits(), restored->bits() + 4}), "00 00 00 00");
}

TEST_F(BitmapStore, OtherVersionsLeaveTheObjectAsItWas) {
    std::vector<std::uint8_t> bytes = hexBytes(kSmallMonoBytes);
    bytes[6 + 12] = 2; // the handle's version
    auto handle = restoreFromFile<GBitmap>(bytes);
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(handle->isNull());

    bytes = hexBytes(kSmallMonoBytes);
    bytes[24 + 12] = 1; // the body's version
    bool failed = true;
    handle = restoreFromFile<GBitmap>(bytes, &failed);
    ASSERT_NE(handle, nullptr);
    ASSERT_FALSE(handle->isNull());
    EXPECT_EQ(handle->imp()->bitsPerPixel(), 0); // the defaults of a new body
    EXPECT_EQ(handle->bits(), nullptr);
}

// Offsets of fields in kSmallMonoBytes.
constexpr std::size_t kByteSize = 24 + 18;
constexpr std::size_t kRight = 24 + 26;
constexpr std::size_t kDepth = 24 + 30;
constexpr std::size_t kPlanes = 24 + 31;
constexpr std::size_t kCompression = 24 + 34;
constexpr std::size_t kAlignment = 24 + 38;
constexpr std::size_t kPadded = 24 + 51;
constexpr std::size_t kRowBytes = 24 + 53;

TEST_F(BitmapStore, UnsoundBodiesReadBackAsNull) {
    const struct {
        const char* what;
        std::size_t offset;
        std::uint8_t value;
    } cases[] = {
        {"depth 2", kDepth, 2},
        {"depth 0", kDepth, 0},
        {"two planes", kPlanes, 2},
        {"alignment 0", kAlignment, 0},
        {"compressed", kCompression, 1},
        {"row bytes", kRowBytes, 3},
        {"padded row bytes", kPadded, 4},
        {"bounds", kRight, 20},
        {"byte size past the data", kByteSize, 5},
        {"huge byte size", kByteSize + 3, 0x7F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = hexBytes(kSmallMonoBytes);
        bytes[c.offset] = c.value;
        bool failed = false;
        EXPECT_EQ(restoreFromFile<GBitmap>(bytes, &failed), nullptr);
        EXPECT_TRUE(failed);
    }
}

TEST_F(BitmapStore, EveryCutOfTheStreamReadsBackAsNull) {
    const std::vector<std::uint8_t> bytes = hexBytes(kSmallMonoBytes);
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_EQ(restoreFromFile<GBitmap>({bytes.begin(), bytes.begin() + length}), nullptr);
    }
}

TEST_F(BitmapStore, ZeroByteSizeRestoresWithoutBits) {
    GBitmap bitmap(1, nullptr, 0, 1, GBox{0, 0, 0, 0}, 8, 1, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0,
                   0);
    auto restored = restoreFromFile<GBitmap>(storeOnFile(&bitmap));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->bits(), nullptr);
    EXPECT_EQ(restored->byteSize(), 0u);
}

TEST_F(BitmapStore, HandlesSharingABodyStoreItOnceAndShareItAgain) {
    GBitmap first = smallMono();
    MPersistentComposite pair;
    pair.insert(new GBitmap(first));
    pair.insert(new GBitmap(first));
    const std::vector<std::uint8_t> bytes = storeOnFile(&pair);
    // The second handle refers back to the body (index 3: composite, handle, body).
    EXPECT_NE(hexString(bytes).find("FF FF 03 00"), std::string::npos);

    auto restored = restoreFromFile<MPersistentComposite>(bytes);
    ASSERT_NE(restored, nullptr);
    ASSERT_EQ(restored->entries(), 2);
    auto iterator = restored->createIterator();
    std::vector<const GBitmap*> handles;
    while (iterator->advance()) {
        handles.push_back(dynamic_cast<const GBitmap*>(iterator->current()));
    }
    ASSERT_EQ(handles.size(), 2u);
    EXPECT_EQ(handles[0]->imp(), handles[1]->imp());
    EXPECT_EQ(handles[0]->imp()->refCount(), 2u);
    // Destroying the composite frees the body once (checked under the sanitizers).
}

TEST_F(BitmapStore, PaletteMembersMustBeNewColours) {
    GPaletteTable palette;
    palette.setSerialNumber(0);
    std::vector<std::uint8_t> bytes = storeOnFile(&palette);
    ASSERT_NE(restoreFromFile<GPaletteTable>(bytes), nullptr);
    // The second colour replaced by a reference back to the first (index 2).
    const std::size_t second = 4 + 2 + 18 + 2 + 24;
    std::vector<std::uint8_t> shared(bytes.begin(), bytes.begin() + second);
    for (std::uint8_t b : hexBytes("FF FF 02 00")) {
        shared.push_back(b);
    }
    bool failed = false;
    EXPECT_EQ(restoreFromFile<GPaletteTable>(shared, &failed), nullptr);
    EXPECT_TRUE(failed);
    // A count beyond the data.
    bytes[4 + 2 + 16] = 3;
    EXPECT_EQ(restoreFromFile<GPaletteTable>(bytes), nullptr);
}

// Handles count their body with a count of its own, composites hold members through counted
// pointers, a body owns its palette and a palette its colours: a stream that names one of these
// objects again for a holder of another kind is refused, whichever comes first.
TEST_F(BitmapStore, ObjectsHeldOneWayAreNotSharedWithHoldersOfAnother) {
    const std::string mono = kSmallMonoBytes;
    const std::string handle =
        mono.substr(mono.find("27 02"), mono.find("28 02") - mono.find("27 02"));
    const std::string body = mono.substr(mono.find("28 02"));
    // A composite of two members, serials cleared.
    const std::string pair =
        "88 88 00 00 F0 02 01 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 02 00 ";
    const struct {
        const char* what;
        std::string bytes;
        bool shared;
    } cases[] = {
        {"the handle again", pair + handle + body + "FF FF 02 00", true},
        {"a handle's body as a member", pair + handle + body + "FF FF 03 00", false},
        {"a member as a handle's body", pair + body + handle + "FF FF 02 00", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool failed = !c.shared;
        auto restored = restoreFromFile<MPersistentComposite>(hexBytes(c.bytes), &failed);
        EXPECT_EQ(restored != nullptr, c.shared);
        EXPECT_EQ(failed, !c.shared);
    }

    // A handle whose body holds a palette of three colours; then a second member naming the
    // handle (index 2), the palette (index 4) or its first colour (index 5).
    auto* palette = new GPaletteTable();
    palette->append(new GRGBColor(1, 2, 3, 4));
    GBitmap withPalette(1, allocateBitmapMemory(6), 6, 2, GBox{0, 0, 3, 2}, 8, 1, 1, 0, palette, 0,
                        0, 0, 0, 0, 0, 0, 0, 0);
    MPersistentComposite one;
    one.insert(new GBitmap(withPalette));
    std::vector<std::uint8_t> stored = storeOnFile(&one);
    stored[22] = 2; // the member count
    for (const char* reference : {"FF FF 02 00", "FF FF 04 00", "FF FF 05 00"}) {
        SCOPED_TRACE(reference);
        const bool shared = reference == std::string("FF FF 02 00"); // the handle again
        std::vector<std::uint8_t> bytes = stored;
        for (std::uint8_t b : hexBytes(reference)) {
            bytes.push_back(b);
        }
        bool failed = !shared;
        EXPECT_EQ(restoreFromFile<MPersistentComposite>(bytes, &failed) != nullptr, shared);
        EXPECT_EQ(failed, !shared);
    }
}

} // namespace
