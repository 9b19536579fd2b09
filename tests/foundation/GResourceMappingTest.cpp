// Resource mappings and mapping lists: stored forms, collisions and lookups.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/FoundationClasses.h"
#include "foundation/GResourceMappingList.h"
#include "platform/kit/KitBinaryFile.h"
#include "platform/kit/KitRecursiveStore.h"
#include "platform/kit/KitStreamKind.h"
#include "tests/support/HexBytes.h"

namespace {
class ResourceMapping : public ::testing::Test {
protected:
    ResourceMapping() { registry.addRows(foundationClassRows()); }
    KitClassRegistry registry;
    KitClassRegistry::Scope scope{registry};
};

// Serials are cleared first, since a serial is part of the stored bytes and would make them vary;
// this is why the object is not const.
std::vector<std::uint8_t> storeOnFile(MPersistent& object) {
    object.clearSerialNumbers();
    KitBinaryFile file;
    kitStore(file, &object);
    EXPECT_FALSE(file.failed());
    return file.contents();
}

template <class T> std::unique_ptr<T> restoreFile(const std::vector<std::uint8_t>& bytes) {
    KitBinaryFile file(bytes);
    return std::unique_ptr<T>(restorePersistentAs<T>(file));
}

template <class T> std::unique_ptr<T> roundTrip(short kind, const MPersistent& object) {
    KitVectorSink sink;
    // The stream is a temporary that is destroyed at the end of this statement, so it has finished
    // with the sink before the bytes are read.
    kitStore(*KitVOStream::make(kind, sink), &object);
    KitBufferSource source(sink.bytes().data(), sink.bytes().size());
    auto in = KitVIStream::make(kind, source);
    std::unique_ptr<T> read(restorePersistentAs<T>(*in));
    EXPECT_FALSE(in->failed());
    return read;
}

TEST_F(ResourceMapping, DefaultMappingStoredForm) {
    GResourceMapping mapping;
    EXPECT_EQ(mapping.nameStringId(), 0x0FFFFFFF);
    EXPECT_EQ(mapping.systemId(), 0);
    EXPECT_EQ(mapping.driverId(), 0);
    // 12 bytes of base part, then 4 for the version, 4 for the name id and 2 each for the system
    // and driver ids: 24, without the magic and class id word in front.
    EXPECT_EQ(mapping.binaryStoreSize(), 24u);
    EXPECT_EQ(hexString(storeOnFile(mapping)),
              hexString(hexBytes("88 88 00 00 EC 03 | 01 00 00 00 00 00 00 00 00 00 00 00 |"
                                 "01 00 00 00 FF FF FF 0F 00 00 00 00")));
    EXPECT_TRUE(mapping.isKindOf(1004));
    EXPECT_TRUE(mapping.isKindOf(751));
    EXPECT_FALSE(mapping.isKindOf(752));
}

TEST_F(ResourceMapping, RoundTripsOnEveryStreamKind) {
    // The bytes within these values differ, so a wrong byte order shows: 261 is 0x0105 and would
    // come back swapped as 1281.
    GResourceMapping mapping(0x12345678, -2, 261, 9);
    for (short kind : {kKitPortableStream, kKitBinaryStream, kKitEndianTaggedStream}) {
        auto read = roundTrip<GResourceMapping>(kind, mapping);
        ASSERT_NE(read, nullptr) << kind;
        EXPECT_TRUE(read->isEqual(&mapping)) << kind;
        EXPECT_EQ(read->nameStringId(), 0x12345678);
        EXPECT_EQ(read->systemId(), -2);
        EXPECT_EQ(read->driverId(), 261);
    }
}

TEST_F(ResourceMapping, OtherVersionKeepsDefaults) {
    // Version 2 follows a good base part: object id 7 is kept, while the 5, 1 and 2 behind the
    // version do not reach the fields, and the restore still yields an object.
    auto read = restoreFile<GResourceMapping>(
        hexBytes("88 88 00 00 EC 03 | 01 00 00 00 07 00 00 00 00 00 00 00 |"
                 "02 00 00 00 05 00 00 00 01 00 02 00"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->objectId(), 7);
    EXPECT_EQ(read->nameStringId(), 0x0FFFFFFF);
    EXPECT_EQ(read->systemId(), 0);
    EXPECT_EQ(read->driverId(), 0);
}

TEST_F(ResourceMapping, EqualityComparesEveryField) {
    GResourceMapping base(10, 1, 2, 5);
    EXPECT_TRUE(base.isEqualTo(GResourceMapping(10, 1, 2, 5)));
    // Each candidate differs from base in one constructor argument; the last of them is the object
    // id from the base part.
    for (const GResourceMapping& other :
         {GResourceMapping(11, 1, 2, 5), GResourceMapping(10, 9, 2, 5),
          GResourceMapping(10, 1, 9, 5), GResourceMapping(10, 1, 2, 6)}) {
        EXPECT_FALSE(base.isEqualTo(other));
    }
}

TEST_F(ResourceMapping, ListStoredFormIsCompositeAndVersion) {
    GResourceMappingList list(5);
    // 12 for the base part, 4 for the composite's version, 2 for the child count and 4 for the
    // list's own version, which follows the count in an empty list.
    EXPECT_EQ(list.binaryStoreSize(), 22u);
    EXPECT_EQ(hexString(storeOnFile(list)),
              hexString(hexBytes("88 88 00 00 ED 03 | 01 00 00 00 05 00 00 00 00 00 00 00 |"
                                 "01 00 00 00 | 00 00 | 01 00 00 00")));
    EXPECT_TRUE(list.isKindOf(1005));
    EXPECT_TRUE(list.isKindOf(752));
    EXPECT_TRUE(list.isKindOf(751));

    list.add(new GResourceMapping(100, 1, 2, 0));
    list.add(new GResourceMapping(101, 3, 4, 0));
    for (short kind : {kKitPortableStream, kKitBinaryStream}) {
        auto read = roundTrip<GResourceMappingList>(kind, list);
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->isEqual(&list));
        ASSERT_NE(read->findByDriverId(4), nullptr);
        EXPECT_EQ(read->findByDriverId(4)->nameStringId(), 101);
    }
}

TEST_F(ResourceMapping, AddRefusesACollisionOnAnyOneId) {
    GResourceMappingList list;
    ASSERT_TRUE(list.add(new GResourceMapping(100, 1, 2, 0)));
    struct Case {
        std::int32_t name;
        std::int16_t system;
        std::int16_t driver;
    };
    // Each case shares one value with the held mapping: name 100, system 1 and driver 2 in turn.
    for (const Case& c : {Case{100, 7, 8}, Case{200, 1, 8}, Case{200, 7, 2}}) {
        // Can live on the stack because a refused mapping stays with the caller; a list that took
        // it would be left with a pointer to a dead object.
        GResourceMapping refused(c.name, c.system, c.driver, 0);
        EXPECT_FALSE(list.add(&refused)) << c.name << " " << c.system << " " << c.driver;
    }
    EXPECT_EQ(list.entries(), 1);
    // Reuses 200, 7 and 8 from the refused cases, so it can only succeed if they left nothing
    // behind.
    EXPECT_TRUE(list.add(new GResourceMapping(200, 7, 8, 0)));

    // Only the driver id counts for addUniqueDriverId.
    GResourceMapping sameDriver(300, 9, 8, 0);
    EXPECT_FALSE(list.addUniqueDriverId(&sameDriver));
    // Name 100 and system 1 are held already, for which add would refuse this mapping.
    EXPECT_TRUE(list.addUniqueDriverId(new GResourceMapping(100, 1, 9, 0)));
    EXPECT_EQ(list.entries(), 3);
}

TEST_F(ResourceMapping, FindAndRemoveTakeTheFirstMatch) {
    GResourceMappingList list;
    // addUniqueDriverId is needed here, as add would refuse the second mapping for its equal name
    // and system ids.
    list.addUniqueDriverId(new GResourceMapping(100, 1, 2, 0));
    list.addUniqueDriverId(new GResourceMapping(100, 1, 3, 0));
    EXPECT_EQ(list.findBySystemId(1)->driverId(), 2);
    EXPECT_EQ(list.findByNameStringId(100)->driverId(), 2);
    EXPECT_EQ(list.findByDriverId(3)->systemId(), 1);
    EXPECT_EQ(list.findBySystemId(5), nullptr);

    std::unique_ptr<GResourceMapping> removed(list.removeByNameStringId(100));
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->driverId(), 2);
    // Removal gives the mapping back to the caller with no counted holder left, which the count
    // word shows as -1.
    EXPECT_EQ(removed->countWord(), -1);
    EXPECT_EQ(list.entries(), 1);
    delete list.removeBySystemId(1);
    EXPECT_EQ(list.removeByDriverId(3), nullptr);
    EXPECT_EQ(list.entries(), 0);
}
} // namespace
