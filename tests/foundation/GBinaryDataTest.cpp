// Byte blocks, persistent numbers and selection strings: identity on copy, equality, ordering
// and their stored forms, with malformed block lengths.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "foundation/GBinaryData.h"
#include "foundation/GPersistableLong.h"
#include "foundation/GPersistableULong.h"
#include "foundation/GSelectionString.h"
#include "platform/kit/KitStreamKind.h"
#include "tests/support/HexBytes.h"
#include "tests/support/PersistentRoundTrip.h"

namespace {
class GBinaryDataTest : public FoundationRegistryTest {};

// The array comes from new[], so whoever takes it over must free it with delete[]; the tests pass
// it to blocks whose owning flag is true.
std::uint8_t* ownedBytes(std::initializer_list<std::uint8_t> values) {
    auto* bytes = new std::uint8_t[values.size()];
    std::copy(values.begin(), values.end(), bytes);
    return bytes;
}
} // namespace

TEST_F(GBinaryDataTest, OwnershipCopyAndRelease) {
    std::uint8_t borrowed[3] = {1, 2, 3};
    {
        GBinaryData view(borrowed, 3, false, 7);
        EXPECT_FALSE(view.ownsData());
    }
    EXPECT_EQ(borrowed[2], 3) << "borrowed bytes are left alone";

    GBinaryData source(ownedBytes({1, 2, 3}), 3, true, 7);
    // A copy owns a fresh array and takes object id 0 and a new serial number. Equality includes
    // the object id, so the copy differs from its source despite equal bytes, yet equals a block
    // with id 0 over the same three values.
    GBinaryData copy(source);
    EXPECT_EQ(copy.objectId(), 0);
    EXPECT_NE(copy.serialNumber(), source.serialNumber());
    EXPECT_NE(copy.data(), source.data());
    EXPECT_TRUE(copy.ownsData());
    EXPECT_FALSE(copy.isEqualTo(source)) << "object id 0 against 7";
    GBinaryData other(borrowed, 3, false, 0);
    EXPECT_TRUE(copy.isEqualTo(other)) << "equal bytes at different addresses";

    // The pointer given up here is the stack array, so the unique_ptr must let go of it on the
    // next line; otherwise it would call delete[] on memory that new[] never returned.
    std::unique_ptr<std::uint8_t[]> released(other.release());
    EXPECT_EQ(released.release(), borrowed);
    EXPECT_EQ(other.length(), 0u);
    EXPECT_EQ(other.data(), nullptr);
    copy.clear();
    EXPECT_EQ(copy.length(), 0u);
}

TEST_F(GBinaryDataTest, StoredForm) {
    GBinaryData block(ownedBytes({0xAB, 0xCD}), 2, true, 1);
    // Serial numbers differ between objects and are zeroed to make the bytes predictable. The size
    // is 16 bytes for three root numbers and a version, 4 for the length, 2 for the owning flag
    // and 2 of data: 24.
    block.clearSerialNumbers();
    EXPECT_EQ(hexString(saveGutsOnFile(block)),
              "01 00 00 00 01 00 00 00 00 00 00 00 01 00 00 00 02 00 00 00 01 00 AB CD");
    EXPECT_EQ(block.binaryStoreSize(), 24u);

    GBinaryData empty;
    std::unique_ptr<MPersistent> back = restoreFromFile(storeOnFile(&empty));
    auto* restored = dynamic_cast<GBinaryData*>(back.get());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->data(), nullptr);
    EXPECT_EQ(restored->length(), 0u);

    std::uint8_t borrowed[1] = {9};
    GBinaryData view(borrowed, 1, false, 0);
    back = restoreFromFile(storeOnFile(&view));
    restored = dynamic_cast<GBinaryData*>(back.get());
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(restored->ownsData()) << "a block read back owns what it allocated";
}

TEST_F(GBinaryDataTest, LengthsThatNoBufferOrInputHoldsFailTheRead) {
    // Root part, version, then the length under test, owns 1 and two bytes.
    const char* cases[] = {
        "00 00 01 00", // 65536: more than a buffer holds
        "FF FF FF FF", // far beyond the input
        "03 00 00 00", // one byte more than there is
    };
    for (const char* length : cases) {
        std::string text = std::string("01 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 ") +
                           length + " 01 00 AB CD";
        KitBinaryFile file(hexBytes(text));
        // The block starts with one byte so that the checks below can tell that a failed read
        // drops the old contents.
        GBinaryData block(ownedBytes({1}), 1, true, 0);
        EXPECT_FALSE(block.restoreGuts(file)) << length;
        EXPECT_TRUE(file.failed()) << length;
        EXPECT_EQ(block.length(), 0u) << length;
        EXPECT_EQ(block.data(), nullptr) << length;
    }
    std::vector<std::uint8_t> stream = hexBytes(
        "3A 04 00 7B 01 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 00 00 01 00 01 00 AB 7D");
    bool failed = false;
    EXPECT_EQ(restoreFromStream(kKitBinaryStream, stream, &failed), nullptr);
    EXPECT_TRUE(failed);
}

TEST_F(GBinaryDataTest, PersistableNumbersCompareByValue) {
    // 4294967295 has all 32 bits set and would be -1 if read as signed, so ordering it above 1
    // needs an unsigned comparison.
    GPersistableULong big(4294967295u), one(1), alsoOne(1);
    one.setObjectId(5);
    EXPECT_EQ(big.compareTo(&one), 1);
    EXPECT_EQ(one.compareTo(&big), -1);
    EXPECT_EQ(one.compareTo(&alsoOne), 0);
    EXPECT_TRUE(one.isEqual(&alsoOne)) << "the kit's equality ignores the object id";
    EXPECT_FALSE(one.isEqualTo(alsoOne));

    GPersistableLong minusOne(-1), plusOne(1);
    EXPECT_EQ(minusOne.compareTo(&plusOne), -1) << "signed order";
    GPersistableULong unsignedOne(1);
    EXPECT_FALSE(plusOne.isEqual(&unsignedOne)) << "another class";

    GPersistableULong copy(big);
    EXPECT_EQ(copy.value(), big.value());
    EXPECT_NE(copy.serialNumber(), big.serialNumber());

    minusOne.clearSerialNumbers();
    // The portable form writes each number as decimal text on its own line: 1, 0, 0 for the root,
    // 1 for the version, then the value -1.
    std::vector<std::uint8_t> portable = storeOnStream(kKitPortableStream, &minusOne);
    EXPECT_EQ(std::string(portable.begin(), portable.end()), ":777\n\\[1\n0\n0\n1\n-1\n\\]");
}

TEST_F(GBinaryDataTest, SelectionStringCopiesLikeTheRootAndStoresTextThenValue) {
    GSelectionString choice("Legal", -2, 6);
    GSelectionString copy(choice);
    EXPECT_EQ(copy.serialNumber(), choice.serialNumber());
    EXPECT_EQ(copy.objectId(), 6);
    EXPECT_TRUE(copy.isEqualTo(choice));
    EXPECT_FALSE(GSelectionString("legal", -2, 6).isEqualTo(choice)) << "case counts";

    // Null text is stored as a 16-bit length of 0 with no characters, followed by the 16-bit value
    // 3: 16 + 2 + 2 = 20 bytes.
    GSelectionString empty(nullptr, 3, 0);
    empty.clearSerialNumbers();
    EXPECT_EQ(hexString(saveGutsOnFile(empty)),
              "01 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 00 00 03 00");
    EXPECT_EQ(empty.binaryStoreSize(), 20u);

    // A text length beyond the input.
    KitBinaryFile file(hexBytes("01 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 40 00 41 42"));
    // The length 0x40 asks for 64 characters where two are left. Unlike a binary block, the string
    // keeps its former text when the read fails.
    EXPECT_FALSE(choice.restoreGuts(file));
    EXPECT_EQ(choice.text(), "Legal");
}
