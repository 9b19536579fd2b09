// The guardian's table of shared records: handles that are indices, never addresses, found only
// for a live record of the class asked for, and slots used again once freed.
#include "ui/GSharedRecords.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Bumps a counter that the test owns, so the counter must outlive the record. Both tests declare
// it before the table, which is therefore destroyed first.
struct First : GSharedRecord {
    explicit First(int* deleted) : deleted_(deleted) {}
    ~First() override { ++*deleted_; }
    int* deleted_;
};
struct Second : GSharedRecord {};

TEST(SharedRecords, HandlesFindOnlyLiveRecordsOfTheirClass) {
    int deleted = 0;
    GSharedRecords records;
    EXPECT_EQ(records.find<First>(0), nullptr);
    EXPECT_EQ(records.find<First>(1), nullptr) << "an empty table";
    const std::uint32_t first = records.add(std::make_unique<First>(&deleted));
    const std::uint32_t second = records.add(std::make_unique<Second>());
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_NE(records.find<First>(first), nullptr);
    EXPECT_EQ(records.find<First>(second), nullptr) << "a record of another class";
    EXPECT_EQ(records.find<Second>(first), nullptr);
    // Made-up handles, small and huge, must give null. A handle is only a number to look up, so a
    // stale or invented one must not be followed.
    for (const std::uint32_t madeUp : {0x2222u, 0xFFFFFFFFu, 0x00010001u}) {
        EXPECT_EQ(records.find<First>(madeUp), nullptr) << madeUp;
    }
    EXPECT_EQ(records.size(), 2u);

    records.remove(first);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(records.find<First>(first), nullptr) << "freed";
    // Removing a freed handle again, or one never handed out, must do nothing: the counter stays
    // at 1 and the size falls from 2 to 1 just once.
    records.remove(first);
    records.remove(0x2222u);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(records.size(), 1u);
    EXPECT_EQ(records.add(std::make_unique<First>(&deleted)), first) << "the free slot again";
}

TEST(SharedRecords, TheTableDeletesWhatItStillHolds) {
    int deleted = 0;
    {
        // The inner scope ends the table's life before the counter is read.
        GSharedRecords records;
        records.add(std::make_unique<First>(&deleted));
        records.add(std::make_unique<First>(&deleted));
    }
    EXPECT_EQ(deleted, 2);
}

} // namespace
