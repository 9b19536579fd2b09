// Data blocks, the glyph cache with its nodes, and the TrueType table cache.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fonts/GBitmapGlyphCacheNode.h"
#include "fonts/GDataBlock.h"
#include "fonts/GGlyphCache.h"
#include "fonts/GGlyphCacheNode.h"
#include "fonts/GTTTableCache.h"
#include "tests/fonts/TextStoreFixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// An owned block holding the bytes.
std::unique_ptr<GDataBlock> owned(const Bytes& bytes) {
    // The bytes are copied into the block's own storage, so a temporary vector can be passed.
    auto block = GDataBlock::allocate(static_cast<std::uint32_t>(bytes.size()));
    std::memcpy(block->data(), bytes.data(), bytes.size());
    return block;
}

Bytes bytesOf(const GDataBlock& block) {
    return {block.data(), block.data() + block.length()};
}

TEST(GDataBlock, ReleaseHandsOwnedBytesOnAndCopiesAView) {
    auto block = owned({1, 2, 3});
    std::uint8_t* bytes = block->data();
    // After release the caller must free the bytes with delete[], which the array form of
    // unique_ptr does. The block still points at them and must not be read once they are gone.
    std::unique_ptr<std::uint8_t[]> taken(block->release());
    EXPECT_EQ(taken.get(), bytes) << "an owned block hands on its own bytes";
    EXPECT_FALSE(block->owned()) << "and becomes a view of them";
    std::unique_ptr<std::uint8_t[]> copy(block->release());
    ASSERT_NE(copy.get(), nullptr);
    EXPECT_NE(copy.get(), bytes) << "a view hands out a fresh copy";
    EXPECT_EQ(0, std::memcmp(copy.get(), bytes, 3));
    block.reset(); // a view frees nothing: taken stays valid for the check below
    EXPECT_EQ(taken[2], 3);

    GDataBlock empty(nullptr, 0, false);
    EXPECT_EQ(empty.release(), nullptr) << "length 0 has nothing to hand on";
}

TEST(GDataBlock, MakeOwnedGivesAViewACopyOfItsOwnAndLeavesOthersAlone) {
    Bytes source = {7, 8, 9};
    GDataBlock view(source.data(), 3, false);
    EXPECT_TRUE(view.makeOwned());
    EXPECT_TRUE(view.owned());
    EXPECT_NE(view.data(), source.data());
    source = {0, 0, 0};
    EXPECT_EQ(bytesOf(view), (Bytes{7, 8, 9})) << "the copy outlives the view's bytes changing";

    auto owner = owned({1, 2});
    std::uint8_t* bytes = owner->data();
    EXPECT_TRUE(owner->makeOwned());
    EXPECT_EQ(owner->data(), bytes) << "an owning block keeps its bytes";

    GDataBlock empty(nullptr, 0, false);
    // True means that nothing failed, not that the block now owns something: with length 0 there
    // is nothing to copy, and owned() stays false.
    EXPECT_TRUE(empty.makeOwned());
    EXPECT_FALSE(empty.owned()) << "an empty block stays as it is";
    EXPECT_EQ(empty.data(), nullptr);
}

TEST(GGlyphCacheNode, EnteringAnOwnedBlockLeavesTheCallerAView) {
    auto data = owned({7, 8});
    GGlyphCacheNode node(data.get(), nullptr);
    EXPECT_FALSE(data->owned());
    EXPECT_EQ(node.dataBlock()->data(), data->data()) << "the same bytes, now the node's";
    // The caller's block is only a view by now, so destroying it frees nothing. Had the node
    // merely borrowed the bytes, the next check would read freed memory.
    data.reset();
    EXPECT_EQ(bytesOf(*node.dataBlock()), (Bytes{7, 8}));
    EXPECT_EQ(node.outlineBlock(), nullptr);
}

TEST(GGlyphCacheNode, AbsorbMovesOnlyMissingBuffersAndEqualityIgnoresTheOutline) {
    auto data = owned({1, 2, 3});
    auto outline = owned({9});
    auto other = owned({4, 5});
    GGlyphCacheNode node(data.get(), nullptr);
    // Both nodes have data, so {4, 5} is not taken over; only the outline fills a gap. The new
    // node is handed over to absorb and not deleted here.
    node.absorb(new GGlyphCacheNode(other.get(), outline.get()));
    EXPECT_EQ(bytesOf(*node.dataBlock()), (Bytes{1, 2, 3})) << "data kept";
    EXPECT_EQ(bytesOf(*node.outlineBlock()), (Bytes{9})) << "outline moved over";

    // The temporary block lives until the end of the statement. The constructor takes its bytes
    // and leaves it a view, so its destruction does not free what the node now holds. The tests
    // below build their nodes the same way.
    GGlyphCacheNode outlineOnly(nullptr, owned({9}).get());
    EXPECT_EQ(outlineOnly.dataBlock(), nullptr) << "no first buffer: no block";
    GGlyphCacheNode same(owned({1, 2, 3}).get(), nullptr);
    // Serial number and object id are copied first, so that the outline is the one known
    // difference left between the two nodes.
    same.setSerialNumber(node.serialNumber());
    same.setObjectId(node.objectId());
    EXPECT_TRUE(node.isEqualTo(same)) << "the outline is not compared";
    GGlyphCacheNode differs(owned({1, 2, 4}).get(), nullptr);
    EXPECT_FALSE(node.isEqualTo(differs));
}

class FontFileCacheStore : public TextStoreTest {};

TEST_F(FontFileCacheStore, NodesStoreBothBuffersAndTheBitmapNodeItsBox) {
    auto data = owned({0xAA, 0xBB});
    auto outline = owned({0xCC});
    GGlyphCacheNode node(data.get(), outline.get());
    // Numbers are stored with the low byte first: a 32-bit 1, the data length 2 with AA BB, then
    // the outline length 1 with CC.
    EXPECT_EQ(ownPart(node), (Bytes{1, 0, 0, 0, 2, 0, 0, 0, 0xAA, 0xBB, 1, 0, 0, 0, 0xCC}));

    // The plain node's part comes first, here with data length 1 and outline length 0. The box
    // follows with its own version word and four signed 16-bit values: -1 is FF FF, 300 is 2C 01
    // and -4 is FC FF.
    GBitmapGlyphCacheNode bitmap(owned({0x55}).get(), {-1, 2, 300, -4});
    EXPECT_EQ(ownPart(bitmap), (Bytes{1, 0, 0, 0, 1,    0,    0, 0, 0x55, 0, 0,    0,   0, //
                                      1, 0, 0, 0, 0xFF, 0xFF, 2, 0, 0x2C, 1, 0xFC, 0xFF}));
    for (short kind : kKinds) {
        // Starts as true, so the check below passes only if restoreAs clears it.
        bool failed = true;
        auto back = restoreAs(kind, storeAs(kind, &bitmap), &failed);
        ASSERT_FALSE(failed) << kind;
        auto* read = kindCast<GBitmapGlyphCacheNode>(back.get());
        ASSERT_NE(read, nullptr) << "reads back as the class it was";
        EXPECT_TRUE(read->isEqualTo(bitmap));
        EXPECT_EQ(read->box(), (GBitmapGlyphCacheNode::Box{-1, 2, 300, -4}));
    }
}

TEST_F(FontFileCacheStore, ABitmapBoxOfAnotherVersionIsNotRead) {
    GBitmapGlyphCacheNode bitmap(owned({0x55}).get(), {1, 2, 3, 4});
    // The box's version word is 12 bytes before the end.
    auto back = restoreAs(kBinaryFileKind, patched(bitmap, 12, 2));
    auto* read = kindCast<GBitmapGlyphCacheNode>(back.get());
    ASSERT_NE(read, nullptr);
    // The 12 bytes are the version word and four 16-bit box values. With version 2 the box stays
    // at zeros, while the data, which is stored ahead of it, still arrives.
    EXPECT_EQ(read->box(), (GBitmapGlyphCacheNode::Box{0, 0, 0, 0}));
    EXPECT_EQ(bytesOf(*read->dataBlock()), (Bytes{0x55}));
}

TEST(GGlyphCache, KeysLandInPageAndSlotAndInsertsAreAbsorbed) {
    GGlyphCache cache;
    auto data = owned({1});
    auto outline = owned({2});
    // The key's high byte picks the page and the low byte the slot: 0x1234 is page 0x12, slot
    // 0x34. The second insert finds a node there and adds its outline to it.
    cache.insert(0x1234, new GGlyphCacheNode(data.get(), nullptr));
    cache.insert(0x1234, new GGlyphCacheNode(nullptr, outline.get()));
    EXPECT_EQ(cache.insertedCount(), 2u) << "every insert counts";
    const GGlyphCacheNode* node = cache.find(0x1234);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(bytesOf(*node->dataBlock()), (Bytes{1}));
    EXPECT_EQ(bytesOf(*node->outlineBlock()), (Bytes{2}));
    EXPECT_EQ(cache.find(0x1235), nullptr);
    // 0x3412 is the same key with its bytes swapped, and would be found if page and slot were
    // mixed up. 0x1235 above is the empty neighbour slot on the page in use.
    EXPECT_EQ(cache.find(0x3412), nullptr);
}

TEST(GGlyphCache, MergeMovesWhatThisCacheLacksAndMakesItsPages) {
    GGlyphCache into;
    GGlyphCache from;
    into.insert(0x0301, new GGlyphCacheNode(owned({1}).get(), nullptr));
    from.insert(0x0301, new GGlyphCacheNode(owned({2}).get(), nullptr));
    from.insert(0x0302, new GGlyphCacheNode(owned({3}).get(), nullptr));
    from.insert(0x0700, new GGlyphCacheNode(owned({4}).get(), nullptr));
    // Three cases in one merge: 0x0301 is in both caches, 0x0302 falls in a free slot of a page
    // that exists, and 0x0700 needs a new page.
    into.mergeFrom(from);
    EXPECT_EQ(bytesOf(*into.find(0x0301)->dataBlock()), (Bytes{1})) << "present in both: stays";
    EXPECT_EQ(bytesOf(*from.find(0x0301)->dataBlock()), (Bytes{2}));
    EXPECT_EQ(bytesOf(*into.find(0x0302)->dataBlock()), (Bytes{3}));
    EXPECT_EQ(bytesOf(*into.find(0x0700)->dataBlock()), (Bytes{4})) << "page 7 made";
    EXPECT_EQ(from.find(0x0302), nullptr) << "moved, not copied";
    // The counters record calls of insert, not nodes held. After the merge this cache holds three
    // nodes with a count of 1, and the other holds one with a count of 3.
    EXPECT_EQ(into.insertedCount(), 1u);
    EXPECT_EQ(from.insertedCount(), 3u);
}

TEST(GGlyphCache, APageOnOneSideOnlyMakesCachesUnequal) {
    GGlyphCache a;
    GGlyphCache b;
    // The serial number takes part in the comparison, so even two empty caches need it aligned to
    // be equal. The nodes get the same treatment below.
    b.setSerialNumber(a.serialNumber());
    EXPECT_TRUE(a.isEqualTo(b));
    a.insert(0x0500, new GGlyphCacheNode(owned({1}).get(), nullptr));
    EXPECT_FALSE(a.isEqualTo(b));
    b.insert(0x0500, new GGlyphCacheNode(owned({1}).get(), nullptr));
    a.find(0x0500)->setSerialNumber(b.find(0x0500)->serialNumber());
    EXPECT_TRUE(a.isEqualTo(b)) << "nodes compare by their own test";
}

TEST_F(FontFileCacheStore, AGlyphCacheWithTheFirstAndLastKeysRoundTrips) {
    GGlyphCache cache;
    cache.insert(0x0000, new GGlyphCacheNode(owned({1, 2}).get(), nullptr));
    cache.insert(0xFFFF, new GBitmapGlyphCacheNode(owned({3}).get(), {5, 6, 7, 8}));
    // In the stored cache each node has two bytes in front of its own size.
    const std::uint32_t firstNode = 2 + cache.find(0)->binaryStoreSize();
    const std::uint32_t lastNode = 2 + cache.find(0xFFFF)->binaryStoreSize();
    // After the root part come 12 bytes of header, two bytes for each of 256 pages and two for
    // each of the 256 slots of the two pages in use. That makes 12 + 512 + 1024 = 1548 bytes
    // before the nodes are added.
    EXPECT_EQ(cache.binaryStoreSize(),
              rootSize(cache) + 12 + 2 * 256 + 2 * (2 * 256) + firstNode + lastNode);
    // Outermost: the magic and the class id before the object.
    const Bytes stored = storeOnFile(&cache);
    EXPECT_EQ(stored.size(), 6 + cache.binaryStoreSize());
    const auto own = stored.begin() + 6 + static_cast<std::ptrdiff_t>(rootSize(cache));
    EXPECT_EQ(Bytes(own, own + 12), (Bytes{1, 0, 0, 0, 0, 1, 0, 1, 2, 0, 0, 0}))
        << "version, 256 pages, 256 slots, 2 inserted";
    for (short kind : kKinds) {
        bool failed = true;
        auto back = restoreAs(kind, storeAs(kind, &cache), &failed);
        ASSERT_FALSE(failed) << kind;
        auto* read = kindCast<GGlyphCache>(back.get());
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->isEqualTo(cache)) << kind;
        EXPECT_EQ(read->insertedCount(), 2u);
        EXPECT_NE(kindCast<GBitmapGlyphCacheNode>(read->find(0xFFFF)), nullptr);
        // Page 1 was never made, so find has to answer null without a page to look in.
        EXPECT_EQ(read->find(0x0100), nullptr);
    }
}

TEST_F(FontFileCacheStore, GlyphCachePageOrSlotCountsAbove256FailTheRead) {
    GGlyphCache cache;
    const std::size_t root = rootSize(cache);
    // The counts follow the 4-byte version: pages at 4, slots at 6. Each round starts from freshly
    // stored bytes, so only one count is wrong at a time.
    for (std::size_t at : {root + 4, root + 6}) {
        Bytes bytes = storeOnFile(&cache);
        // The magic and class id come before the object.
        bytes[6 + at] = 0x01;
        bytes[6 + at + 1] = 0x01; // 257
        // Starts as false here, the reverse of the round trips, so that the read itself has to
        // report the failure.
        bool failed = false;
        auto back = restoreAs(kBinaryFileKind, bytes, &failed);
        EXPECT_TRUE(failed) << at;
        EXPECT_EQ(back, nullptr);
    }
}

TEST(GTTTableCache, PutGetAndMerge) {
    GTTTableCache cache;
    EXPECT_EQ(cache.get(3), nullptr) << "never put: none";
    GDataBlock absent;
    // Two answers must stay apart: null for a table that was never put, and an empty block for one
    // entered as absent.
    cache.put(18, absent);
    auto marker = cache.get(18);
    ASSERT_NE(marker, nullptr) << "an absence marker is an empty block";
    EXPECT_EQ(marker->length(), 0u);
    auto head = owned({1, 2, 3, 4});
    cache.put(1, *head);
    EXPECT_FALSE(head->owned()) << "the cache took the bytes; the caller keeps a view";
    EXPECT_EQ(cache.get(1)->data(), head->data());
    EXPECT_EQ(cache.enteredCount(), 2u);

    GTTTableCache other;
    auto cmap = owned({9});
    auto otherHead = owned({5});
    other.put(0, *cmap);
    other.put(1, *otherHead);
    // Entry 0 is missing here and moves over; entry 1 is in both and stays on each side.
    cache.mergeFrom(other);
    EXPECT_EQ(bytesOf(*cache.get(0)), (Bytes{9}));
    EXPECT_EQ(bytesOf(*cache.get(1)), (Bytes{1, 2, 3, 4})) << "this cache's head stays";
    EXPECT_EQ(other.get(0), nullptr) << "cmap moved out";
    EXPECT_EQ(bytesOf(*other.get(1)), (Bytes{5}));
    // Merging does not count as entering: the cache now holds entries 0, 1 and 18, but the count
    // stays at 2. The absence marker was one of those two.
    EXPECT_EQ(cache.enteredCount(), 2u);
}

TEST_F(FontFileCacheStore, ATableCacheWithAnAbsenceMarkerRoundTripsExactly) {
    GTTTableCache cache;
    auto cmap = owned({0x61, 0x62, 0x63});
    GDataBlock absent;
    cache.put(0, *cmap);
    cache.put(18, absent);
    // A 32-bit 1, the entry count 26 in one byte and the entered count 2 open the record. Entry 0
    // follows: a 16-bit presence mark, the length 3 and its bytes.
    Bytes expected = {1, 0, 0, 0, 26, 2, 0, 0, 0, 1, 0, 3, 0, 0, 0, 0x61, 0x62, 0x63};
    for (int i = 1; i < 26; ++i) {
        // An absence marker is stored as present with length 0, six bytes in all; an entry never
        // put is just two zero bytes.
        if (i == 18) {
            expected.insert(expected.end(), {1, 0, 0, 0, 0, 0});
        } else {
            expected.insert(expected.end(), {0, 0});
        }
    }
    EXPECT_EQ(ownPart(cache), expected);
    for (short kind : kKinds) {
        bool failed = true;
        auto back = restoreAs(kind, storeAs(kind, &cache), &failed);
        ASSERT_FALSE(failed) << kind;
        auto* read = kindCast<GTTTableCache>(back.get());
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->isEqualTo(cache));
        EXPECT_TRUE(read->has(18));
        EXPECT_EQ(read->lengthAt(18), 0u);
        EXPECT_FALSE(read->has(17));
    }
}

TEST_F(FontFileCacheStore, ATableCacheOfMoreThan26EntriesOrCutShortFailsTheRead) {
    GTTTableCache cache;
    auto cmap = owned({1, 2, 3, 4, 5, 6, 7, 8});
    cache.put(0, *cmap);
    Bytes bytes = storeOnFile(&cache);
    // The count byte lies behind the 6 bytes of magic and class id, the root part and the 4-byte
    // word that opens the record.
    const std::size_t countAt = 6 + rootSize(cache) + 4;
    Bytes many = bytes;
    many[countAt] = 27;
    bool failed = false;
    EXPECT_EQ(restoreAs(kBinaryFileKind, many, &failed), nullptr);
    EXPECT_TRUE(failed);
    // A length far beyond the input: the read fails without taking that much memory.
    Bytes lying = bytes;
    // From the count byte, skip the byte itself, the 4-byte entered count and entry 0's 2-byte
    // presence mark. Setting the length's top byte to 0xF0 turns 8 into 0xF0000008, about four
    // billion.
    const std::size_t lengthAt = countAt + 1 + 4 + 2;
    lying[lengthAt + 3] = 0xF0;
    failed = false;
    EXPECT_EQ(restoreAs(kBinaryFileKind, lying, &failed), nullptr);
    EXPECT_TRUE(failed);
}

// A length whose bytes could not be had (here a view without bytes, as a failed copy leaves
// it) answers no block and is stored as length 0.
TEST_F(FontFileCacheStore, LengthsWithoutBytesAnswerNoBlockAndStoreAsEmpty) {
    GDataBlock lost(nullptr, 5, false);
    GTTTableCache tables;
    tables.put(2, lost);
    // A true answer from has does not promise a block: get can still return null, so callers must
    // test its result.
    EXPECT_TRUE(tables.has(2));
    EXPECT_EQ(tables.get(2), nullptr);
    Bytes own = ownPart(tables);
    // The first 9 bytes are the opening word, the entry count and the entered count. Entries 0 and
    // 1 are absent and take two bytes each, so entry 2 fills the 6 bytes from offset 13.
    EXPECT_EQ(Bytes(own.begin() + 9 + 4, own.begin() + 9 + 10), (Bytes{1, 0, 0, 0, 0, 0}))
        << "entry 2: present, length 0";
    GGlyphCacheNode node(&lost, nullptr);
    EXPECT_EQ(node.dataLength(), 5u);
    EXPECT_EQ(node.dataBlock(), nullptr);
    // The node still answers 5 for its length, but both lengths are written as 0, so a reader
    // never expects bytes that are not there.
    EXPECT_EQ(ownPart(node), (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    GGlyphCacheNode present(owned({1, 2, 3, 4, 5}).get(), nullptr);
    present.setSerialNumber(node.serialNumber());
    present.setObjectId(node.objectId());
    EXPECT_FALSE(node.isEqualTo(present)) << "a length without bytes is unequal to bytes";
}

} // namespace
