/*
 * Checks the system calls whose answers can be replaced, namely version, flags, network probe,
 * clock and process end, along with the random numbers, global memory blocks and far references.
 * The replaceable ones follow one pattern: a setter or hook changes state shared by the process,
 * and the matching call then reports it. The far reference test needs no such state and works on a
 * table of its own.
 */
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/GlobalMemory.h"
#include "platform/win16/ProcessExit.h"
#include "platform/win16/SystemInfo.h"

#include "tests/support/PlatformTest.h"

#include <algorithm>
#include <cstddef>
#include <vector>

using namespace platform;

namespace {

using SystemServicesTest = PlatformTest;

TEST_F(SystemServicesTest, DefaultsDescribeWindows95) {
    const DWORD version = GetVersion();
    // The low word holds the Windows version with the major number in its low byte, so 3.95 reads
    // as 0x5F03.
    EXPECT_EQ(version & 0xFF, 3u);
    EXPECT_EQ((version >> 8) & 0xFF, 95u);
    EXPECT_EQ(version >> 24, 7u) << "DOS major in the high byte of the high word";
    EXPECT_EQ(GetWinFlags() & WF_WINNT, 0u);
    setVersion(0x0A03);
    setWinFlags(WF_WINNT);
    // The setter replaces the whole value, so the DOS half is now zero.
    EXPECT_EQ(GetVersion(), 0x0A03u);
    EXPECT_EQ(GetWinFlags(), WF_WINNT);
    // One call feeds two readers: the first number comes back from WNetGetCaps(2), the second from
    // userProductVersion().
    setWorkgroupProbe(0x8004, 0x0003000B);
    EXPECT_EQ(WNetGetCaps(2), std::optional<WORD>(0x8004));
    EXPECT_EQ(userProductVersion(), 0x0003000Bu);
}

TEST_F(SystemServicesTest, ClockCanBeFixedOrMissing) {
    EXPECT_TRUE(readClock().has_value());
    setClock([] { return ClockReading{100, 1999, 12, 31, 23, 30, 5, 5}; });
    EXPECT_EQ(readClock()->year, 1999);
    // 31 December 1999 was a Friday, which is day 5 when Sunday is 0.
    EXPECT_EQ(readClock()->weekday, 5);
    // A clock may have no reading to give, so callers must test the result before using it.
    setClock([] { return std::optional<ClockReading>(); });
    EXPECT_FALSE(readClock().has_value());
}

TEST_F(SystemServicesTest, RandomGeneratorRepeatsForASeed) {
    seedRandomNumbers(1);
    // These are the well-known first results of the Microsoft C runtime's rand for seed 1, so a
    // change of generator shows here.
    EXPECT_EQ(randomNumber(), 41);
    EXPECT_EQ(randomNumber(), 18467);
    EXPECT_EQ(randomNumber(), 6334);
    seedRandomNumbers(1);
    EXPECT_EQ(randomNumber(), 41);
}

TEST_F(SystemServicesTest, GlobalBlocksAreZeroedAndFoundByAddress) {
    // The size is well above 64 KB, so the block must be reachable in one piece through a single
    // pointer.
    const HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_ZEROINIT, 200000);
    ASSERT_NE(block, 0);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 200000),
              std::vector<unsigned char>(200000, 0));
    EXPECT_EQ(GlobalSize(block), 200000u);
    EXPECT_EQ(GlobalHandle(bytes), block);
    // Only the block's first address leads back to its handle, not one inside it.
    EXPECT_EQ(GlobalHandle(bytes + 1), 0);
    EXPECT_EQ(GlobalUnlock(block), FALSE16);
    // GlobalFree returns 0 on success and the handle itself on failure, which is why the second
    // call gives back block.
    EXPECT_EQ(GlobalFree(block), 0);
    EXPECT_EQ(GlobalFree(block), block);
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalHandle(bytes), 0);
    EXPECT_EQ(GlobalAlloc(GMEM_ZEROINIT, kMaxGlobalBlock + 1), 0);
}

// A zeroed block is zero even where the memory of a freed block, written before, comes back.
TEST_F(SystemServicesTest, ZeroedBlocksAfterFreedWrittenBlocks) {
    // Small and large blocks may be served differently by the allocator, so several sizes and
    // rounds raise the chance that freed memory comes back.
    for (const DWORD size : {DWORD{16}, DWORD{4000}, DWORD{200000}}) {
        for (int round = 0; round < 3; ++round) {
            const HGLOBAL written = GlobalAlloc(0, size);
            ASSERT_NE(written, 0);
            auto* bytes = static_cast<unsigned char*>(GlobalLock(written));
            // A non-zero fill makes leftovers visible to the count of zeros below.
            std::fill_n(bytes, size, 0xA5);
            GlobalUnlock(written);
            GlobalFree(written);
            const HGLOBAL zeroed = GlobalAlloc(GMEM_ZEROINIT, size);
            ASSERT_NE(zeroed, 0);
            const auto* fresh = static_cast<const unsigned char*>(GlobalLock(zeroed));
            EXPECT_EQ(std::count(fresh, fresh + size, 0), std::ptrdiff_t(size)) << size;
            GlobalUnlock(zeroed);
            GlobalFree(zeroed);
        }
    }
}

TEST_F(SystemServicesTest, EndProcessGoesThroughTheHook) {
    std::vector<UINT> codes;
    // With a hook set, endProcess returns to its caller, so the test can go on and inspect the
    // code.
    setEndProcessHook([&codes](UINT code) { codes.push_back(code); });
    endProcess(3);
    EXPECT_EQ(codes, std::vector<UINT>{3});
    // The statement runs in a child process, so removing the hook and really exiting there leaves
    // the test process running.
    EXPECT_EXIT(
        {
            setEndProcessHook({});
            endProcess(7);
        },
        ::testing::ExitedWithCode(7), "");
}

TEST(FarReferenceTableTest, ResolvesOnlyLiveReferencesOfTheirKind) {
    FarReferenceTable table;
    int a = 0;
    int b = 0;
    const FARREF ra = table.add(&a, 1);
    const FARREF rb = table.add(&b, 2);
    EXPECT_NE(ra, 0u);
    EXPECT_NE(ra, rb);
    EXPECT_EQ(table.resolveAs<int>(ra, 1), &a);
    // A live reference still resolves to null when asked for under a kind other than the one it
    // was added with.
    EXPECT_EQ(table.resolve(rb, 1), nullptr) << "another kind";
    EXPECT_EQ(table.resolve(0, 1), nullptr);
    EXPECT_EQ(table.resolve(0xDEADBEEF, 1), nullptr);
    EXPECT_TRUE(table.remove(ra));
    EXPECT_FALSE(table.remove(ra));
    EXPECT_EQ(table.resolve(ra, 1), nullptr) << "stale";
    const FARREF again = table.add(&a, 1);
    // The same pointer gets a new number, so a holder of the old reference cannot reach the new
    // entry by accident.
    EXPECT_NE(again, ra) << "a removed reference is not handed out again";
    // Only live entries count: three were added and one removed.
    EXPECT_EQ(table.size(), 2u);
}

} // namespace
