// The margin pool: entries, its bound of 1023, copies, and its stored form with the counts
// that cannot be held.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/SettingIds.h"
#include "media/GMarginPool.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/HexBytes.h"

namespace {
class GMarginPoolTest : public MediaRegistryTest {};

// Fills an entry with consecutive numbers, so that a slot stored in the wrong place would be
// noticed.
GMarginEntry counting(std::uint32_t first) {
    GMarginEntry entry;
    for (std::uint32_t i = 0; i < entry.size(); ++i) {
        entry[i] = first + i;
    }
    return entry;
}

constexpr const char* kOneEntry =
    "88 88 00 00 F6 03 | 01 00 00 00 BF 03 00 00 02 00 00 00 | 01 00 00 00 | 01 00 |"
    "01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05 00 00 00 06 00 00 00 07 00 00 00 "
    "08 00 00 00 09 00 00 00 0A 00 00 00 0B 00 00 00 0C 00 00 00 0D 00 00 00 0E 00 00 00 "
    "0F 00 00 00 10 00 00 00";
} // namespace

TEST_F(GMarginPoolTest, EntriesAreCopiedAndBounded) {
    GMarginPool pool;
    EXPECT_EQ(pool.objectId(), kMarginPoolId);
    EXPECT_EQ(pool.entry(0), nullptr);
    EXPECT_EQ(pool.addEntry(nullptr), -1);
    GMarginEntry entry = counting(1);
    EXPECT_EQ(pool.addEntry(&entry), 0);
    // Changing the caller's entry after adding it must leave the first pool entry at 1, since the
    // pool keeps its own copy. Adding it again makes a second entry, with 99 in front.
    entry[0] = 99;
    EXPECT_EQ(pool.addEntry(&entry), 1);
    ASSERT_NE(pool.entry(0), nullptr);
    EXPECT_EQ((*pool.entry(0))[0], 1u);
    EXPECT_EQ((*pool.entry(1))[0], 99u);
    EXPECT_EQ(pool.entry(2), nullptr);

    GMarginPool copy(pool);
    // Growing the copy to 3 entries leaves the source at 2.
    copy.addEntry(&entry);
    EXPECT_EQ(pool.entryCount(), 2);
    EXPECT_EQ(copy.entryCount(), 3);

    while (pool.entryCount() < GMarginPool::kMaxEntries) {
        // A refused entry would leave the count unchanged and the loop endless; the fatal
        // assertion ends the test instead.
        ASSERT_GE(pool.addEntry(&entry), 0);
    }
    // At the bound of 1023 a further entry is refused with -1, the same answer as for a null
    // entry, and the count does not move.
    EXPECT_EQ(pool.addEntry(&entry), -1);
    EXPECT_EQ(pool.entryCount(), 1023);
    EXPECT_TRUE(pool.isKindOf(1014) && pool.isKindOf(751));
    EXPECT_FALSE(pool.isKindOf(753)) << "not an attribute";
}

TEST_F(GMarginPoolTest, StoredForm) {
    GMarginPool pool;
    pool.setSerialNumber(2);
    GMarginEntry entry = counting(1);
    pool.addEntry(&entry);
    EXPECT_EQ(hexString(storeOnFile(&pool)), hexString(hexBytes(kOneEntry)));
    // 12 bytes come first, then 4 for the version and 2 for the count, then 64 for one entry of
    // sixteen four-byte values. The six bytes at the very front of the stored object are not
    // included.
    EXPECT_EQ(pool.binaryStoreSize(), 12u + 6 + 64);
    expectRoundTrips(pool, "one entry");
    expectRoundTrips(GMarginPool(), "empty");
    expectCutsFailCleanly(pool, "one entry");
}

TEST_F(GMarginPoolTest, OtherVersionsAndOverlongCountsLeaveThePoolEmpty) {
    // Offsets count from the start of the whole stored object: 6 + 12 = 18 is the version, and
    // four bytes later, at 22, is the count.
    for (std::size_t at : {std::size_t{18}, std::size_t{22}}) {
        std::vector<std::uint8_t> bytes = hexBytes(kOneEntry);
        if (at == 18) {
            bytes[at] = 2; // version 2
        } else {
            // Low byte first, 00 04 reads as 0x0400, or 1024, one above the bound. The pool is
            // still created but must stay empty instead of taking the entries that fit.
            bytes[at] = 0x00; // count 1024
            bytes[at + 1] = 0x04;
        }
        std::unique_ptr<MPersistent> back = restoreFromFile(bytes);
        auto* read = dynamic_cast<GMarginPool*>(back.get());
        ASSERT_NE(read, nullptr) << at;
        EXPECT_EQ(read->entryCount(), 0) << at;
        EXPECT_EQ(read->entry(0), nullptr) << at;
    }
}
