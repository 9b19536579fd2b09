// The booklet and optional-media lists: elements, copies, equality without the other word and
// the stored form, whose key and other word are read whatever the version.
#include <gtest/gtest.h>

#include <memory>

#include "media/GBookletComposite.h"
#include "media/GOptMediaComposite.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/HexBytes.h"
#include "tests/support/RecordingAttributeVisitor.h"

namespace {
class GIdListAttributeTest : public MediaRegistryTest {};
} // namespace

TEST_F(GIdListAttributeTest, ElementsAndCopies) {
    GOptMediaComposite tray(5, 77);
    EXPECT_EQ(tray.count(), 0u);
    // An index past the end yields -1 instead of failing, even for 0xFFFFFFFF. Ids may themselves
    // be negative, as -3 shows, so use `count()` to tell where the list ends.
    EXPECT_EQ(tray.element(0), -1);
    tray.addId(1);
    tray.addId(9);
    tray.addId(-3);
    EXPECT_EQ(tray.key(), 5);
    EXPECT_EQ(tray.element(0), 1);
    EXPECT_EQ(tray.element(2), -3);
    EXPECT_EQ(tray.element(3), -1);
    EXPECT_EQ(tray.element(0xFFFFFFFF), -1);

    auto source = std::make_unique<GBookletComposite>(1, 0);
    source->addPair(4, 8);
    // The caller owns the result of `copy()`. One pair adds two ids, so the copy stays at a count
    // of 2 when the source grows.
    std::unique_ptr<GBookletComposite> copy(source->copy());
    source->addPair(5, 6);
    EXPECT_EQ(copy->count(), 2u);
    // Destroying the source before the next read shows that the copy does not depend on the
    // source's storage.
    source.reset();
    EXPECT_EQ(copy->element(1), 8);

    // The ids are plain numbers and not member attributes: the iterator exists but has nothing to
    // step to, and the peripheral call reports 1 without visiting anything.
    std::unique_ptr<MPersistentIterator> members = copy->createIterator();
    ASSERT_NE(members, nullptr);
    EXPECT_FALSE(members->advance());
    RecordingAttributeVisitor peripheral;
    EXPECT_EQ(copy->applyToPeripheral(peripheral), 1);
    EXPECT_TRUE(peripheral.visits.empty());
}

TEST_F(GIdListAttributeTest, EqualityIgnoresTheOtherWordButNotTheOrder) {
    GBookletComposite a(1, 10), b(1, 20), reversed(1, 10);
    a.addPair(4, 8);
    b.addPair(4, 8);
    reversed.addPair(8, 4);
    // With equal serial numbers, the other word (10 against 20) is the remaining difference, and
    // it must not count.
    b.setSerialNumber(a.serialNumber());
    EXPECT_TRUE(a.isEqualTo(b));
    EXPECT_FALSE(a.isEqualTo(reversed));
    GBookletComposite otherKey(2, 10);
    otherKey.addPair(4, 8);
    EXPECT_FALSE(a.isEqualTo(otherKey));
    // Key, other word and ids all agree with `a`, so matching contents are not enough across
    // classes.
    GOptMediaComposite sameIds(1, 10);
    sameIds.addId(4);
    sameIds.addId(8);
    EXPECT_FALSE(a.isEqualTo(sameIds)) << "another class";
    EXPECT_TRUE(a.isKindOf(794) && !a.isKindOf(796) && sameIds.isKindOf(796));
    EXPECT_TRUE(a.isKindOf(753) && a.isKindOf(751));
}

TEST_F(GIdListAttributeTest, StoredForm) {
    GOptMediaComposite tray(3, -1);
    tray.setSerialNumber(2);
    tray.addId(1);
    tray.addId(0x4000);
    // The last groups are the key 3, the other word -1 as FF FF, the count 2, and the ids 1 and
    // 0x4000 at two bytes apiece, low byte first.
    const char* guts = "01 00 00 00 00 00 00 00 02 00 00 00 | 01 00 00 00 01 00 | 02 00 00 00 |"
                       "03 00 | FF FF | 02 00 00 00 | 01 00 00 40";
    EXPECT_EQ(hexString(saveGutsOnFile(tray)), hexString(hexBytes(guts)));
    expectRoundTrips(tray, "optional media");
    expectCutsFailCleanly(tray, "optional media");
    GBookletComposite booklet(260, 1);
    booklet.addPair(1, 2);
    expectRoundTrips(booklet, "booklet");

    // Version 3: the key and the other word are read, the ids stay as they were.
    std::vector<std::uint8_t> bytes = hexBytes("88 88 00 00 1C 03");
    std::vector<std::uint8_t> fields = hexBytes(guts);
    // Byte 18 begins the list's own version. The key and other word behind it are still restored,
    // but the count remains 0.
    fields[18] = 3;
    bytes.insert(bytes.end(), fields.begin(), fields.end());
    std::unique_ptr<MPersistent> back = restoreFromFile(bytes);
    auto* read = dynamic_cast<GOptMediaComposite*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->key(), 3);
    EXPECT_EQ(read->otherWord(), -1);
    EXPECT_EQ(read->count(), 0u);
}
