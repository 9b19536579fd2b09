/*
 * Exercises the bookkeeping for downloaded fonts: handles that share one reference-counted body,
 * and a pool that totals, evicts and releases them. A recording owner logs each reserve, delete
 * and release as a string, so the tests can check both the calls and their order. Because setting
 * up a state already logs a reserve, the log is cleared before the step under test. States stay in
 * the pool after eviction; what goes is their downloaded bytes.
 */
#include "fonts/GDLState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "fonts/GDLStatePool.h"
#include "tests/support/DownloadStateDoubles.h"

namespace {
using Calls = std::vector<std::string>;
using Codes = std::vector<std::uint32_t>;

class TestPool : public GDLStatePool {
public:
    GDLState* findState(GFont&) override { return nullptr; }
};

// Matches the enumeration callback, which carries its context as an integer. Returning 1 lets the
// walk go on to the next code, as the tests that expect two codes show.
std::int16_t collect(std::uint32_t code, std::uintptr_t userData) {
    reinterpret_cast<Codes*>(userData)->push_back(code);
    return 1;
}

Codes characters(const GDLState& state) {
    Codes codes;
    state.forEachDownloadedCharacter(collect, reinterpret_cast<std::uintptr_t>(&codes));
    return codes;
}

// Adds a state as a writer leaves it after a download; the owner's record starts empty after.
GDLState& addDownloaded(TestPool& pool, RecordingDownloadOwner& owner, std::int16_t type,
                        std::uint32_t bytes, std::uint32_t lastUse) {
    // The name takes the pool's size before the state is added, so the first state is "0TT" and
    // the second "1TT". The expected owner calls identify states by these names.
    auto state = std::make_unique<TestDLState>(&owner);
    state->setType(type);
    state->setName(std::to_string(pool.nodes().size()) + "TT");
    state->setLastUse(lastUse);
    state->addDownloadedBytes(bytes);
    // The reference is taken before the move empties the unique_ptr; the state itself stays at the
    // same heap address.
    GDLState& added = *state;
    pool.addState(GFontSignature{}, GFontTransform{}, std::move(state));
    owner.calls.clear();
    return added;
}
} // namespace

TEST(GDLState, NewBodyAndTheOwnersCharge) {
    RecordingDownloadOwner owner;
    TestDLState state(&owner);
    EXPECT_TRUE(state.isInUse());
    EXPECT_EQ(state.characterCapacity(), -1);
    EXPECT_EQ(state.characterCount(), 0u);
    EXPECT_EQ(state.downloadedBytes(), 0u);
    EXPECT_EQ(state.type(), 0);
    EXPECT_EQ(state.lastUse(), 0u);
    EXPECT_EQ(state.fontReference(), 0u);
    EXPECT_EQ(state.encoding(), kUnknownEncoding);
    EXPECT_EQ(state.name(), "");
    EXPECT_EQ(state.body().referenceCount(), 1u);
    EXPECT_TRUE(characters(state).empty());

    state.addDownloadedBytes(5000);
    EXPECT_EQ(owner.calls, Calls{"reserve 5000"});
    EXPECT_EQ(state.downloadedBytes(), 5000u);

    TestDLState alone(nullptr);
    alone.addDownloadedBytes(5000);
    // The byte count is 32 bits wide and wraps: 5000 + 0xFFFFFFFF leaves 4999.
    alone.addDownloadedBytes(0xFFFFFFFFu);
    EXPECT_EQ(alone.downloadedBytes(), 4999u);
    alone.setType(3);
    // A state without an owner can still be released: no one is told, but its byte count goes to
    // zero.
    alone.release();
    EXPECT_EQ(alone.downloadedBytes(), 0u);
}

TEST(GDLState, HandleOperationsReachTheBody) {
    TestDLState state(nullptr);
    int anchor = 0;
    const auto reference = reinterpret_cast<std::uintptr_t>(&anchor);
    state.setFontReference(reference);
    state.setCharacterCapacity(1024);
    state.addCharacterCount(0xFFFF);
    // The character count holds 16 bits, so 0xFFFF + 2 wraps to 1.
    state.addCharacterCount(2);
    state.setLastUse(0xFFFFFFFFu);
    state.setEncoding(kCompactEncoding);
    // Codes may exceed 16 bits, and the walk reports them in ascending order: 0x10000 is added
    // first yet comes after 65.
    state.addDownloadedCharacter(0x10000);
    state.addDownloadedCharacter(65);
    state.addDownloadedCharacter(66);
    state.removeDownloadedCharacter(66);
    // Code 7 was never added; removing it changes nothing.
    state.removeDownloadedCharacter(7);
    EXPECT_EQ(state.fontReference(), reference);
    EXPECT_EQ(state.characterCapacity(), 1024);
    EXPECT_EQ(state.characterCount(), 1u);
    EXPECT_EQ(state.lastUse(), 0xFFFFFFFFu);
    EXPECT_EQ(state.encoding(), kCompactEncoding);
    EXPECT_TRUE(state.isCharacterDownloaded(65));
    EXPECT_FALSE(state.isCharacterDownloaded(66));
    EXPECT_EQ(characters(state), (Codes{65, 0x10000}));

    // A clone is a second handle on the same body, so a name set through one shows through the
    // other and the reference count is 2.
    const std::unique_ptr<GDLState> copy = state.clone();
    EXPECT_EQ(&copy->body(), &state.body());
    EXPECT_EQ(state.body().referenceCount(), 2u);
    copy->setName("3BM");
    EXPECT_EQ(state.name(), "3BM");
}

TEST(GDLState, ReleaseFreesTheMemoryOfDownloadedFonts) {
    RecordingDownloadOwner owner;
    TestDLState empty(&owner);
    empty.setType(3);
    empty.addCharacterCount(2);
    empty.addDownloadedCharacter(65);
    // With no downloaded bytes, release does nothing at all: even the character count and the set
    // of codes stay.
    empty.release();
    EXPECT_TRUE(owner.calls.empty());
    EXPECT_EQ(empty.characterCount(), 2u);
    EXPECT_EQ(characters(empty), Codes{65});

    TestDLState resident(&owner);
    resident.setType(1);
    resident.addDownloadedBytes(4096);
    owner.calls.clear();
    // Type 1 gives its memory back without a delete call, whereas type 3 below is deleted by name
    // first and then released.
    resident.release();
    EXPECT_EQ(owner.calls, Calls{"release 4096"});

    TestDLState font(&owner);
    font.setType(3);
    font.setName("0TTArial");
    font.setCharacterCapacity(224);
    font.setEncoding(kWesternEncoding);
    font.setFontReference(17);
    font.setLastUse(9);
    font.addDownloadedBytes(9000);
    font.addCharacterCount(5);
    font.addDownloadedCharacter(65);
    font.addDownloadedCharacter(66);
    owner.calls.clear();
    font.release();
    EXPECT_EQ(owner.calls, (Calls{"delete 0TTArial", "release 9000"}));
    EXPECT_EQ(font.downloadedBytes(), 0u);
    EXPECT_EQ(font.characterCount(), 0u);
    EXPECT_TRUE(characters(font).empty());
    // Release clears the bytes, the count and the codes; the name, type, capacity, encoding, font
    // reference and last use survive it.
    EXPECT_EQ(std::make_tuple(font.name(), font.type(), font.characterCapacity(), font.encoding(),
                              font.fontReference(), font.lastUse()),
              std::make_tuple(std::string("0TTArial"), std::int16_t{3}, std::int16_t{224},
                              kWesternEncoding, std::uintptr_t{17}, std::uint32_t{9}));
    owner.calls.clear();
    // The first release left zero bytes, so a second one must not reach the owner again.
    font.release();
    EXPECT_TRUE(owner.calls.empty());
}

// Candidates are states of type 2 or 3 that hold bytes, and the lowest last use goes first. States
// 1 and 4 tie at 4, so the one added earlier (3000 bytes) is evicted before the other (10 bytes),
// then state 0 with last use 7. State 2 is passed over for its type and state 3 for having no
// bytes, which leaves 100 of the 8110 bytes.
TEST(GDLStatePool, EvictsTheLeastRecentlyUsedDownloadedFont) {
    RecordingDownloadOwner owner;
    TestPool pool;
    addDownloaded(pool, owner, 3, 5000, 7);
    addDownloaded(pool, owner, 2, 3000, 4);
    addDownloaded(pool, owner, 1, 100, 1);
    addDownloaded(pool, owner, 3, 0, 0);
    addDownloaded(pool, owner, 2, 10, 4);
    EXPECT_EQ(pool.totalDownloadedBytes(), 8110u);
    EXPECT_EQ(pool.evictOne(), 3000u);
    EXPECT_EQ(owner.calls, (Calls{"delete 1TT", "release 3000"}));
    EXPECT_EQ(pool.evictOne(), 10u);
    EXPECT_EQ(pool.evictOne(), 5000u);
    owner.calls.clear();
    EXPECT_EQ(pool.evictOne(), 0u);
    EXPECT_TRUE(owner.calls.empty());
    EXPECT_EQ(pool.nodes().size(), 5u);
    EXPECT_EQ(pool.totalDownloadedBytes(), 100u);
}

TEST(GDLStatePool, NothingToEvict) {
    struct Case {
        std::int16_t type;
        std::uint32_t bytes;
        std::uint32_t lastUse;
    };
    // In order: types that are not evicted, evictable types without bytes, states whose last use
    // is the highest 32-bit value and which are therefore not chosen, and an empty pool.
    const std::vector<std::vector<Case>> pools = {
        {{1, 100, 0}, {4, 200, 0}, {1, 300, 5}},
        {{2, 0, 0}, {3, 0, 1}},
        {{3, 100, 0xFFFFFFFFu}, {2, 50, 0xFFFFFFFFu}},
        {},
    };
    for (const std::vector<Case>& cases : pools) {
        RecordingDownloadOwner owner;
        TestPool pool;
        for (const Case& added : cases) {
            addDownloaded(pool, owner, added.type, added.bytes, added.lastUse);
        }
        const std::uint32_t total = pool.totalDownloadedBytes();
        EXPECT_EQ(pool.evictOne(), 0u);
        EXPECT_TRUE(owner.calls.empty());
        EXPECT_EQ(pool.totalDownloadedBytes(), total);
    }
}

TEST(GDLStatePool, ReleaseAllAndTheUnsignedTotal) {
    RecordingDownloadOwner owner;
    TestPool pool;
    addDownloaded(pool, owner, 3, 0xFFFFFFF0u, 1);
    addDownloaded(pool, owner, 1, 0x20, 2);
    addDownloaded(pool, owner, 2, 0, 3);
    // The total wraps at 32 bits: 0xFFFFFFF0 + 0x20 is 0x100000010, which leaves 0x10.
    EXPECT_EQ(pool.totalDownloadedBytes(), 0x10u);
    // Unlike eviction, this also releases type 1. The third state has no bytes and so makes no
    // call, and all three nodes stay in the pool.
    pool.releaseAll();
    EXPECT_EQ(owner.calls,
              (Calls{"delete 0TT", "release " + std::to_string(0xFFFFFFF0u), "release 32"}));
    EXPECT_EQ(pool.totalDownloadedBytes(), 0u);
    EXPECT_EQ(pool.nodes().size(), 3u);
}

TEST(GDLStatePool, KeepsTheRecordsAsAdded) {
    TestPool pool;
    GFontSignature signature;
    signature.faceName = "Arial";
    signature.height = 40;
    GFontTransform transform;
    transform.modeFlags = 0x10002;
    auto state = std::make_unique<TestDLState>(nullptr);
    GDLState* added = state.get();
    pool.addState(signature, transform, std::move(state));
    // A null state adds no node, which is why the size below is 1.
    pool.addState(signature, transform, nullptr);
    // Changing the caller's signature and transform afterwards shows that the node holds its own
    // copies.
    signature.faceName = "Courier";
    signature.height = 12;
    transform.modeFlags = 2;
    ASSERT_EQ(pool.nodes().size(), 1u);
    const GDLStatePool::Node& node = pool.nodes().front();
    EXPECT_EQ(node.state.get(), added);
    EXPECT_EQ(node.signature.faceName, "Arial");
    EXPECT_EQ(node.signature.height, 40);
    EXPECT_EQ(node.transform.modeFlags, 0x10002u);
}

// The font keeps the writer's handle, the pool its clone: the pool going leaves the font a
// stale state that reaches no writer, and the font's handle deleting it last deletes the body.
TEST(GDLStatePool, HandlesOutliveTheirPool) {
    RecordingDownloadOwner owner;
    auto fontHandle = std::make_unique<TestDLState>(&owner);
    fontHandle->setType(3);
    fontHandle->addDownloadedBytes(700);
    owner.calls.clear();
    {
        TestPool pool;
        pool.addState(GFontSignature{}, GFontTransform{}, fontHandle->clone());
        EXPECT_EQ(fontHandle->body().referenceCount(), 2u);
    }
    // The pool's destruction detaches the shared body from its owner without a release call, so
    // the 700 bytes are not reported back.
    EXPECT_TRUE(owner.calls.empty());
    EXPECT_FALSE(fontHandle->isInUse());
    EXPECT_EQ(fontHandle->body().referenceCount(), 1u);
    EXPECT_EQ(fontHandle->body().owner(), nullptr);
    // With the owner gone, release still zeroes the 700 bytes, so adding 5 gives 5 and not 705.
    fontHandle->release();
    fontHandle->addDownloadedBytes(5);
    EXPECT_TRUE(owner.calls.empty());
    EXPECT_EQ(fontHandle->downloadedBytes(), 5u);
    // The body's deletion is the sanitizers' to check: nothing leaks, nothing is freed twice.
    fontHandle.reset();
}
