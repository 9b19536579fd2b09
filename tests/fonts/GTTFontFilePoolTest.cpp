// The font file pool: bodies shared by face, italic flag and weight, kept for jobs in the
// dictionary, stored with a job's pages and taken back when they are replayed; the handle's
// stored form.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "fonts/GTTFontFile.h"
#include "fonts/GTTFontFilePool.h"
#include "fonts/TrueTypeTables.h"
#include "tests/fonts/TextStoreFixture.h"
#include "tests/support/TrueTypeBuilder.h"
#include "tests/support/TrueTypeFileDouble.h"

namespace {

using truetype_test::Bytes;
using truetype_test::TrueTypeBuilder;

// Each test runs against a new pool whose bodies are file doubles over one sample font, so keys
// start at 0 and the count of live doubles can be compared before and after a step.
class FontFilePool : public TextStoreTest {
protected:
    // The class row and the font bytes are set before the pool exists, so a body made by the first
    // open already has a font to read and a class that stored data can name.
    FontFilePool() {
        registry.addRows(std::vector<KitClassRow>{TrueTypeFileDouble::classRow()});
        TrueTypeFileDouble::useFont(TrueTypeBuilder::sample().bytes());
        GTTFontFilePool::createGlobalPool();
        pool = GTTFontFilePool::instance();
    }
    // Test locals are gone by the time this runs, so handles normally let go of their bodies
    // before the pool is destroyed. It also runs after a test that has destroyed the pool itself,
    // so a second destroy must be harmless.
    ~FontFilePool() override { GTTFontFilePool::destroyGlobalPool(); }

    // The image lives only for this call. A test that needs a physical font for later reads passes
    // the fixture's info, not one made here.
    std::unique_ptr<GTTFontFile> open(const std::string& face, std::uint16_t weight = 400,
                                      std::uint8_t italic = 0) {
        FontInfoImage image(face, italic, weight);
        return pool->open(image.info());
    }

    TrueTypeFileDouble::PoolScope doubles;
    GTTFontFilePool* pool = nullptr;
    // Must stay above info, because members are initialised in declaration order and info is made
    // from this image.
    FontInfoImage image{"Arial"};
    platform::FontInfo info = image.info();
};

// Keys are handed out in the order new bodies are made: the first open gets 0, the second shares
// it and uses no key, and bold, lower and italic then get 1, 2 and 3.
TEST_F(FontFilePool, FontsShareABodyByExactFaceItalicAndWeight) {
    auto first = open("Arial");
    auto second = open("Arial");
    auto bold = open("Arial", 700);
    auto lower = open("arial");
    auto italic = open("Arial", 400, 0x80);
    ASSERT_NE(first->body(), nullptr);
    EXPECT_EQ(first->body(), second->body());
    EXPECT_EQ(first->body()->referenceCount(), 2);
    EXPECT_EQ(first->body()->key(), 0u);
    EXPECT_EQ(bold->body()->key(), 1u);
    EXPECT_EQ(lower->body()->key(), 2u) << "faces compare case-sensitively";
    EXPECT_EQ(italic->body()->key(), 3u) << "any non-zero italic byte is italic";
    // The temporary handle finds the body made for italic byte 0x80 and is gone at the end of the
    // statement, so the node count below stays at 4.
    EXPECT_EQ(open("Arial", 400, 1)->body(), italic->body());
    EXPECT_EQ(pool->openNodes(), 4u);
    EXPECT_TRUE(first->isEqualTo(*second));

    // Five handles are still held here. The reset forgets their nodes without touching the
    // handles, so the next open of Arial makes a new body instead of finding the old one.
    pool->reset();
    EXPECT_EQ(pool->openNodes(), 0u);
    EXPECT_EQ(open("Arial")->body()->key(), 0u) << "numbered from 0 after a reset";
}

// A face that cannot be read inside the given bytes counts as the empty name, while the fields
// that can be read still apply. That is why the comparison handles differ in weight, 400 and 0.
TEST_F(FontFilePool, HostileFontInfosOpenAsTheEmptyFace) {
    auto named = open("", 400);
    std::vector<std::uint8_t> faceOutside = FontInfoImage("Arial").bytes;
    faceOutside[platform::FontInfo::kFace] = 0xFF;
    std::vector<std::uint8_t> noZero = FontInfoImage("Arial").bytes;
    // The last byte is the zero that ends the face name, so the name now runs to the end of the
    // bytes without a terminator.
    noZero.pop_back();
    for (const auto& bytes : {faceOutside, noZero}) {
        auto handle = pool->open(platform::FontInfo(bytes.data(), bytes.size()));
        EXPECT_EQ(handle->body(), named->body());
    }
    auto unweighted = open("", 0);
    // All ten bytes are 0, so the weight reads as 0 wherever its field lies, and the body to match
    // is the one opened with weight 0.
    std::vector<std::uint8_t> cut(10, 0);
    auto handle = pool->open(platform::FontInfo(cut.data(), cut.size()));
    EXPECT_EQ(handle->body(), unweighted->body()) << "every field outside the bytes reads as 0";
}

TEST_F(FontFilePool, ARegisteredBodyOutlivesItsHandlesInTheDictionaryOnly) {
    auto handle = open("Arial");
    // The raw pointer is used after the handle is gone. That works only because the dictionary's
    // hold keeps the body alive.
    GTTFontFileImp* body = handle->body();
    EXPECT_EQ(handle->registerForJob(5), 1);
    EXPECT_EQ(handle->registerForJob(5), 1);
    EXPECT_EQ(body->referenceCount(), 2) << "the dictionary's hold counts once";
    handle.reset();
    EXPECT_EQ(body->referenceCount(), 1);
    EXPECT_EQ(pool->dictionary().find(0), body);
    EXPECT_EQ(pool->openNodes(), 0u);
    // Opening looks at the bodies that handles hold, not at the dictionary. Key 0 is still taken
    // by the registered body, so the new one gets key 1.
    auto next = open("Arial");
    EXPECT_NE(next->body(), body) << "a new realisation makes a new body";
    EXPECT_EQ(next->body()->key(), 1u);
}

// The purge goes by reference count, not by owner: a count of 1 means that the dictionary alone
// holds the body. Times goes although job 6 registered it, and Arial stays with a count of 2, one
// for the handle and one for the dictionary.
TEST_F(FontFilePool, APurgeDestroysOnlyBodiesNoHandleHolds) {
    auto held = open("Arial");
    auto released = open("Times");
    held->registerForJob(5);
    released->registerForJob(6);
    released.reset();
    const int alive = TrueTypeFileDouble::live();
    pool->purgeForJob(0);
    EXPECT_EQ(TrueTypeFileDouble::live(), alive) << "owner 0 purges nothing";
    pool->purgeForJob(5);
    EXPECT_EQ(TrueTypeFileDouble::live(), alive - 1) << "the other owner's body goes too";
    EXPECT_EQ(pool->dictionary().entries(), 1u);
    EXPECT_EQ(held->body()->referenceCount(), 2);
}

// Times, held by the dictionary alone, dies in the reset. Arial falls from 2 references to 1 and
// dies with its handle, which makes two fewer live doubles than at the start.
TEST_F(FontFilePool, AResetReclaimsTheBodiesOnlyTheDictionaryHeld) {
    auto held = open("Arial");
    auto released = open("Times");
    held->registerForJob(5);
    released->registerForJob(5);
    released.reset();
    const int alive = TrueTypeFileDouble::live();
    pool->reset();
    EXPECT_EQ(TrueTypeFileDouble::live(), alive - 1);
    EXPECT_EQ(held->body()->referenceCount(), 1) << "the gone dictionary's hold is dropped";
    EXPECT_EQ(pool->dictionary().entries(), 0u);
    held.reset();
    EXPECT_EQ(TrueTypeFileDouble::live(), alive - 2);
}

TEST_F(FontFilePool, HandlesStoreTheKeyAndChangeCount) {
    auto handle = open("Arial");
    handle->body()->setChangeCount(0x0A0B0C0D);
    // After the leading four bytes come the key, 0 for the first body, and the change count, both
    // with the low byte first. A handle without a body stops after the leading four.
    Bytes own = ownPart(*handle);
    EXPECT_EQ(own, (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A}));
    EXPECT_EQ(handle->binaryStoreSize(), rootSize(*handle) + 12);
    GTTFontFile bodiless;
    EXPECT_EQ(ownPart(bodiless), (Bytes{1, 0, 0, 0}));

    // A restored handle looks its body up by key in the dictionary, so the body has to be
    // registered before the round trips.
    handle->registerForJob(1);
    for (short kind : kKinds) {
        bool failed = true;
        auto back = restoreAs(kind, storeAs(kind, handle.get()), &failed);
        ASSERT_FALSE(failed) << kind;
        auto* read = kindCast<GTTFontFile>(back.get());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->body(), handle->body()) << "found in the dictionary";
    }
    EXPECT_EQ(handle->body()->referenceCount(), 2) << "each read-back handle let go again";
    handle->body()->setChangeCount(0x0A0B0C0C);
    // The restore runs at once, so the stored and the pooled count are both 0x0A0B0C0C: an equal
    // count is accepted.
    auto older = restoreAs(kBinaryFileKind, storeOnFile(handle.get()));
    handle->body()->setChangeCount(0x0A0B0C0B);
    // The patch offset counts back from the end, so 4 hits the low half of the change count. The
    // stored 0x0A0B0C0D is then above the pooled 0x0A0B0C0B and the lookup gives no body.
    auto newer = restoreAs(kBinaryFileKind,
                           patched(*handle, 4, 0x0C0D)); // stored count above the pooled one
    EXPECT_NE(kindCast<GTTFontFile>(older.get())->body(), nullptr);
    EXPECT_EQ(kindCast<GTTFontFile>(newer.get())->body(), nullptr) << "the pooled body is older";
}

TEST_F(FontFilePool, APoolPartTravelsWithTheJobAndAnswersWithoutTheEngine) {
    auto handle = open("Arial");
    const platform::FontInfo* font = &info;
    // Fills the table cache that later goes into the pool part. Without it the replayed body would
    // have to ask the engine for the reads below.
    handle->preloadTables(font, 4);
    auto other = open("Times");
    other->registerForJob(8);
    // Each pass registers the handle again, because saving takes owner 9 away and the reset
    // empties the dictionary. The handle keeps the preloaded body alive across passes.
    for (short kind : kKinds) {
        // Stored pages: the pool part for owner 9, then the handle.
        handle->registerForJob(9);
        Bytes part;
        Bytes stored;
        if (kind == kBinaryFileKind) {
            KitBinaryFile file;
            EXPECT_TRUE(pool->saveForJob(file, 9));
            part = file.contents();
        } else {
            KitVectorSink sink;
            auto out = KitVOStream::make(kind, sink);
            EXPECT_TRUE(pool->saveForJob(*out, 9));
            part = sink.bytes();
        }
        EXPECT_FALSE(handle->body()->hasOwner(9)) << "written once for the owner";
        if (kind == kBinaryFileKind) {
            // The shift binds tighter than the or, so this reads the leading 16-bit entry count,
            // low byte first.
            EXPECT_EQ(part[0] | part[1] << 8, 1) << "only the owner's body";
        }
        stored = storeAs(kind, handle.get());

        // Replayed into an emptied pool.
        pool->reset();
        if (kind == kBinaryFileKind) {
            KitBinaryFile file(part);
            EXPECT_TRUE(pool->restore(file)) << kind;
        } else {
            KitBufferSource source(part.data(), part.size());
            auto in = KitVIStream::make(kind, source);
            EXPECT_TRUE(pool->restore(*in)) << kind;
        }
        // The stored handle carries a key and no tables, so the pool part must be restored first.
        // The body found is the replayed one, not the original that the handle still holds.
        auto back = restoreAs(kind, stored);
        auto* read = kindCast<GTTFontFile>(back.get());
        ASSERT_NE(read, nullptr);
        ASSERT_NE(read->body(), nullptr) << kind;
        EXPECT_NE(read->body(), handle->body());
        const int before = TrueTypeFileDouble::calls().total();
        std::uint8_t bytes[4];
        EXPECT_EQ(read->readTableBytes(font, truetype::kHead, 50, true, bytes, 4), 4u);
        std::uint16_t advance = 0;
        std::int16_t bearing = 0;
        EXPECT_EQ(read->horizontalMetrics(font, 2, advance, bearing), 1);
        EXPECT_EQ(advance, 600);
        EXPECT_EQ(TrueTypeFileDouble::calls().total(), before) << "no engine read";
        EXPECT_EQ(read->body()->referenceCount(), 2);
        back.reset();
        pool->reset();
    }
}

// A stored body with a higher change count meets a pooled one under the same key. If a handle
// holds the pooled body, its contents are updated in place so the handle stays valid; otherwise
// the object itself is exchanged.
TEST_F(FontFilePool, RestoringANewerBodyEnrichesAHeldOneOrReplacesAnUnheldOne) {
    auto handle = open("Arial");
    handle->registerForJob(3);
    GTTFontFileImp* pooled = handle->body();
    // A stored body under the same key that knows more: its preloaded tables.
    TrueTypeFileDouble richer(pooled->key());
    richer.preloadTables(&info, 4);
    richer.setChangeCount(pooled->changeCount() + 50);
    GULongDictionary dictionary;
    // The entry points at a stack object, so it is removed after each save and none is left when
    // the dictionary goes.
    dictionary.insert(richer.key(), &richer);
    KitBinaryFile file;
    ASSERT_TRUE(dictionary.saveTo(file));
    dictionary.remove(richer.key());

    KitBinaryFile in(file.contents());
    ASSERT_TRUE(pool->restore(in));
    EXPECT_EQ(pool->dictionary().find(pooled->key()), pooled) << "the held body stays";
    EXPECT_EQ(pooled->changeCount(), richer.changeCount());
    ASSERT_NE(pooled->tableCache(), nullptr);
    EXPECT_TRUE(pooled->tableCache()->has(truetype::kCmap)) << "enriched by copyFrom";

    // Unheld: the newer body takes the entry.
    handle.reset();
    ASSERT_EQ(pooled->referenceCount(), 1);
    // The first restore made both counts equal, so the stored body needs one more step to be the
    // newer again.
    richer.setChangeCount(richer.changeCount() + 1);
    dictionary.insert(richer.key(), &richer);
    KitBinaryFile again;
    ASSERT_TRUE(dictionary.saveTo(again));
    dictionary.remove(richer.key());
    // Counts both richer and the pooled body. The restore makes one double and destroys one, after
    // which pooled dangles, so the checks look the entry up by key.
    const int alive = TrueTypeFileDouble::live();
    KitBinaryFile in2(again.contents());
    ASSERT_TRUE(pool->restore(in2));
    EXPECT_EQ(TrueTypeFileDouble::live(), alive) << "one replaced by the other";
    EXPECT_EQ(pool->dictionary().find(richer.key())->isA(), TrueTypeFileDouble::kClassId);
    EXPECT_EQ(static_cast<GTTFontFileImp*>(pool->dictionary().find(richer.key()))->referenceCount(),
              1);
}

// A body's life hangs on its references, not on the pool: two handles share it, the first to go
// leaves it alive and the second destroys it.
TEST_F(FontFilePool, HandlesOutlivingThePoolStillLetGoOfTheirBodies) {
    auto handle = open("Arial");
    auto copy = std::unique_ptr<GTTFontFile>(handle->copy());
    const int alive = TrueTypeFileDouble::live();
    GTTFontFilePool::destroyGlobalPool();
    copy.reset();
    EXPECT_EQ(TrueTypeFileDouble::live(), alive);
    handle.reset();
    EXPECT_EQ(TrueTypeFileDouble::live(), alive - 1);
}

// The open still returns a handle, whose operations answer 0. The next key stays 0, so a body that
// could not be made uses up no key.
TEST_F(FontFilePool, WithoutABodyCreatorHandlesHaveNoBody) {
    GTTFontFilePool95::setBodyCreator(nullptr);
    auto handle = open("Arial");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->body(), nullptr);
    std::uint8_t byte = 0;
    EXPECT_EQ(handle->readTableBytes(&info, truetype::kHead, 0, true, &byte, 1), 0u);
    EXPECT_EQ(handle->registerForJob(1), 0);
    EXPECT_EQ(pool->nextKey(), 0u);
}

} // namespace
