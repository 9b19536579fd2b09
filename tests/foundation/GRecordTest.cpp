// Index records: keys, stored forms, sizes, leaf counts and restores of bad input.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/FoundationClasses.h"
#include "foundation/GPersistableULong.h"
#include "foundation/GRecordComposite.h"
#include "foundation/GRecordProxy.h"
#include "platform/kit/KitBinaryIStream.h"
#include "platform/kit/KitBinaryOStream.h"
#include "platform/kit/KitPortableIStream.h"
#include "platform/kit/KitRecursiveStore.h"
#include "platform/kit/KitStreamKind.h"
#include "tests/support/HexBytes.h"

namespace {

// Gives each test its own registry filled with the foundation rows, which a restore needs to turn
// a class id word back into an object. The scope refers to the registry, so it is declared after
// it and is destroyed first.
class Records : public ::testing::Test {
protected:
    Records() { registry.addRows(foundationClassRows()); }

    // Describes a temporary GPersistableULong, so the record has to carry the serial, object id
    // and class id itself once the number is gone.
    static GCountedSmrtPtr<GRecord> recordOf(std::uint32_t serial, std::int32_t id) {
        GPersistableULong object(1);
        object.setSerialNumber(serial);
        object.setObjectId(id);
        return GCountedSmrtPtr<GRecord>(new GRecord(object));
    }
    static std::vector<std::uint8_t> stored(const KitCollectable& object) {
        KitBinaryFile file;
        kitStore(file, &object);
        EXPECT_FALSE(file.failed());
        return file.contents();
    }
    // Restores from the bytes; the object read, or null when the file failed.
    static std::unique_ptr<KitCollectable> restored(const std::vector<std::uint8_t>& bytes) {
        KitBinaryFile file(bytes);
        std::unique_ptr<KitCollectable> object(kitRestore(file));
        // On a failed read the local pointer still owns whatever kitRestore handed back and
        // deletes it on return.
        return file.failed() ? nullptr : std::move(object);
    }

    KitClassRegistry registry;
    KitClassRegistry::Scope scope{registry};
};

TEST_F(Records, KeyIsTheSerialInLowercaseHexadecimal) {
    const struct {
        std::uint32_t serial;
        // 0x1A3F and 0xA3F show that no leading zero is added: the second gives three digits, not
        // 0a3f.
        const char* key;
    } cases[] = {{0, "0"}, {1, "1"}, {0x1A3F, "1a3f"}, {0xA3F, "a3f"}, {0xFFFFFFFF, "ffffffff"}};
    for (const auto& c : cases) {
        EXPECT_EQ(recordOf(c.serial, 0)->key(), c.key);
    }
}

TEST_F(Records, StoredFormsAndSizes) {
    GCountedSmrtPtr<GRecord> plain = recordOf(0x01020304, 5);
    // Low byte first: the magic, the class id 0x030f, a leading 1, then the described object's
    // class id 0x030a, its serial 0x01020304 as 04030201 and its object id 5. The part after the
    // record's own class id is 4 + 2 + 4 + 4 = 14 bytes.
    EXPECT_EQ(stored(*plain), hexBytes("88880000 0f03 01000000 0a03 04030201 05000000"));
    // Within a body: the magic, the class id word and the record's own size.
    EXPECT_EQ(kitRecursiveStoreSize(plain.get()), 4u + 2 + 14);

    GRecordProxy proxy;
    // A default proxy has zeros for the described class, serial and object id, then a further 1
    // and ffff0000, the four-byte form of a null reference.
    EXPECT_EQ(stored(proxy), hexBytes("88880000 1003 01000000 0000 00000000 00000000 "
                                      "01000000 ffff0000"));
    EXPECT_EQ(kitRecursiveStoreSize(&proxy), 4u + 2 + 14 + 4 + 4);

    GRecordComposite composite;
    composite.insertChild(plain);
    // After the composite's version comes a 16-bit child count, then the child without a magic of
    // its own: its class id word and 14 bytes, hence the 16 in the size below.
    EXPECT_EQ(stored(composite), hexBytes("88880000 1103 01000000 0000 00000000 00000000 "
                                          "01000000 0100 "
                                          "0f03 01000000 0a03 04030201 05000000"));
    EXPECT_EQ(kitRecursiveStoreSize(&composite), 4u + 2 + 14 + 4 + 2 + 16);

    auto back = restored(stored(composite));
    auto* read = dynamic_cast<GRecordComposite*>(back.get());
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->childCount(), 1);
    EXPECT_EQ(read->children()[0]->serialNumber(), 0x01020304u);
    EXPECT_EQ(read->children()[0]->objectId(), 5);
    // 778 is 0x030a, the class of the described number, not the record's own 0x030f.
    EXPECT_EQ(read->children()[0]->classId(), 778);
}

TEST_F(Records, LeafCountSumsTheLeavesBelow) {
    GRecordComposite outer;
    EXPECT_EQ(outer.leafCount(), 0);
    GCountedSmrtPtr<GRecord> inner(new GRecordComposite);
    for (int i = 0; i < 3; ++i) {
        inner->insertChild(recordOf(10 + i, 0));
    }
    outer.insertChild(recordOf(1, 0));
    outer.insertChild(inner);
    outer.insertChild(recordOf(2, 0));
    // Composites add nothing themselves: one leaf, three inside inner and one more leaf give 1 + 3
    // + 1 = 5.
    EXPECT_EQ(outer.leafCount(), 5);
}

TEST_F(Records, RestoreRefusesWhatIsNoRecord) {
    // The stored form of a number, without the opening magic.
    GPersistableULong number(7);
    std::vector<std::uint8_t> numberBytes = stored(number);
    // Nested objects are stored without the magic, so it must go before these bytes can take the
    // place of a child.
    numberBytes.erase(numberBytes.begin(), numberBytes.begin() + 4);

    const std::vector<std::uint8_t> compositeHead =
        hexBytes("88880000 1103 01000000 0a03 01000000 00000000 01000000");
    const std::vector<std::uint8_t> proxyHead =
        hexBytes("88880000 1003 01000000 0d03 01000000 00000000 01000000");
    // Takes the head by value, so the shared heads stay unchanged for the next case.
    const auto with = [](std::vector<std::uint8_t> head, const std::vector<std::uint8_t>& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };

    std::vector<std::uint8_t> notARecord = with(compositeHead, hexBytes("0100"));
    notARecord = with(notARecord, numberBytes);
    EXPECT_EQ(restored(notARecord), nullptr);
    // A child that is the composite itself, a null child, more children than the input holds.
    EXPECT_EQ(restored(with(compositeHead, hexBytes("0100 ffff0100"))), nullptr);
    EXPECT_EQ(restored(with(compositeHead, hexBytes("0100 ffff0000"))), nullptr);
    EXPECT_EQ(restored(with(compositeHead, hexBytes("ffff 0f03 01000000 0a03 01000000 "
                                                    "00000000"))),
              nullptr);
    // A proxy of a number.
    EXPECT_EQ(restored(with(proxyHead, numberBytes)), nullptr);
    // The null reference that a composite refuses as a child is accepted here: a proxy may refer
    // to nothing.
    EXPECT_NE(restored(with(proxyHead, hexBytes("ffff0000"))), nullptr);
}

TEST_F(Records, VirtualStreamsCarryTheSameFields) {
    GRecordComposite composite;
    GCountedSmrtPtr<GRecord> inner(new GRecordComposite);
    inner->insertChild(recordOf(0x1234, -2));
    composite.insertChild(recordOf(7, 8));
    composite.insertChild(inner);
    composite.insertChild(GCountedSmrtPtr<GRecord>(new GRecordProxy));
    for (short kind : {kKitPortableStream, kKitBinaryStream}) {
        SCOPED_TRACE(kind);
        KitVectorSink sink;
        auto out = KitVOStream::make(kind, sink);
        kitStore(*out, &composite);
        ASSERT_FALSE(out->failed());
        KitBufferSource source(sink.bytes().data(), sink.bytes().size());
        auto in = KitVIStream::make(kind, source);
        std::unique_ptr<KitCollectable> back(kitRestore(*in));
        ASSERT_FALSE(in->failed());
        auto* read = dynamic_cast<GRecordComposite*>(back.get());
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->childCount(), 3);
        // Record 7, the one record inside inner, and the empty proxy, which counts as a leaf too.
        EXPECT_EQ(read->leafCount(), 3);
        EXPECT_EQ(read->children()[0]->objectId(), 8);
        ASSERT_NE(read->children()[1]->asComposite(), nullptr);
        EXPECT_EQ(read->children()[1]->asComposite()->children()[0]->key(), "1234");
        EXPECT_EQ(read->children()[2]->isA(), GRecordProxy::kClassId);
    }
}

TEST_F(Records, AnotherVersionKeepsTheChildren) {
    GRecordComposite composite;
    composite.insertChild(recordOf(3, 0));
    // A good record part with serial 9, then composite version 2 with a count of 0. The serial is
    // taken over before the version is refused, and the old child stays because the count is not
    // applied.
    KitBinaryFile file(hexBytes("01000000 0a03 09000000 00000000 02000000 0000"));
    EXPECT_FALSE(composite.restoreGuts(file));
    EXPECT_EQ(composite.serialNumber(), 9u);
    EXPECT_EQ(composite.childCount(), 1);
}

} // namespace
