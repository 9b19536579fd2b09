// Paper-handling devices: the dictionary's order, the default variant, removal, the flags,
// iteration over the default variant and the stored form with version 1.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/GAttributeComposite.h"
#include "media/GBin.h"
#include "media/GPaperHandlingDevice.h"
#include "media/GTray.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/HexBytes.h"
#include "tests/support/OwnPartInStore.h"
#include "tests/support/RecordingAttributeVisitor.h"

namespace {
// Exercises a device as a dictionary from 16-bit keys to counted variants, each a composite of
// bins or trays. Insertion order, bucket order and the default key affect one another, so the
// order of the calls within a test matters. The stored-form tests patch single bytes at computed
// offsets to obtain records that the current writer does not produce.
class GPaperHandlingDeviceTest : public MediaRegistryTest {};

using Keys = std::vector<std::uint16_t>;

// A variant with one bin per id given.
GCountedSmrtPtr<MPersistent> bins(std::initializer_list<std::int16_t> ids) {
    // The number of ids is the variant's size. An empty list still gives an object, which is
    // stored like any other, unlike a null pointer under a key.
    auto* variant = new GAttributeComposite(0);
    for (std::int16_t id : ids) {
        variant->insert(new GBin("Bin", id, 0));
    }
    return GCountedSmrtPtr<MPersistent>(variant);
}

Keys keysOf(const GPaperHandlingDevice& device) {
    // The 99 is there to be overwritten: it would remain in front if memberKeys appended to the
    // vector instead of replacing its contents.
    Keys keys{99};
    device.memberKeys(keys);
    return keys;
}
} // namespace

TEST_F(GPaperHandlingDeviceTest, KeysComeInBucketOrder) {
    GPaperHandlingDevice device("Output", GPaperHandlingDevice::kOutputDevice, 1, 0, 1, 0, 90);
    // 3, 19 and 35 lie 16 apart and share a bucket, where they keep their insertion order; 1 is
    // inserted last but its bucket comes first.
    for (std::uint16_t key : {3, 19, 35, 1}) {
        device.insertMember(key, bins({1}));
    }
    EXPECT_EQ(keysOf(device), (Keys{1, 3, 19, 35}));
    // The first key inserted becomes the default, even though 1 is both smaller and earlier in the
    // bucket order.
    EXPECT_EQ(device.defaultMember(), 3);
    // Inserting under an existing key replaces the variant and moves the key to the end of its
    // bucket, so the count stays at 4 while the order changes.
    device.insertMember(3, bins({1, 2}));
    EXPECT_EQ(keysOf(device), (Keys{1, 19, 35, 3}));
    EXPECT_EQ(device.memberCount(), 4u);
    EXPECT_EQ(device.findMember(3)->entries(), 2);
    EXPECT_TRUE(device.containsMember(35));
    // 51 is 35 + 16 and belongs to the same bucket, so the lookup has to compare keys and not just
    // find the bucket occupied.
    EXPECT_FALSE(device.containsMember(51));
    EXPECT_EQ(device.findMember(51), nullptr);
}

TEST_F(GPaperHandlingDeviceTest, TheDefaultFollowsInsertionAndRemoval) {
    GPaperHandlingDevice device;
    device.insertMember(5, bins({1}));
    EXPECT_EQ(device.defaultMember(), 5);
    device.insertMember(7, bins({1, 2, 3}));
    device.insertMember(21, bins({}));
    EXPECT_EQ(device.defaultMember(), 5);
    // A key that is not in the dictionary is refused with 0, and the earlier default stays.
    EXPECT_EQ(device.setDefaultMember(8), 0);
    EXPECT_EQ(device.defaultMember(), 5);
    // The sizes are 1, 3 and 0, yet the smallest is 1: an empty variant does not count towards the
    // minimum.
    EXPECT_EQ(device.smallestMemberSize(), 1);
    EXPECT_EQ(device.largestMemberSize(), 3);
    EXPECT_EQ(device.defaultMemberSize(), 1);

    std::unique_ptr<MPersistent> removed = device.removeMember(5);
    ASSERT_NE(removed, nullptr);
    // When the default is removed, the first remaining key in bucket order takes over, not the
    // smallest: 21 shares the bucket of 5 (21 - 16).
    EXPECT_EQ(device.defaultMember(), 21) << "bucket 5 comes before bucket 7";
    EXPECT_EQ(device.removeMember(5), nullptr);
    EXPECT_EQ(device.setDefaultMember(7), 1);
    EXPECT_EQ(device.defaultMemberSize(), 3);

    // A variant that others hold too comes out as a copy.
    GCountedSmrtPtr<MPersistent> shared = bins({4});
    device.insertMember(9, shared);
    removed = device.removeMember(9);
    // The caller receives sole ownership, and handing out the shared object itself would let it be
    // deleted while the counted pointer still refers to it.
    EXPECT_NE(removed.get(), shared.get());
    EXPECT_TRUE(removed->isEqualTo(*shared));

    device.removeMember(7);
    device.removeMember(21);
    // Key 0 stands for "no default" once the dictionary is empty, and the size queries answer 0
    // rather than failing.
    EXPECT_EQ(device.defaultMember(), 0);
    EXPECT_EQ(device.memberCount(), 0u);
    EXPECT_EQ(device.smallestMemberSize(), 0);
    EXPECT_EQ(device.largestMemberSize(), 0);
    EXPECT_EQ(device.defaultMemberSize(), 0);
}

TEST_F(GPaperHandlingDeviceTest, FlagsAndIteration) {
    GPaperHandlingDevice fixed("Input", GPaperHandlingDevice::kInputDevice, 0, 0, 3, 0, 0);
    EXPECT_EQ(fixed.isInstalled(), 1) << "not optional: always installed";
    // The call returns the flag just set, but isInstalled still answers 1 because the device is
    // not optional. The two setters below return the previous value instead.
    EXPECT_EQ(fixed.setInstalled(0), 0);
    EXPECT_EQ(fixed.isInstalled(), 1);
    EXPECT_EQ(fixed.setModelMatchRule(2), 3);
    EXPECT_EQ(fixed.setOptionDetectFlag(1), 0);
    EXPECT_EQ(fixed.optionDetectFlag(), 1);

    GPaperHandlingDevice optional;
    EXPECT_EQ(optional.isOptional(), 1);
    EXPECT_EQ(optional.isInstalled(), 0);
    EXPECT_EQ(optional.setInstalled(1), 1);
    EXPECT_EQ(optional.isInstalled(), 1);
    optional.setInstalled(0);
    // The installed flag was just cleared; isInstalled combines it with the optional flag at the
    // time of the call, so clearing the second one turns the answer to 1.
    optional.setOptional(0);
    EXPECT_EQ(optional.isInstalled(), 1);

    // Without a default variant the iterator is still an object, one that ends at once, so a
    // caller can loop without a null test.
    std::unique_ptr<MPersistentIterator> none = fixed.createIterator();
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->advance());

    auto* trays = new GAttributeComposite(0);
    trays->insert(new GTray("Tray 1", 1, 0));
    trays->insert(new GTray("Tray 2", 2, 0));
    fixed.insertMember(1, GCountedSmrtPtr<MPersistent>(trays));
    std::unique_ptr<MPersistentIterator> walk = fixed.createIterator();
    std::vector<std::int16_t> ids;
    // The iterator starts before the first element, so advance must come before current. The cast
    // holds because this variant contains nothing but trays.
    while (walk->advance()) {
        ids.push_back(static_cast<GTray*>(walk->current())->id());
    }
    EXPECT_EQ(ids, (std::vector<std::int16_t>{1, 2}));
    RecordingAttributeVisitor peripheral;
    EXPECT_EQ(fixed.applyToPeripheral(peripheral), 1);
    EXPECT_TRUE(peripheral.visits.empty());
}

TEST_F(GPaperHandlingDeviceTest, EqualityLeavesTheVariantsOut) {
    GPaperHandlingDevice device(4, "Finisher", 1, 1, 1, 2, 1, "Finisher", "", 90);
    device.insertMember(1, bins({1}));
    std::unique_ptr<GPaperHandlingDevice> copy(device.copy());
    EXPECT_TRUE(copy->isEqualTo(device));
    EXPECT_EQ(copy->findMember(1), device.findMember(1)) << "copies share the variants";
    copy->removeMember(1);
    // The replacement has two bins instead of one under the same key, and equality does not
    // notice. A further key, inserted below, does make the devices unequal.
    copy->insertMember(1, bins({1, 2}));
    EXPECT_TRUE(copy->isEqualTo(device));
    copy->insertMember(2, bins({1}));
    EXPECT_FALSE(copy->isEqualTo(device));
}

TEST_F(GPaperHandlingDeviceTest, StoredForm) {
    GPaperHandlingDevice device("In", 0, 1, 1, 3, 1, 0x5A);
    device.setSerialNumber(8);
    device.insertMember(17, bins({}));
    // A null variant is a legal entry in memory. It is left out of the stored count as well as the
    // entries, so the count below is 1, not 2.
    device.insertMember(2, GCountedSmrtPtr<MPersistent>());
    GDisplayString display(0, "", "");
    display.setSerialNumber(9);
    device.setDisplayString(display);
    std::vector<std::uint8_t> guts = saveGutsOnFile(device);
    // From offset 18: version 2, the name "In", the three flags 0, 1 and 1, default key 17 (11
    // 00), a 32-bit count of 1 and the first key, 17 again.
    EXPECT_EQ(hexString({guts.begin() + 18, guts.begin() + 40}),
              "02 00 00 00 02 00 49 6E 00 00 01 00 01 00 11 00 01 00 00 00 11 00");
    EXPECT_EQ(device.binaryStoreSize(), ownPartInStore(device).size());
    std::unique_ptr<MPersistent> back = restoreFromFile(storeOnFile(&device));
    auto* read = dynamic_cast<GPaperHandlingDevice*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(keysOf(*read), (Keys{17})) << "a key without an object is not stored";
    EXPECT_EQ(read->defaultMember(), 17);
    // The key with the null variant does not survive storing, so the restored device would be
    // unequal if it stayed in.
    device.removeMember(2);
    expectRoundTrips(device, "device");
    expectCutsFailCleanly(device, "device");

    GPaperHandlingDevice three("Out", 1, 1, 1, 2, 0, 0x5B);
    for (std::uint16_t key : {1, 2, 3}) {
        three.insertMember(key, bins({1}));
    }
    expectRoundTrips(three, "three variants");
}

TEST_F(GPaperHandlingDeviceTest, AVersionOneRecordGetsRuleOneAndOptionDetect) {
    for (std::uint16_t variants : {1, 3}) {
        GPaperHandlingDevice device("Out", 1, 1, 1, 2, 0, 0x5B);
        for (std::uint16_t key = 1; key <= variants; ++key) {
            device.insertMember(key, bins({1}));
        }
        std::vector<std::uint8_t> bytes = storeOnFile(&device);
        // The version word sits at offset 24, behind the 6-byte class prefix and the inherited 12
        // and 6 bytes. A version 1 record is also shorter, hence the cut at the end.
        bytes[4 + 2 + 12 + 6] = 1;
        bytes.resize(bytes.size() - (4 + 2 + device.displayString().binaryStoreSize()));
        bool failed = true;
        std::unique_ptr<MPersistent> back = restoreFromFile(bytes, &failed);
        EXPECT_FALSE(failed);
        auto* read = dynamic_cast<GPaperHandlingDevice*>(back.get());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->memberCount(), variants);
        // The device was built with rule 2 and detect flag 0, so rule 1, and flag 1 for three
        // variants, cannot come from the record. The flag is derived from the count: 1 variant
        // gives 0, and 3 give 1.
        EXPECT_EQ(read->modelMatchRule(), 1);
        EXPECT_EQ(read->optionDetectFlag(), variants >= 2 ? 1 : 0);
    }
}

TEST_F(GPaperHandlingDeviceTest, ARecordWithAKeyStoredTwiceIsRefused) {
    GPaperHandlingDevice device("In", 0, 1, 1, 3, 1, 0x5A);
    GCountedSmrtPtr<MPersistent> first = bins({});
    device.insertMember(1, first);
    device.insertMember(2, bins({}));
    std::vector<std::uint8_t> bytes = storeOnFile(&device);
    // The first key is at 44: prefix 4 + 2, inherited parts 12 + 6, version 4, name 4, four 16-bit
    // fields 8 and count 4. The key itself and the first variant's record follow.
    std::size_t secondKey = 4 + 2 + 12 + 6 + 4 + 4 + 8 + 4 + 2 + 2 + first->binaryStoreSize();
    // Guards the offset arithmetic: a changed layout stops the test here instead of letting it
    // patch some other byte.
    ASSERT_EQ(bytes[secondKey], 2);
    bytes[secondKey] = 1;
    bool failed = false;
    EXPECT_EQ(restoreFromFile(bytes, &failed), nullptr);
    EXPECT_TRUE(failed);
}
