// The record store: storing, reading, extracting, searching and replacing objects kept in a
// record file, its saved index, the limit of top-level records and damaged files.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "foundation/GRecordProxy.h"
#include "foundation/MPersistentComposite.h"
#include "tests/support/DiagnosticRecorder.h"
#include "tests/support/RecordStoreFixture.h"

namespace {

// Drives a record store on real files: objects go in through insertShared(), come back through
// records, searches or an iterator, and survive closing and reopening. The index mirrors the shape
// of what was stored, while the bodies lie in the file under keys that follow the serial numbers.
// Closing saves the index under its own key, and opening takes that key out again. Tests that
// patch a file therefore close the store first, by ending its scope. The class id last stored is
// shared between stores, so results at the limit depend on the order of insertions.
class RecordStore : public RecordStoreFixture {
protected:
    using Store = MPersistentCompositeOnDiskImp;

    // The serial numbers of the top-level records, in order.
    static std::vector<std::uint32_t> topLevelSerials(const Store& store) {
        std::vector<std::uint32_t> serials;
        for (const auto& record : store.index().children()) {
            serials.push_back(record->serialNumber());
        }
        return serials;
    }
    static bool hasKey(const Store& store, const std::string& key) {
        return store.keyIndex()->find(key.c_str(), nullptr, nullptr);
    }
    static GCountedSmrtPtr<MPersistent> composite(std::int32_t id,
                                                  std::vector<std::uint32_t> values) {
        auto* object = new MPersistentComposite(id);
        for (std::uint32_t value : values) {
            object->insert(new GPersistableULong(value));
        }
        return GCountedSmrtPtr<MPersistent>(object);
    }
    // Null and objects of another class give 0xDEAD, which no test stores, so a failed read cannot
    // pass for an expected value.
    static std::uint32_t valueOf(const GCountedSmrtPtr<MPersistent>& object) {
        auto* number = dynamic_cast<GPersistableULong*>(object.get());
        return number != nullptr ? number->value() : 0xDEAD;
    }
    // Overwrites bytes of a closed record file.
    void patch(const std::string& name, long at, const std::vector<std::uint8_t>& bytes) {
        // Mode r+b overwrites in place and keeps the rest of the file. A failed ASSERT_NE ends
        // just this helper, not the calling test.
        std::FILE* file = std::fopen(name.c_str(), "r+b");
        ASSERT_NE(file, nullptr);
        std::fseek(file, at, SEEK_SET);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    // The payload offset filed under "IndexOfRecords" in a closed record file.
    std::int32_t savedIndexOffset(const std::string& name) {
        // Opens its own space manager and tree on the file, so the store must be closed first:
        // while it is open, the index key is absent.
        GFileSpaceManager manager(name);
        GDiskBTree tree(manager, 10, 16, false, -1, 10, 10);
        std::int32_t offset = -1;
        EXPECT_TRUE(tree.find(Store::kIndexKey, nullptr, &offset));
        return offset;
    }
};

TEST_F(RecordStore, StoredObjectsComeBackAfterReopening) {
    const std::string name = path("three.pg");
    std::vector<std::uint32_t> serials;
    {
        // The end of this block destroys the store, which saves the index for the reopening below.
        Store store(name, 1);
        EXPECT_FALSE(store.failed());
        for (std::uint32_t value : {11u, 22u, 33u}) {
            GCountedSmrtPtr<MPersistent> object = number(value);
            store.insertShared(object);
            serials.push_back(object->serialNumber());
        }
        EXPECT_EQ(store.entries(), 3);
        EXPECT_FALSE(hasKey(store, Store::kIndexKey));
    }
    Store store(name, 1);
    EXPECT_FALSE(store.failed());
    EXPECT_EQ(store.entries(), 3);
    EXPECT_EQ(topLevelSerials(store), serials);
    EXPECT_FALSE(hasKey(store, Store::kIndexKey)) << "the saved index is taken out on opening";

    GRecord& second = *store.index().children()[1];
    GCountedSmrtPtr<MPersistent> first = store.readObject(second);
    GCountedSmrtPtr<MPersistent> again = store.readObject(second);
    ASSERT_TRUE(first && again);
    // Two reads of one record build two objects that are equal but separate.
    EXPECT_NE(first.get(), again.get());
    EXPECT_TRUE(first->isEqual(again.get()));
    EXPECT_EQ(valueOf(first), 22u);
    EXPECT_EQ(first->serialNumber(), serials[1]);

    // Extraction gives the object out once; the record then has no body, so a second extraction
    // and a read both answer null.
    EXPECT_EQ(valueOf(store.extractObject(second)), 22u);
    EXPECT_TRUE(store.extractObject(second).isNull());
    EXPECT_TRUE(store.readObject(second).isNull());
}

// A disk that fills while the store closes (the saved index, its key, the keyed index's header
// written last): the close fails the store, or the file reopens whole with its key count.
TEST_F(RecordStore, AFailedWriteWhileClosingFailsTheStore) {
    const std::string name = path("closing.pg");
    bool closedWhole = false;
    // Raises the write budget step by step until a close gets through whole; the ceiling of 2000
    // ends the loop if none does.
    for (std::size_t budget = 0; !closedWhole && budget < 2000; ++budget) {
        SCOPED_TRACE(budget);
        // The round before may leave a partly written file, so it has to go before the store is
        // created anew.
        std::remove(name.c_str());
        Store store(name, 1);
        for (std::uint32_t value : {11u, 22u, 33u}) {
            store.insertShared(number(value));
        }
        // Set after the insertions, so that the limit strikes during the close.
        store.spaceManager()->file().failWritesAfter(budget);
        store.close();
        if (store.failed()) {
            continue;
        }
        closedWhole = true;
        Store reopened(name, 1);
        EXPECT_FALSE(reopened.failed());
        EXPECT_EQ(reopened.entries(), 3);
        // Three keys for three bodies: opening has already taken out the key of the saved index.
        EXPECT_EQ(reopened.keyIndex()->keyCount(), 3);
    }
    EXPECT_TRUE(closedWhole);
}

TEST_F(RecordStore, CompositeBecomesACompositeRecordWithItsMembersStoredOneByOne) {
    Store store(path("composite.pg"), 1);
    store.insertShared(number(5));
    const std::int32_t keysBefore = store.keyIndex()->keyCount();
    GCountedSmrtPtr<MPersistent> page = composite(42, {1, 2, 3});
    store.insertShared(page);

    ASSERT_EQ(store.index().childCount(), 2);
    GRecord& record = *store.index().children()[1];
    ASSERT_NE(record.asComposite(), nullptr);
    EXPECT_EQ(record.asComposite()->childCount(), 3);
    // The count rises from 1 to 4, as a composite counts through its members, while the keys also
    // rise by 4 because its own body needs one as well.
    EXPECT_EQ(store.entries(), 4) << "grown by the three members";
    EXPECT_EQ(store.keyIndex()->keyCount(), keysBefore + 4) << "four bodies";

    // The composite's own body: an empty composite with its object id and serial number.
    std::int32_t offset = -1;
    ASSERT_TRUE(store.keyIndex()->find(record.key().c_str(), nullptr, &offset));
    // The body is read from the current position, so the seek must come first.
    store.spaceManager()->seekTo(offset);
    std::unique_ptr<MPersistent> body(store.spaceManager()->readObjectBody());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->isA(), MPersistentComposite::kClassId);
    // Members have bodies of their own, so the composite's body must not repeat them.
    EXPECT_EQ(body->entries(), 0);
    EXPECT_EQ(body->objectId(), 42);
    EXPECT_EQ(body->serialNumber(), page->serialNumber());

    // Reading the record brings the members along.
    GCountedSmrtPtr<MPersistent> back = store.readObject(record);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->entries(), 3);
    EXPECT_EQ(back->asComposite()->members().at(2)->serialNumber(),
              page->asComposite()->members().at(2)->serialNumber());
}

TEST_F(RecordStore, LimitOfTopLevelRecords) {
    Store store(path("limit.pg"), 1);
    for (int i = 0; i < Store::kTopLevelLimit; ++i) {
        store.insertShared(GCountedSmrtPtr<MPersistent>(new StubCommand(712)));
    }
    ASSERT_EQ(store.index().childCount(), Store::kTopLevelLimit);
    // Tells acceptance from the growth of the index. A refused insertion changes neither the index
    // nor the last stored class id.
    const auto offer = [&](std::uint16_t classId) {
        const std::uint16_t before = store.index().childCount();
        store.insertShared(GCountedSmrtPtr<MPersistent>(new StubCommand(classId)));
        return store.index().childCount() > before;
    };
    EXPECT_FALSE(offer(709)) << "page start";
    EXPECT_TRUE(offer(710)) << "page end";
    EXPECT_FALSE(offer(703)) << "scan-line end after a page end";
    EXPECT_TRUE(offer(710));
    EXPECT_FALSE(offer(702)) << "scan-line start is refused and so not the last accepted";
    EXPECT_FALSE(offer(703));

    // Only an accepted object counts as the last stored one.
    const auto acceptedAfter = [&](std::uint16_t previous) {
        // The last stored class id is shared between stores, so an insertion into this small store
        // decides whether the full one takes 703: after 702 and 661 it does, after 705 it does
        // not.
        Store small(path("small.pg"), 1);
        small.insertShared(GCountedSmrtPtr<MPersistent>(new StubCommand(previous)));
        return offer(703);
    };
    EXPECT_TRUE(acceptedAfter(702));
    EXPECT_TRUE(acceptedAfter(661));
    EXPECT_FALSE(acceptedAfter(705));

    // A replacement is never refused.
    GCountedSmrtPtr<MPersistent> replacement(new StubCommand(709));
    // Class 709 was refused above as an insertion, but a replacement does not grow the index.
    EXPECT_TRUE(store.replaceSharedByClassId(712, replacement));
    // The four beyond the limit are two objects of class 710 and two of class 703, accepted after
    // 702 and 661.
    EXPECT_EQ(store.index().childCount(), Store::kTopLevelLimit + 4);
    EXPECT_EQ(store.index().children()[0]->classId(), 709);
}

TEST_F(RecordStore, ClearLeavesAnEmptyStructure) {
    const std::string name = path("clear.pg");
    Store store(name, 1);
    store.insertShared(number(1));
    store.insertShared(composite(2, {3, 4}));
    store.clear();
    EXPECT_FALSE(store.failed());
    EXPECT_EQ(store.entries(), 0);
    EXPECT_EQ(store.index().childCount(), 0);
    // Measured while the store is open, so clear() itself must have brought the file down to this
    // size.
    EXPECT_EQ(fileSize(name), 314u) << "header, first free-list block, keyed index header";
    store.insertShared(number(5));
    EXPECT_EQ(store.entries(), 1);
}

TEST_F(RecordStore, SecondObjectWithAKnownSerialGetsAFreshOne) {
    const std::string name = path("serials.pg");
    GCountedSmrtPtr<MPersistent> first = number(1);
    GCountedSmrtPtr<MPersistent> second = number(2);
    // Bodies are filed by serial number, so without a fresh number the second body would clash
    // with the first.
    second->setSerialNumber(first->serialNumber());
    {
        Store store(name, 1);
        store.insertShared(first);
        store.insertShared(second);
        EXPECT_NE(second->serialNumber(), first->serialNumber());
        EXPECT_EQ(store.keyIndex()->keyCount(), 2);
    }
    Store store(name, 1);
    ASSERT_EQ(store.index().childCount(), 2);
    EXPECT_EQ(valueOf(store.readObject(*store.index().children()[0])), 1u);
    EXPECT_EQ(valueOf(store.readObject(*store.index().children()[1])), 2u);
    // Finds the second record because insertShared() wrote the fresh number into the caller's
    // object too.
    EXPECT_EQ(valueOf(store.removeShared(second.get())), 2u);
}

TEST_F(RecordStore, SearchesGoDepthFirstAndRemovalUnlinks) {
    Store store(path("search.pg"), 1);
    GCountedSmrtPtr<MPersistent> first = number(1, 7);
    store.insertShared(first);
    GCountedSmrtPtr<MPersistent> page = composite(8, {2, 3});
    // Set before the page is inserted, so that the stored member carries id 9.
    page->asComposite()->members().at(1)->setObjectId(9);
    page->asComposite()->insert(new MPersistentComposite(10));
    store.insertShared(page);
    store.insertShared(number(4, 9));

    // The member with id 9 comes before the later top-level object with id 9.
    EXPECT_EQ(valueOf(store.findByIdShared(9)), 3u);
    EXPECT_EQ(valueOf(store.findEqualShared(*first)), 1u);
    EXPECT_TRUE(store.findEqualShared(*number(1, 7)).isNull()) << "equality is by serial number";

    // By class id: the composite record comes before its composite member.
    GCountedSmrtPtr<MPersistent> removed =
        store.removeSharedByClassId(MPersistentComposite::kClassId);
    ASSERT_TRUE(removed);
    // Composites 8 and 10 both match the class; 8 is met first and takes 10 out with it as its
    // third member.
    EXPECT_EQ(removed->objectId(), 8);
    EXPECT_EQ(removed->entries(), 3) << "with all its members";
    EXPECT_EQ(store.index().childCount(), 2);
    EXPECT_EQ(store.entries(), 2);

    // The earlier match for id 9 left with the page, so the top-level object is found now.
    EXPECT_EQ(valueOf(store.removeSharedById(9)), 4u);
    EXPECT_TRUE(store.removeSharedById(9).isNull());
    EXPECT_EQ(store.entries(), 1);
}

TEST_F(RecordStore, ReplacementKeepsThePlaceOfWhatItReplaced) {
    Store store(path("replace.pg"), 1);
    GCountedSmrtPtr<MPersistent> inner = composite(20, {1, 2});
    GCountedSmrtPtr<MPersistent> outer = composite(10, {});
    outer->asComposite()->insert(new GPersistableULong(0));
    // Appended as a counted pointer, so that outer shares the composite that inner still holds and
    // the test can reach its members later.
    outer->asComposite()->members().append(GCountedPtr(inner));
    store.insertShared(outer);
    store.insertShared(number(3));
    inner->asComposite()->members().at(1)->setObjectId(77);

    // A member two levels down (stored before the id was set): replaced by its serial number.
    GCountedSmrtPtr<MPersistent> member(inner->asComposite()->members().at(1));
    EXPECT_TRUE(store.replaceShared(*member, number(99)));
    EXPECT_EQ(store.index().childCount(), 2);
    // Child 0 is outer and its child 1 is inner; the new record must stand at index 1 there, where
    // the member with value 2 was.
    const GRecordComposite& innerRecord =
        *store.index().children()[0]->asComposite()->children()[1]->asComposite();
    ASSERT_EQ(innerRecord.childCount(), 2);
    GCountedSmrtPtr<MPersistent> back = store.readObject(*innerRecord.children()[1]);
    EXPECT_EQ(valueOf(back), 99u);
    EXPECT_TRUE(store.findEqualShared(*member).isNull());
    // Counted are 0, 1, 99 and 3; the two composites add nothing themselves.
    EXPECT_EQ(store.entries(), 4);
}

TEST_F(RecordStore, IteratorWalksTopLevelRecordsAndSurvivesRemoval) {
    Store store(path("iterate.pg"), 1);
    for (std::uint32_t value : {1u, 2u, 3u, 4u}) {
        store.insertShared(number(value));
    }
    auto it = store.createRecordIterator();
    EXPECT_EQ(it->current(), nullptr);
    std::vector<std::uint32_t> seen;
    while (it->advance()) {
        seen.push_back(valueOf(it->currentShared()));
        // Objects are handed out through currentShared(), so current() stays null even when the
        // iterator stands on a record.
        EXPECT_EQ(it->current(), nullptr);
        if (seen.back() == 2) {
            // Removing the current record must not shift the walk: the next advance() reaches 3,
            // neither skipping it nor repeating 1.
            EXPECT_EQ(valueOf(it->removeCurrent()), 2u);
            EXPECT_TRUE(it->currentShared().isNull());
        }
        if (seen.back() == 3) {
            EXPECT_TRUE(it->replaceCurrentShared(number(30)));
        }
    }
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{1, 2, 3, 4}));
    // The loop ended past the last record, so one step back lands on 4 and the next on 30, which
    // took the place of 3.
    EXPECT_TRUE(it->retreat());
    EXPECT_EQ(valueOf(it->currentShared()), 4u);
    EXPECT_TRUE(it->retreat());
    EXPECT_EQ(valueOf(it->currentShared()), 30u);
    it->reset();
    EXPECT_TRUE(it->advance());
    EXPECT_EQ(valueOf(it->currentShared()), 1u);
    EXPECT_EQ(store.entries(), 3);
}

TEST_F(RecordStore, NestedOnDiskCompositeBecomesAProxy) {
    Store store(path("outer.pg"), 1);
    MPersistentCompositeOnDisk nested(path("nested.pg"), 0, 5);
    nested.insertShared(number(1, 61));
    nested.insertShared(number(2, 62));
    // The handle works on the same nested store: what is removed or replaced through it below
    // shows up in nested.
    GCountedSmrtPtr<MPersistent> handle(nested.copy());
    const std::int32_t keysBefore = store.keyIndex()->keyCount();
    store.insertShared(handle);

    ASSERT_EQ(store.index().childCount(), 1);
    EXPECT_EQ(store.index().children()[0]->isA(), GRecordProxy::kClassId);
    EXPECT_EQ(store.keyIndex()->keyCount(), keysBefore + 1) << "only the handle's own body";
    EXPECT_EQ(store.entries(), 1);

    // Requests that the proxy does not match go into the nested store.
    EXPECT_EQ(valueOf(store.findByIdShared(62)), 2u);
    EXPECT_EQ(valueOf(store.removeSharedById(61)), 1u);
    EXPECT_EQ(nested.entries(), 1);
    // The new object carries id 62 again, or the search by id that follows would not find it.
    EXPECT_TRUE(store.replaceSharedById(62, number(20, 62)));
    EXPECT_EQ(valueOf(nested.findByIdShared(62)), 20u);
    EXPECT_FALSE(store.replaceShared(*handle, number(3))) << "a proxy never replaces by equality";

    // The handle read back from its body is open on the nested file.
    GCountedSmrtPtr<MPersistent> back =
        store.findByClassIdShared(MPersistentCompositeOnDisk::kClassId);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->entries(), 1);
}

TEST_F(RecordStore, DamagedFilesOpenAsFailedEmptyStores) {
    DiagnosticRecorder diagnostics;
    // Returning closes the store, so the file on disk has its saved index before it is patched.
    const auto makeFile = [&](const std::string& name) {
        Store store(name, 1);
        store.insertShared(number(1));
        store.insertShared(composite(2, {3}));
    };
    const auto expectFailedAndEmpty = [&](const std::string& name) {
        Store store(name, 1);
        EXPECT_TRUE(store.failed());
        EXPECT_TRUE(store.errorState());
        EXPECT_EQ(store.entries(), 0);
        EXPECT_TRUE(store.findByIdShared(0).isNull());
        store.insertShared(number(9));
        EXPECT_EQ(store.entries(), 0) << "a failed store refuses objects";
    };

    // The saved index replaced by a body of another class.
    const std::string otherClass = path("other.pg");
    makeFile(otherClass);
    // The class id follows the first 4 bytes of the payload. 0x0a 0x03 reads as 778, the class id
    // of the stored numbers.
    patch(otherClass, savedIndexOffset(otherClass) + 4, {0x0a, 0x03});
    expectFailedAndEmpty(otherClass);

    // Cut short inside the saved index.
    const std::string cut = path("cut.pg");
    makeFile(cut);
    std::filesystem::resize_file(cut, std::uintmax_t(savedIndexOffset(cut) + 20));
    expectFailedAndEmpty(cut);

    // A huge child count.
    const std::string huge = path("huge.pg");
    makeFile(huge);
    // Puts 65535 into the child count, 24 bytes into the payload, though the index has two
    // children.
    patch(huge, savedIndexOffset(huge) + 4 + 2 + 14 + 4, {0xff, 0xff});
    expectFailedAndEmpty(huge);

    // A key naming a garbage chunk: the store opens, the read answers null and fails it.
    const std::string garbage = path("garbage.pg");
    makeFile(garbage);
    std::int32_t body = -1;
    std::string key;
    {
        Store store(garbage, 1);
        key = store.index().children()[0]->key();
        // The body's offset is looked up here and used after the block, when the store has closed
        // and the file may be patched.
        store.keyIndex()->find(key.c_str(), nullptr, &body);
    }
    patch(garbage, body, {0x12, 0x34, 0x56, 0x78});
    Store store(garbage, 1);
    // The index and the key are intact, so the damage shows when the body is first read.
    EXPECT_FALSE(store.failed());
    EXPECT_TRUE(store.readObject(*store.index().children()[0]).isNull());
    EXPECT_TRUE(store.failed());
    // This record's body is untouched; it is the failed state that makes the answer null.
    EXPECT_TRUE(store.extractObject(*store.index().children()[1]).isNull());
    EXPECT_FALSE(diagnostics.texts.empty());
}

TEST_F(RecordStore, BodyOfAnotherKindThanItsRecordFailsTheRead) {
    const std::string name = path("kinds.pg");
    std::string key;
    {
        Store store(name, 1);
        store.insertShared(number(1));
        store.insertShared(composite(2, {}));
    }
    DiagnosticRecorder diagnostics;
    Store store(name, 1);
    // Make the plain record name the composite's body.
    GRecord& plain = *store.index().children()[0];
    // A record finds its body by serial number, so this plain record now leads to a composite's
    // body, which it must not return as its own.
    plain.setSerialNumber(store.index().children()[1]->serialNumber());
    EXPECT_TRUE(store.readObject(plain).isNull());
    EXPECT_TRUE(store.failed());
}

TEST_F(RecordStore, ProxiesReadBackOnlyNamesBesideTheirFile) {
    DiagnosticRecorder diagnostics;
    const std::string name = path("names.pg");
    {
        Store store(name, 1);
        MPersistentCompositeOnDisk elsewhere(path("sub") + "/x.pg", 0, 0);
        // Inserting a proxy to another directory is accepted; its name is refused when the store
        // is opened again.
        store.insertShared(GCountedSmrtPtr<MPersistent>(elsewhere.copy()));
        MPersistentCompositeOnDisk beside(path("beside.pg"), 0, 0);
        store.insertShared(GCountedSmrtPtr<MPersistent>(beside.copy()));
        EXPECT_EQ(store.index().childCount(), 2);
    }
    {
        Store store(name, 1);
        EXPECT_TRUE(store.failed()) << "the first proxy names a file in another directory";
        // The proxy to beside.pg is lost as well: one unacceptable name fails the whole index.
        EXPECT_EQ(store.index().childCount(), 0);
    }
}

TEST_F(RecordStore, StoreObjectItselfAndItsSharedValues) {
    Store store(path("self.pg"), 3);
    EXPECT_EQ(store.objectId(), 3);
    std::unique_ptr<Store> copy(store.copy());
    EXPECT_EQ(copy->objectId(), 3);
    EXPECT_EQ(copy->serialNumber(), store.serialNumber());
    EXPECT_EQ(copy->spaceManager(), nullptr) << "the copy shares nothing";
    EXPECT_TRUE(store.isEqualTo(*copy));
    store.insertShared(number(1));
    // The copy was equal a moment ago, so the difference comes from the record just stored.
    EXPECT_FALSE(store.isEqualTo(*copy));
    // 778 is the class id of the number just stored. The value is shared by the stores, so an
    // insertion into another one would change it too.
    EXPECT_EQ(Store::lastStoredClassId(), 778);
    EXPECT_EQ(Store::storeDepth(), 0);
    Store::resetSharedValues();
    EXPECT_EQ(Store::lastStoredClassId(), 0xFFFF);
    EXPECT_TRUE(store.isKindOf(782));
    EXPECT_TRUE(store.isKindOf(751));
    EXPECT_EQ(store.binaryStoreSize(), 16u);
}

} // namespace
