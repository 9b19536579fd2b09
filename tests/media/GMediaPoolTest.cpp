// The media pool: lookups by size id and by size box, the iterator's restart, its stored form
// and its kinds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "media/GMedia.h"
#include "media/GMediaPool.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/HexBytes.h"
#include "tests/support/RecordingAttributeVisitor.h"

namespace {
class GMediaPoolTest : public MediaRegistryTest {};

// Makes a medium from the few properties these tests vary. The same size is passed for both size
// arguments, so a mix-up between those two would go unnoticed here.
GMedia* paper(const char* name, std::int16_t sizeId, GPoint size, std::int16_t orientation = 0,
              std::uint16_t xResolution = 600, std::uint16_t yResolution = 600) {
    return new GMedia(name, size, size, GPoint{}, orientation, sizeId, xResolution, yResolution,
                      190, 0, nullptr, nullptr);
}

// Letter portrait and landscape at 600 dpi, Letter at 300 dpi, a second Letter entry, A4,
// an entry with a negative width, and a Letter at 600 x 300 dpi.
std::unique_ptr<GMediaPool> samplePool() {
    // The tests refer to these media by position, 0 to 6 in insertion order, so add new ones at
    // the end and check the expected name lists.
    auto pool = std::make_unique<GMediaPool>(7);
    pool->insert(paper("Letter", 1, GPoint{5100, 6600}));
    pool->insert(paper("Letter", 1, GPoint{6600, 5100}, 90));
    pool->insert(paper("Letter", 1, GPoint{2550, 3300}, 0, 300, 300));
    pool->insert(paper("Letter again", 1, GPoint{5100, 6600}));
    pool->insert(paper("A4", 9, GPoint{4960, 7016}));
    pool->insert(paper("Wide", 50, GPoint{-1, 6600}));
    pool->insert(paper("Letter", 1, GPoint{5100, 3300}, 0, 600, 300));
    return pool;
}

// Runs the iterator to its end. A caller can pass the same iterator again, because running off the
// end puts it back before the first medium.
std::vector<std::string> names(GMediaPoolIterator& media) {
    std::vector<std::string> out;
    while (media.advance()) {
        out.push_back(static_cast<GMedia*>(media.current())->name());
    }
    return out;
}
} // namespace

TEST_F(GMediaPoolTest, FindBySizeIdTakesTheFirstExactMatch) {
    std::unique_ptr<GMediaPool> pool = samplePool();
    ASSERT_EQ(pool->entries(), 7);
    GMedia* letter = pool->findBySizeId(1, 0, 600, 600);
    ASSERT_NE(letter, nullptr);
    // Members 0 and 3 share size id, orientation and resolution; the earlier one wins.
    EXPECT_EQ(letter, pool->members().at(0));
    // When the fourth argument is left out, the y resolution equals the x resolution. Member 6, at
    // 600 x 300, is thus reached by naming both, as two lines further down.
    EXPECT_EQ(pool->findBySizeId(1, 90, 600), pool->members().at(1));
    EXPECT_EQ(pool->findBySizeId(1, 0, 300), pool->members().at(2));
    EXPECT_EQ(pool->findBySizeId(1, 0, 600, 300), pool->members().at(6));
    EXPECT_EQ(pool->findBySizeId(9, 0, 600), pool->members().at(4));

    EXPECT_EQ(pool->findBySizeId(9, 90, 600), nullptr) << "no A4 landscape";
    EXPECT_EQ(pool->findBySizeId(1, 0, 1200), nullptr) << "no scaling between resolutions";
    EXPECT_EQ(pool->findBySizeId(1, 180, 600), nullptr);
    EXPECT_EQ(pool->findBySizeId(50, 0, 600), nullptr) << "negative sizes are never found";
    EXPECT_EQ(GMediaPool(3).findBySizeId(1, 0, 600), nullptr);
}

TEST_F(GMediaPoolTest, SelectBoundsAreInclusiveAndTheIteratorStartsOver) {
    std::unique_ptr<GMediaPool> pool = samplePool();
    // Letter at 5100 x 6600 lies on the upper width and lower height bounds, and A4 at 4960 x 7016
    // on the opposite two, so both depend on the bounds being inclusive. The landscape entry drops
    // out by orientation, the 300 dpi one by resolution.
    std::unique_ptr<GMediaPoolIterator> media =
        pool->select(0, 600, GPoint{4960, 6600}, GPoint{5100, 7016});
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(names(*media), (std::vector<std::string>{"Letter", "Letter again", "A4"}));
    EXPECT_EQ(media->current(), nullptr) << "before the first medium again";
    EXPECT_EQ(names(*media), (std::vector<std::string>{"Letter", "Letter again", "A4"}));

    // Moving either width bound inwards by one excludes A4 at 4960 and both Letters at 5100.
    media = pool->select(0, 600, GPoint{4961, 6600}, GPoint{5099, 7016});
    EXPECT_TRUE(names(*media).empty());
    media = pool->select(0, 600, 600, GPoint{6000, 6000}, GPoint{100, 100});
    EXPECT_FALSE(media->advance()) << "minimum above maximum";
    // With the full 16-bit range "Wide" is returned despite its width of -1: `select` compares
    // sizes as signed numbers, whereas `findBySizeId` passes over negative ones.
    media = pool->select(0, 600, GPoint{-32768, -32768}, GPoint{32767, 32767});
    EXPECT_EQ(names(*media), (std::vector<std::string>{"Letter", "Letter again", "A4", "Wide"}));
}

TEST_F(GMediaPoolTest, OtherAttributesInAPoolNeverMatch) {
    GMediaPool pool(1);
    pool.insert(new GValueAttribute(1, kMediaId)); // the first choice fixes the class
    EXPECT_EQ(pool.entries(), 1);
    // The lookup must pass over an attribute that is not a medium instead of reading media fields
    // from it.
    EXPECT_EQ(pool.findBySizeId(0, 0, 600), nullptr);
}

TEST_F(GMediaPoolTest, StoredFormIsTheEnumerationsAndAVersion) {
    GMediaPool empty(0x25);
    empty.setSerialNumber(3);
    // The pool adds just the last four bytes, its version. Everything before them comes from the
    // enumeration it is built on, so a change there alters the stored form of pools too.
    EXPECT_EQ(hexString(storeOnFile(&empty)),
              hexString(hexBytes("88 88 00 00 EE 03 | 01 00 00 00 25 00 00 00 03 00 00 00 |"
                                 "01 00 00 00 01 00 | 01 00 00 00 00 00 | 01 00 00 00 FF FF "
                                 "00 00 00 00 | 01 00 00 00")));
    expectRoundTrips(empty, "empty");

    std::unique_ptr<GMediaPool> pool = samplePool();
    // Choosing the fifth medium means the round trip covers a current choice as well as the
    // members.
    pool->setCurrentChoice(pool->members().at(4));
    expectRoundTrips(*pool, "sample");
    expectCutsFailCleanly(*pool, "sample");

    // The pool's own version is read and not checked.
    std::vector<std::uint8_t> bytes = storeOnFile(pool.get());
    // This is the high byte of the closing four-byte version, turning 1 into 0x09000001. The pool
    // must still load and equal the original.
    bytes.back() = 9;
    // Starts as true so that the check below passes only if the restore really clears it.
    bool failed = true;
    std::unique_ptr<MPersistent> back = restoreFromFile(bytes, &failed);
    EXPECT_FALSE(failed);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isEqualTo(*pool));
}

TEST_F(GMediaPoolTest, KindsCopiesAndDispatch) {
    std::unique_ptr<GMediaPool> pool = samplePool();
    for (std::uint16_t kind : {1006, 764, 757, 753, 751}) {
        EXPECT_TRUE(pool->isKindOf(kind)) << kind;
    }
    // The registry builds the object from its class number alone, so its object id is 0 until
    // something sets or reads one.
    std::unique_ptr<KitCollectable> made(registry.create(1006));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<GMediaPool*>(made.get())->objectId(), 0);

    std::unique_ptr<GMediaPool> copy(pool->copy());
    EXPECT_TRUE(copy->isEqualTo(*pool));
    // The pointers are identical, so changing a medium through the copy also changes it in the
    // source pool.
    EXPECT_EQ(copy->members().at(0), pool->members().at(0)) << "copies share the media";
    GEnumAttribute plain(7);
    // The same object id is not enough: a plain enumeration is not equal to a pool.
    EXPECT_FALSE(pool->isEqualTo(plain));

    RecordingAttributeVisitor peripheral;
    pool->applyToPeripheral(peripheral);
    // The visitor sees the pool as one ordinary enumeration with id 7, and its seven media are not
    // visited one by one.
    EXPECT_EQ(peripheral.visits, (std::vector<RecordingAttributeVisitor::Visit>{{"enum", 7}}));
}
