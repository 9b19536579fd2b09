/*
 * Allocates, frees and reuses chunks in a record file, then writes and reads object bodies in such
 * chunks. The tests compare the raw bytes after each step. The layout is an 8-byte header (first
 * payload, end of data), a 2-byte free list size at 8, the first free block of 264 bytes at 10,
 * and chunks from 274 on. Each chunk has a 4-byte length before its payload, and free blocks form
 * a ring through their next fields. Once a manager has found damage it refuses further work, so
 * failing cases need a fresh one.
 */
#include "foundation/GFileSpaceManager.h"

#include "foundation/FoundationClasses.h"
#include "foundation/MPersistentComposite.h"
#include "platform/kit/KitByteSink.h"
#include "platform/kit/KitByteSource.h"
#include "platform/kit/KitRecursiveStore.h"
#include "platform/kit/KitStreamKind.h"
#include "platform/kit/KitVIStream.h"
#include "platform/kit/KitVOStream.h"
#include "tests/support/DiagnosticRecorder.h"
#include "tests/support/HexBytes.h"
#include "tests/support/RecordFileImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The reference is to the live file contents: tests keep it across later allocations and frees and
// see the changed bytes through it.
const Bytes& contents(GFileSpaceManager& manager) {
    return manager.file().contents();
}

// Entry i of the block at `block`: offset and size.
int32_t entryOffset(const Bytes& bytes, size_t block, int i) {
    // The 32 offsets follow the block's 2-byte magic number, 4 bytes each; entry 1 of the block at
    // 10 is therefore at 16.
    return i32At(bytes, block + 2 + 4 * i);
}
int32_t entrySize(const Bytes& bytes, size_t block, int i) {
    // The sizes start behind the 32 offsets: 2 + 32 * 4 = 130.
    return i32At(bytes, block + 130 + 4 * i);
}
int16_t entryCount(const Bytes& bytes, size_t block) {
    // The count follows the 32 sizes: 130 + 128 = 258. It is signed, so a damaged file can show a
    // negative count.
    return int16_t(u16At(bytes, block + 258));
}
int32_t nextBlock(const Bytes& bytes, size_t block) {
    // The last field, which ends the block at 264 bytes. A block that is alone in the chain holds
    // its own offset here.
    return i32At(bytes, block + 260);
}

// A file whose single block holds 32 separate free entries of `entrySize` + 4 bytes, rounded
// up; `spare` is an 8-byte chunk that touches none of them and is not the last one.
struct FullBlock {
    std::unique_ptr<GFileSpaceManager> manager = inMemoryRecordFile();
    std::vector<int32_t> chunks;
    int32_t spare = -1;
    int32_t afterSpare = -1;
    explicit FullBlock(uint32_t entrySize = 4) {
        // 65 chunks give 32 with odd numbers, 1 to 63, each between two that stay in use. Freed
        // neighbours would merge, so the used chunks are what keeps the entries separate.
        for (int i = 0; i < 65; ++i) {
            chunks.push_back(manager->allocate(entrySize));
        }
        // Chunk 64 stays in use in front of this one and afterSpare behind it, so freeing it can
        // neither merge with an entry nor just lower the end of data.
        spare = manager->allocate(4);
        afterSpare = manager->allocate(4);
        for (int i = 1; i < 64; i += 2) {
            manager->deallocate(chunks[i]);
        }
    }
};

} // namespace

TEST(GFileSpaceManager, NewFileIsHeaderAndOneEmptyBlock) {
    auto manager = inMemoryRecordFile();
    // Numbers are stored low byte first: no first chunk yet (-1), end of data 274, free list size
    // 264, and the block's magic number 0x1235.
    Bytes expected = {0xFF, 0xFF, 0xFF, 0xFF, 0x12, 0x01, 0x00, 0x00, 0x08, 0x01, 0x35, 0x12};
    // 256 zero bytes for 32 offsets and 32 sizes. The loop adds the count 0 and the next offset
    // 10, the block pointing at itself.
    expected.resize(12 + 256, 0);
    for (uint8_t byte : {0x00, 0x00, 0x0A, 0x00, 0x00, 0x00}) {
        expected.push_back(byte);
    }
    EXPECT_EQ(contents(*manager), expected);
    EXPECT_FALSE(manager->existed());
    EXPECT_FALSE(manager->hasError());
    EXPECT_EQ(manager->startOffset(), -1);
    EXPECT_EQ(manager->endOfData(), 274);
}

TEST(GFileSpaceManager, ExistingEmptyFileGetsStructureAndCountsAsExisting) {
    // The second argument says that the file was already there, which an empty image alone cannot
    // show.
    auto manager = inMemoryRecordFile({}, true);
    EXPECT_TRUE(manager->existed());
    EXPECT_EQ(contents(*manager).size(), 274u);
    EXPECT_EQ(manager->endOfData(), 274);
}

TEST(GFileSpaceManager, AllocatesAtEndMergesFreedNeighboursAndTakesSmallRemainders) {
    auto manager = inMemoryRecordFile();
    std::vector<int32_t> payloads;
    for (int i = 0; i < 4; ++i) {
        // 34 bytes and the 4-byte length make 38, rounded up to 40. The payloads therefore start
        // at 278 and lie 40 apart.
        payloads.push_back(manager->allocate(34));
    }
    EXPECT_EQ(payloads, (std::vector<int32_t>{278, 318, 358, 398}));
    const Bytes& bytes = contents(*manager);
    for (size_t chunk : {274, 314, 354, 394}) {
        EXPECT_EQ(i32At(bytes, chunk), 40) << chunk;
    }
    // The header keeps the payload offset of the first chunk, and the end of data is 274 + 4 * 40
    // = 434.
    EXPECT_EQ(i32At(bytes, 0), 278);
    EXPECT_EQ(i32At(bytes, 4), 434);

    EXPECT_TRUE(manager->deallocate(318));
    // This chunk starts at 354, where the entry from 314 ends, so the entry grows to 80 bytes
    // instead of a second one being added.
    EXPECT_TRUE(manager->deallocate(358));
    EXPECT_EQ(entryCount(bytes, 10), 1);
    EXPECT_EQ(entryOffset(bytes, 10, 0), 314);
    EXPECT_EQ(entrySize(bytes, 10, 0), 80);

    // Request 76 leaves 4 bytes: the whole entry goes and the chunk is 80 bytes long.
    EXPECT_EQ(manager->allocate(70), 318);
    EXPECT_EQ(i32At(bytes, 314), 80);
    EXPECT_EQ(entryCount(bytes, 10), 0);
    // The block is empty but the only one in the chain, so it stays and keeps pointing at itself.
    EXPECT_EQ(nextBlock(bytes, 10), 10);
    EXPECT_EQ(manager->endOfData(), 434);
    EXPECT_FALSE(manager->hasError());
}

TEST(GFileSpaceManager, FirstFitKeepsRemaindersOfEightBytesOrMore) {
    struct Case {
        uint32_t freedSize, wanted;
        int32_t chunkLength, remainingEntries;
    } cases[] = {
        {40, 33, 44, 0}, // entry of 44, request 40: all 44 taken
        {44, 33, 40, 1}, // entry of 48, request 40: an entry of 8 stays
    };
    for (const Case& c : cases) {
        auto manager = inMemoryRecordFile();
        // The first chunk of a file is never freed, so a filler has to come before the one under
        // test. The filler after it keeps that chunk from being the last.
        manager->allocate(4);
        const int32_t freed = manager->allocate(c.freedSize);
        manager->allocate(4);
        manager->deallocate(freed);
        EXPECT_EQ(manager->allocate(c.wanted), freed);
        const Bytes& bytes = contents(*manager);
        EXPECT_EQ(i32At(bytes, freed - 4), c.chunkLength);
        EXPECT_EQ(entryCount(bytes, 10), c.remainingEntries);
        if (c.remainingEntries == 1) {
            // The request takes the front of the entry, so what remains starts 40 bytes further
            // on.
            EXPECT_EQ(entryOffset(bytes, 10, 0), freed - 4 + 40);
            EXPECT_EQ(entrySize(bytes, 10, 0), 8);
        }
    }
}

TEST(GFileSpaceManager, FreeingMergesWithEntriesOnBothSides) {
    auto manager = inMemoryRecordFile();
    std::vector<int32_t> p;
    for (int i = 0; i < 5; ++i) {
        p.push_back(manager->allocate(12)); // chunks of 16
    }
    manager->deallocate(p[1]);
    manager->deallocate(p[3]);
    EXPECT_EQ(entryCount(contents(*manager), 10), 2);
    // The chunk between two entries closes the gap: one entry of 3 * 16 = 48 bytes, and the count
    // drops from 2 to 1. Chunk 4 stays in use so that chunk 3 is not the last.
    manager->deallocate(p[2]);
    const Bytes& bytes = contents(*manager);
    EXPECT_EQ(entryCount(bytes, 10), 1);
    EXPECT_EQ(entryOffset(bytes, 10, 0), p[1] - 4);
    EXPECT_EQ(entrySize(bytes, 10, 0), 48);

    // The chunk in front of an entry extends it downwards.
    auto other = inMemoryRecordFile();
    std::vector<int32_t> q;
    for (int i = 0; i < 4; ++i) {
        q.push_back(other->allocate(12));
    }
    other->deallocate(q[2]);
    // Freed in the opposite order, so the existing entry must move its start down by 16 and grow
    // to 32.
    other->deallocate(q[1]);
    EXPECT_EQ(entryCount(contents(*other), 10), 1);
    EXPECT_EQ(entryOffset(contents(*other), 10, 0), q[1] - 4);
    EXPECT_EQ(entrySize(contents(*other), 10, 0), 32);
}

TEST(GFileSpaceManager, FreeingTheLastChunkOnlyLowersEndOfData) {
    auto manager = inMemoryRecordFile();
    manager->allocate(4);
    const int32_t middle = manager->allocate(4);
    const int32_t last = manager->allocate(4);
    manager->deallocate(middle);
    // The last chunk is not entered in the free list. Its start, 4 bytes before its payload,
    // becomes the new end of data.
    manager->deallocate(last);
    const Bytes& bytes = contents(*manager);
    EXPECT_EQ(manager->endOfData(), last - 4);
    EXPECT_EQ(i32At(bytes, 4), last - 4);
    // The free entry that now ends at endOfData is not merged with the freed chunk.
    EXPECT_EQ(entryCount(bytes, 10), 1);
    EXPECT_EQ(entrySize(bytes, 10, 0), 8);
}

TEST(GFileSpaceManager, FirstChunkIsNeverGivenBack) {
    auto manager = inMemoryRecordFile();
    const int32_t first = manager->allocate(20);
    manager->allocate(4);
    // Freeing the first chunk reports success but changes nothing, since the header's start offset
    // must keep pointing at it. Offset -1, the answer for no chunk, is accepted in the same way.
    EXPECT_TRUE(manager->deallocate(first));
    EXPECT_TRUE(manager->deallocate(-1));
    EXPECT_EQ(entryCount(contents(*manager), 10), 0);
    EXPECT_EQ(manager->startOffset(), first);
}

TEST(GFileSpaceManager, FullBlockPassesAChunkToANewBlockAndTheEmptiedBlockLeavesTheChain) {
    FullBlock full;
    GFileSpaceManager& manager = *full.manager;
    const Bytes& bytes = contents(manager);
    ASSERT_EQ(entryCount(bytes, 10), 32);
    // A new free block is placed at the old end of data, without a length word of its own, so its
    // offset is known before it exists.
    const int32_t blockChunk = manager.endOfData();

    // With 32 entries in use and no neighbour to merge with, this chunk needs a second block. That
    // adds 264 bytes to the file, and the two blocks point at each other.
    EXPECT_TRUE(manager.deallocate(full.spare));
    EXPECT_EQ(i32At(bytes, 4), blockChunk + 264);
    EXPECT_EQ(nextBlock(bytes, 10), blockChunk);
    EXPECT_EQ(nextBlock(bytes, blockChunk), 10);
    EXPECT_EQ(entryCount(bytes, blockChunk), 1);
    EXPECT_EQ(entryOffset(bytes, blockChunk, 0), full.spare - 4);
    EXPECT_EQ(entrySize(bytes, blockChunk, 0), 8);

    auto reopened = inMemoryRecordFile(bytes, true);
    EXPECT_FALSE(reopened->hasError());
    EXPECT_EQ(reopened->endOfData(), blockChunk + 264);

    // Taking the one entry of the second block empties it: it leaves the chain, and as the
    // file's last chunk it lowers endOfData.
    EXPECT_EQ(manager.allocate(4), full.spare);
    EXPECT_EQ(nextBlock(bytes, 10), 10);
    EXPECT_EQ(manager.endOfData(), blockChunk);
    EXPECT_FALSE(manager.hasError());
}

TEST(GFileSpaceManager, EmptiedFirstBlockTakesOverTheNextBlock) {
    FullBlock full(12); // entries of 16 bytes, the spare chunk of 8
    GFileSpaceManager& manager = *full.manager;
    manager.deallocate(full.spare);
    const Bytes& bytes = contents(manager);
    // Read now, because the next field changes when the first block takes over the second.
    const int32_t second = nextBlock(bytes, 10);
    // Requests of 16 do not fit the second block's entry: they empty the first block.
    for (int i = 0; i < 32; ++i) {
        // Entries are handed out in file order, chunks 1, 3, 5 up to 63, and the 32nd request
        // empties the block.
        EXPECT_EQ(manager.allocate(12), full.chunks[2 * i + 1]);
    }
    // The first block has its fixed place at offset 10 and cannot leave the chain. The second
    // block's entry moves into it instead, and the second block's space is given back.
    EXPECT_EQ(nextBlock(bytes, 10), 10);
    EXPECT_EQ(entryCount(bytes, 10), 1);
    EXPECT_EQ(entryOffset(bytes, 10, 0), full.spare - 4);
    EXPECT_EQ(manager.endOfData(), second); // the second block's chunk was the last one
    EXPECT_FALSE(manager.hasError());
}

TEST(GFileSpaceManager, FreedChunkPassesAFullBlockOnToTheNextBlock) {
    FullBlock full(12);
    GFileSpaceManager& manager = *full.manager;
    manager.deallocate(full.spare);
    const Bytes& bytes = contents(manager);
    const int32_t second = nextBlock(bytes, 10);
    // Make the full first block the current one again.
    const int32_t taken = manager.allocate(12);
    manager.deallocate(taken);
    ASSERT_EQ(entryCount(bytes, 10), 32);
    // The chunk behind the spare one meets the second block's entry and grows it.
    manager.deallocate(full.afterSpare);
    EXPECT_EQ(entryCount(bytes, 10), 32);
    EXPECT_EQ(entryCount(bytes, second), 1);
    EXPECT_EQ(entryOffset(bytes, second, 0), full.spare - 4);
    EXPECT_EQ(entrySize(bytes, second, 0), 16);
    EXPECT_FALSE(manager.hasError());
}

TEST(GFileSpaceManager, ReopenedFileKeepsItsHeaderAndFreeList) {
    auto manager = inMemoryRecordFile();
    const int32_t a = manager->allocate(100);
    const int32_t b = manager->allocate(100);
    manager->allocate(100);
    manager->deallocate(b);
    auto reopened = inMemoryRecordFile(contents(*manager), true);
    EXPECT_TRUE(reopened->existed());
    EXPECT_EQ(reopened->startOffset(), a);
    EXPECT_EQ(reopened->endOfData(), manager->endOfData());
    // Gets the freed middle chunk back, which shows that the free list came from the file bytes
    // and not from the first manager.
    EXPECT_EQ(reopened->allocate(100), b);
}

TEST(GFileSpaceManager, DamagedFilesFailWithTheirMessage) {
    // A valid file: three chunks, the middle one free.
    auto original = inMemoryRecordFile();
    // Each chunk is 20 + 4 = 24 bytes, so they start at 274, 298 and 322. The middle one is free,
    // and the last one has a length word at last - 4 that the cases damage.
    original->allocate(20);
    const int32_t middle = original->allocate(20);
    const int32_t last = original->allocate(20);
    original->deallocate(middle);
    const Bytes valid = contents(*original);

    // The damaged positions follow the layout: 0 is the start offset, 4 the end of data, 8 the
    // free list size, 10 the block's magic number, 12 its first entry's offset, 268 its count (10
    // + 258) and 270 its next field (10 + 260). Two cases leave the bytes alone and pass a bad
    // offset instead.
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        // Damage to the header or first block is found on opening. A bad chunk length comes to
        // light when that chunk is freed.
        std::function<bool(GFileSpaceManager&)> operation; // what fails; null: opening
        const char* message;
    } cases[] = {
        {"older free list size", [](Bytes& b) { b[8] = 68, b[9] = 0; }, nullptr,
         "[FLIST] Free list size error: expected 264, got 68"},
        {"bad block magic", [](Bytes& b) { b[10] = 0x34; }, nullptr,
         "[MAGIC] Bad magic number: 4660 (should be 4661)"},
        {"count above 32", [](Bytes& b) { b[268] = 33; }, nullptr,
         "[FLIST] Bad free list block at 10"},
        {"negative count", [](Bytes& b) { b[268] = 0xFF, b[269] = 0xFF; }, nullptr,
         "[FLIST] Bad free list block at 10"},
        {"next not a block", [](Bytes& b) { putI32(b, 270, 11); }, nullptr,
         "[FLIST] Bad free list block at 10"},
        {"entry outside the data", [](Bytes& b) { putI32(b, 12, 4); }, nullptr,
         "[FLIST] Bad free list block at 10"},
        {"start outside the file", [](Bytes& b) { putI32(b, 0, 5); }, nullptr, "[HEADER]"},
        {"end past the file", [](Bytes& b) { putI32(b, 4, 100000); }, nullptr, "[HEADER]"},
        {"end inside the header", [](Bytes& b) { putI32(b, 4, 8); }, nullptr, "[HEADER]"},
        {"truncated", [](Bytes& b) { b.resize(6); }, nullptr, "[READERR] Read error"},
        {"chunk length 0", [&](Bytes& b) { putI32(b, last - 4, 0); },
         [&](GFileSpaceManager& m) { return m.deallocate(last); }, "[CHUNK] Bad chunk length 0"},
        {"chunk length not a multiple of 4", [&](Bytes& b) { putI32(b, last - 4, 30); },
         [&](GFileSpaceManager& m) { return m.deallocate(last); }, "[CHUNK] Bad chunk length 30"},
        {"chunk past the end", [&](Bytes& b) { putI32(b, last - 4, 4000); },
         [&](GFileSpaceManager& m) { return m.deallocate(last); }, "[CHUNK] Bad chunk length 4000"},
        {"offset inside the header", [](Bytes&) {},
         [](GFileSpaceManager& m) { return m.deallocate(12); }, "[CHUNK] Bad chunk at 12"},
        {"freed twice", [](Bytes&) {}, [&](GFileSpaceManager& m) { return m.deallocate(middle); },
         "[CHUNK] Chunk at"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case, so a message from an earlier case cannot satisfy the
        // check.
        DiagnosticRecorder diagnostics;
        Bytes image = valid;
        c.damage(image);
        auto manager = inMemoryRecordFile(image, true);
        if (c.operation) {
            // The damage must go unnoticed on opening, or the test would not show that the
            // operation itself finds it.
            EXPECT_FALSE(manager->hasError());
            EXPECT_FALSE(c.operation(*manager));
        }
        EXPECT_TRUE(manager->hasError());
        EXPECT_TRUE(diagnostics.saw(c.message))
            << (diagnostics.texts.empty() ? "" : diagnostics.texts[0]);
        // The error sticks: later calls are refused as well, whatever their arguments.
        EXPECT_EQ(manager->allocate(4), -1);
        EXPECT_FALSE(manager->deallocate(last));
    }
}

TEST(GFileSpaceManager, ChainThatNeverReturnsToTheFirstBlockFails) {
    FullBlock full;
    full.manager->deallocate(full.spare);
    Bytes image = contents(*full.manager);
    const int32_t second = nextBlock(image, 10);
    // The next field is 260 bytes into the block. The chain now runs 10, second, second and so on,
    // and never comes back to 10.
    putI32(image, second + 260, second); // the second block points at itself
    DiagnosticRecorder diagnostics;
    auto manager = inMemoryRecordFile(image, true);
    // No entry is large enough for 1000 bytes, so the search visits block after block. It has to
    // give up with an error instead of looping or adding space at the end.
    EXPECT_EQ(manager->allocate(1000), -1); // walks the chain looking for room
    EXPECT_TRUE(manager->hasError());
    EXPECT_TRUE(diagnostics.saw("[FLIST] Free list chain does not close"));
}

TEST(GFileSpaceManager, DiskFileIsCreatedReopenedAndErased) {
    const std::string name = ::testing::TempDir() + "GFileSpaceManagerTest.rec";
    // A file left by an earlier run would make existed() true in the first block.
    std::remove(name.c_str());
    int32_t payload;
    {
        // Each scope closes its manager before the next one opens the same file.
        GFileSpaceManager manager(name);
        ASSERT_TRUE(manager.hasFile());
        EXPECT_FALSE(manager.existed());
        payload = manager.allocate(10);
        EXPECT_TRUE(manager.flush());
    }
    {
        GFileSpaceManager manager(name);
        EXPECT_TRUE(manager.existed());
        EXPECT_EQ(manager.startOffset(), payload);
        // Erasing cuts the file to length 0 and leaves this manager unable to allocate. The next
        // one to open the file finds it empty and writes the header and first block again.
        EXPECT_TRUE(manager.erase());
        EXPECT_EQ(manager.file().size(), 0);
        EXPECT_EQ(manager.allocate(4), -1);
    }
    {
        GFileSpaceManager manager(name);
        EXPECT_TRUE(manager.existed());
        EXPECT_EQ(manager.startOffset(), -1);
        EXPECT_EQ(manager.endOfData(), 274);
    }
    std::remove(name.c_str());

    // The directory does not exist, so the file cannot be created. The manager can still be asked,
    // and each answer is -1.
    GFileSpaceManager missing(::testing::TempDir() + "no-such-dir/x.rec");
    EXPECT_FALSE(missing.hasFile());
    EXPECT_EQ(missing.startOffset(), -1);
    EXPECT_EQ(missing.endOfData(), -1);
    EXPECT_EQ(missing.allocate(4), -1);
}

namespace {

// Gives the body tests a class registry and an in-memory manager. A body is written into a chunk
// of exactly the computed size and read back by seeking to the payload, since reading and writing
// both start at the file's current position.
class ObjectBodies : public ::testing::Test {
protected:
    ObjectBodies() { registry.addRows(foundationClassRows()); }

    // The manager's file positioned at a new chunk for the object; the chunk's payload offset.
    int32_t writeBody(const MPersistent* object) {
        const int32_t payload = manager->allocate(manager->objectBodySize(object));
        EXPECT_TRUE(manager->seekTo(payload));
        EXPECT_TRUE(manager->writeObjectBody(object));
        // The position after writing must be exactly the computed size further on. A size that is
        // too small would let the body run into the next chunk.
        EXPECT_EQ(manager->file().position(), payload + int32_t(manager->objectBodySize(object)));
        return payload;
    }
    // Returns a copy, so bodies can still be compared after later writes have changed the file.
    Bytes bodyAt(int32_t payload, size_t size) {
        const Bytes& bytes = contents(*manager);
        return Bytes(bytes.begin() + payload, bytes.begin() + payload + size);
    }
    // A manager over a file whose only chunk holds the given body bytes.
    std::unique_ptr<GFileSpaceManager> fileWithBody(const Bytes& body) {
        auto file = inMemoryRecordFile();
        const int32_t payload = file->allocate(uint32_t(body.size()));
        file->seekTo(payload);
        file->file().writeBytes(body.data(), body.size());
        // Writing moved the position past the body, so it is set back for the read that follows.
        file->seekTo(payload);
        return file;
    }

    KitClassRegistry registry;
    KitClassRegistry::Scope scope{registry};
    std::unique_ptr<GFileSpaceManager> manager = inMemoryRecordFile();
};

std::unique_ptr<MPersistentComposite> composite(int32_t id) {
    auto object = std::make_unique<MPersistentComposite>(id);
    // Sets the serial number field to 0, which makes the stored bytes the same on each run and
    // lets tests spell them out in hex.
    object->clearSerialNumbers();
    return object;
}

} // namespace

TEST_F(ObjectBodies, EmptyCompositeIsTheTaggedRecursiveForm) {
    auto object = composite(7);
    // 4 bytes of start tag and 20 for the composite: 2 for its class id, 16 for its own fields and
    // 2 for the member count.
    EXPECT_EQ(manager->objectBodySize(object.get()), 24u);
    const int32_t payload = writeBody(object.get());
    EXPECT_EQ(hexString(bodyAt(payload, 24)),
              "88 88 00 00 F0 02 01 00 00 00 07 00 00 00 00 00 00 00 01 00 00 00 00 00");
}

TEST_F(ObjectBodies, SizeIsExactAndEveryBodyNumbersItsOwnReferences) {
    auto shared = composite(7);
    // Inserted twice on purpose: the second place is stored as a 4-byte reference to the first, so
    // the body is 4 + 20 + 20 + 4 = 48 bytes.
    auto* inner = new MPersistentComposite(8);
    shared->insert(inner);
    shared->insert(inner);
    shared->clearSerialNumbers();
    // Four composites on three levels, none of them repeated, so each is stored in full: 4 + 4 *
    // 20 = 84 bytes.
    auto nested = composite(1);
    auto* middle = new MPersistentComposite(2);
    middle->insert(new MPersistentComposite(3));
    nested->insert(middle);
    nested->insert(new MPersistentComposite(4));
    struct Case {
        const char* name;
        const MPersistent* object;
        size_t size;
    } cases[] = {
        {"null", nullptr, 8},
        {"empty composite", shared->members().at(0), 24},
        {"one member held twice", shared.get(), 48},
        {"nested composites", nested.get(), 4 + 4 * 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(manager->objectBodySize(c.object), c.size);
        // Two bodies of the same object are byte for byte the same: numbering starts anew.
        const int32_t first = writeBody(c.object);
        const int32_t second = writeBody(c.object);
        EXPECT_EQ(bodyAt(first, c.size), bodyAt(second, c.size));
    }
    // The null case ran first, so its body is in the file's first chunk. Null is stored as a
    // reference with the number 0.
    EXPECT_EQ(hexString(bodyAt(manager->startOffset(), 8)), "88 88 00 00 FF FF 00 00");
    EXPECT_FALSE(manager->hasError());
}

TEST_F(ObjectBodies, ReadsANewObjectOrIntoTheGivenTarget) {
    auto shared = composite(7);
    auto* inner = new MPersistentComposite(8);
    shared->insert(inner);
    shared->insert(inner);
    const int32_t payload = writeBody(shared.get());

    manager->seekTo(payload);
    std::unique_ptr<MPersistent> back(manager->readObjectBody());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->isA(), MPersistentComposite::kClassId);
    EXPECT_TRUE(back->isEqualTo(*shared));
    // The two places must hold the same object, not two equal ones, so the reference was resolved
    // to the member already read.
    EXPECT_EQ(back->asComposite()->members().at(0), back->asComposite()->members().at(1));

    MPersistentComposite target(99);
    manager->seekTo(payload);
    // With a target nothing new is returned: the target itself is filled, its id changes from 99
    // to 7, and it stays the caller's.
    EXPECT_EQ(manager->readObjectBody(&target), &target);
    EXPECT_EQ(target.objectId(), 7);
    EXPECT_EQ(target.entries(), 2);
    EXPECT_FALSE(manager->hasError());

    // A null body reads back as null and is no error.
    const int32_t null = writeBody(nullptr);
    manager->seekTo(null);
    EXPECT_EQ(manager->readObjectBody(), nullptr);
    EXPECT_FALSE(manager->hasError());
}

TEST_F(ObjectBodies, BadBodiesFailWithTheirMessage) {
    // The 16 bytes that follow a composite's class id. The cases add a member count and the start
    // of a member.
    const std::string composite7 = "01 00 00 00 07 00 00 00 00 00 00 00 01 00 00 00";
    std::string deepNesting;
    for (int level = 0; level < 300; ++level) {
        // Each level announces one member, and the next level is that member. 300 levels go past
        // the depth the reader accepts, so it must stop with an error.
        deepNesting += " F0 02 " + composite7 + " 01 00";
    }
    // Class ids and tags are stored low byte first: 88 99 is 0x9988 or 39304, and E7 03 is 999. In
    // a reference, number 1 is the outermost object, which may not be its own member. Number 0
    // means null, which is valid without a target but an error when one has to be filled.
    struct Case {
        const char* name;
        std::string body;
        bool withTarget;
        const char* message;
    } cases[] = {
        {"bad start tag", "88 99 00 00 F0 02", false,
         "[MAGIC] Bad magic number: 39304 (should be 34952)"},
        {"unknown class id", "88 88 00 00 E7 03", false,
         "[NOCREATE] RWFactory: no create function for class with ID 999 (0x3e7)"},
        {"class id kept for names", "88 88 00 00 00 90", false,
         "[NOCREATE] RWFactory: no create function for class with ID 36864 (0x9000)"},
        {"reference past the objects read", "88 88 00 00 FF FF 01 00", false,
         "[REF] Bad persistence reference"},
        {"reference instead of the target", "88 88 00 00 FF FF 00 00", true,
         "[REF] Bad persistence reference"},
        {"target of another class", "88 88 00 00 03 00", true, "[CLASS]"},
        {"member of an unknown class", "88 88 00 00 F0 02 " + composite7 + " 01 00 E7 03", false,
         "[NOCREATE] RWFactory: no create function for class with ID 999 (0x3e7)"},
        {"member referring to its parent", "88 88 00 00 F0 02 " + composite7 + " 01 00 FF FF 01 00",
         false, "[REF] Bad persistence reference"},
        {"member referring past the objects read",
         "88 88 00 00 F0 02 " + composite7 + " 01 00 FF FF 02 00", false,
         "[REF] Bad persistence reference"},
        {"members nested too deeply", "88 88 00 00" + deepNesting, false,
         "[BODY] Bad object body at 278"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiagnosticRecorder diagnostics;
        auto file = fileWithBody(hexBytes(c.body));
        MPersistentComposite target(5);
        EXPECT_EQ(file->readObjectBody(c.withTarget ? &target : nullptr), nullptr);
        EXPECT_TRUE(file->hasError());
        EXPECT_TRUE(diagnostics.saw(c.message))
            << (diagnostics.texts.empty() ? "" : diagnostics.texts[0]);
        // Holds for the cases with a target too: the bad reference and the wrong class are found
        // before anything is written into it.
        EXPECT_EQ(target.objectId(), 5);
    }
}

TEST_F(ObjectBodies, BodyCutShortByTheEndOfTheFileReadsAsNull) {
    auto object = composite(7);
    const Bytes body = bodyAt(writeBody(object.get()), 24);
    // The cuts fall in the start tag, right behind it, inside and behind the class id, in the
    // fields and one byte before the end.
    for (size_t cut : {0, 2, 4, 5, 6, 12, 23}) {
        SCOPED_TRACE(cut);
        DiagnosticRecorder diagnostics;
        auto file = inMemoryRecordFile();
        // A new file ends at 274. Writing there without allocating a chunk makes the file stop
        // right after the cut bytes.
        file->seekTo(274);
        file->file().writeBytes(body.data(), cut);
        file->seekTo(274);
        EXPECT_EQ(file->readObjectBody(), nullptr);
        // Running out of file is reported through atEnd() and gives no diagnostic, unlike a body
        // with wrong contents.
        EXPECT_TRUE(file->atEnd());
        EXPECT_TRUE(diagnostics.texts.empty());
    }
}

TEST_F(ObjectBodies, SizeMatchesTheBytesWrittenForEveryRegisteredClass) {
    size_t classes = 0;
    for (const KitClassRow& row : foundationClassRows()) {
        // A row may have no create function, and a created object may not be an MPersistent. Both
        // end as a null object and are skipped.
        std::unique_ptr<KitCollectable> made(row.create ? row.create() : nullptr);
        auto* object = dynamic_cast<MPersistent*>(made.get());
        if (!object) {
            continue; // a class that cannot be made (the counted pointer)
        }
        SCOPED_TRACE(row.name);
        ++classes;
        const int32_t payload = writeBody(object);
        manager->seekTo(payload);
        std::unique_ptr<MPersistent> back(manager->readObjectBody());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->isA(), object->isA());
        // The read must also end exactly at the computed size, so the size, the writer and the
        // reader agree for this class.
        EXPECT_EQ(manager->file().position(), payload + int32_t(manager->objectBodySize(object)));
    }
    // Without this the test would pass even if the loop had skipped the whole table.
    EXPECT_GE(classes, 2u);
    EXPECT_FALSE(manager->hasError());
}

namespace {

// A composite that reads its members and then runs out of memory.
class FailingComposite : public MPersistentComposite {
public:
    static constexpr std::uint16_t kClassId = 0x7E7E;
    using MPersistentComposite::MPersistentComposite;
    std::uint16_t isA() const override { return kClassId; }
    bool restoreGuts(KitBinaryFile& file) override {
        MPersistentComposite::restoreGuts(file);
        throw std::bad_alloc();
    }
    bool restoreGuts(KitVIStream& stream) override {
        MPersistentComposite::restoreGuts(stream);
        throw std::bad_alloc();
    }
};

} // namespace

// Every object made before the failure is deleted exactly once; a target is left to its owner.
TEST_F(ObjectBodies, AllocationFailureWhileReadingFailsTheBody) {
    // Reading creates objects by class id, so the class must be registered or the read would stop
    // at an unknown id before reaching the throw.
    registry.add({FailingComposite::kClassId, "FailingComposite",
                  []() -> KitCollectable* { return new FailingComposite; }});
    auto failing = std::make_unique<FailingComposite>(7);
    failing->insert(new MPersistentComposite(8));
    // Here the failing object is a member, with a member of its own. When it throws, the outer
    // composite is only half read.
    auto outer = composite(1);
    auto* inner = new FailingComposite(2);
    inner->insert(new MPersistentComposite(3));
    outer->insert(inner);
    struct Case {
        const char* name;
        const MPersistent* object;
        bool withTarget;
    } cases[] = {
        {"failing body", failing.get(), false},
        {"failing body into a target", failing.get(), true},
        {"failing member", outer.get(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiagnosticRecorder diagnostics;
        const int32_t payload = writeBody(c.object);
        manager->seekTo(payload);
        // The target is on the stack and belongs to the test, so the reader must not delete it
        // when the read fails.
        FailingComposite target(5);
        // The bad_alloc must not leave the call: it is turned into a null result, an error state
        // and a message naming the body's offset.
        EXPECT_EQ(manager->readObjectBody(c.withTarget ? &target : nullptr), nullptr);
        EXPECT_TRUE(manager->hasError());
        EXPECT_TRUE(diagnostics.saw("[BODY] Bad object body at " + std::to_string(payload)))
            << (diagnostics.texts.empty() ? "" : diagnostics.texts[0]);
        // The failed manager refuses further work, so the next case gets a new one.
        manager = inMemoryRecordFile();

        // Repeats the case without a manager, first through a KitBinaryFile and then through a
        // binary stream, because each uses a different restoreGuts overload.
        KitBinaryFile file;
        kitStore(file, c.object);
        KitBinaryFile in(file.contents());
        if (c.withTarget) {
            EXPECT_FALSE(kitRestoreInto(in, target));
        } else {
            EXPECT_EQ(kitRestore(in), nullptr);
        }
        EXPECT_TRUE(in.failed());

        KitVectorSink sink;
        // The output stream is a temporary that is gone at the end of this statement, before the
        // sink's bytes are read.
        kitStore(*KitVOStream::make(kKitBinaryStream, sink), c.object);
        // Built from the sink's own pointer and length, so the sink is declared first and outlives
        // the source.
        KitBufferSource source(sink.bytes().data(), sink.bytes().size());
        auto stream = KitVIStream::make(kKitBinaryStream, source);
        if (c.withTarget) {
            EXPECT_FALSE(kitRestoreInto(*stream, target));
        } else {
            EXPECT_EQ(kitRestore(*stream), nullptr);
        }
        EXPECT_TRUE(stream->failed());
    }
}
