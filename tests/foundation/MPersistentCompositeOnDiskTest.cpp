// On-disk composites: handles sharing one record store per file name, opening and closing,
// deleting the file, the stored form and restores.
#include <gtest/gtest.h>

#include <memory>

#include "platform/kit/KitRecursiveStore.h"
#include "platform/win16/PlatformFiles.h"
#include "tests/support/HexBytes.h"
#include "tests/support/RecordStoreFixture.h"

namespace {

using Handle = MPersistentCompositeOnDisk;

class OnDiskComposite : public RecordStoreFixture {};

TEST_F(OnDiskComposite, HandlesOfOneNameShareAStore) {
    const std::string name = path("shared.pg");
    // The second argument is the deleteOnDestroy flag and the third the object id. This handle
    // creates the store, so the store answers with id 4 and not with the 5 of the handle that
    // joins it.
    auto first = std::make_unique<Handle>(name, 1, 4);
    auto second = std::make_unique<Handle>(name, 0, 5);
    EXPECT_EQ(first->store(), second->store());
    EXPECT_EQ(first->store()->objectId(), 4) << "the store takes the creating handle's id";
    EXPECT_EQ(Handle::openEntries(name), 2u);

    first->insertShared(number(1, 30));
    EXPECT_EQ(second->entries(), 1);
    EXPECT_TRUE(second->findByIdShared(30));

    // Closing gives up this handle's entry alone: the count for the name falls from 2 to 1, and
    // the store stays in use by the second handle.
    first->close();
    EXPECT_EQ(first->state(), Handle::kClosed);
    EXPECT_EQ(Handle::openEntries(name), 1u);
    EXPECT_TRUE(second->store()->spaceManager() != nullptr) << "the store stays open";

    // Destroying the deleteOnDestroy handle while the other one is open keeps the file.
    first.reset();
    EXPECT_TRUE(platform::fileExists(name));
    EXPECT_EQ(second->entries(), 1);

    // A flagged handle joins before the unflagged one goes, so the count runs 1, 2, 1, 0. The file
    // survives the first departure because an entry is left, and goes with the last handle, which
    // carries the flag.
    auto last = std::make_unique<Handle>(name, 1, 6);
    second.reset();
    EXPECT_TRUE(platform::fileExists(name));
    last.reset();
    EXPECT_FALSE(platform::fileExists(name));
    EXPECT_EQ(Handle::openEntries(name), 0u);
}

TEST_F(OnDiskComposite, ClosedHandleReopensForEveryOperation) {
    const std::string name = path("reopen.pg");
    Handle handle(name, 0, 1);
    handle.insertShared(number(1));
    handle.insertShared(number(2));
    handle.close();
    // This has to be asked before entries(), which reopens a closed handle and would give it a
    // store again.
    EXPECT_TRUE(handle.store().isNull()) << "released: the index was written";
    EXPECT_EQ(handle.entries(), 2) << "read back from the file";
    EXPECT_EQ(handle.state(), Handle::kOpen);
    EXPECT_EQ(handle.fileName(), name);

    // Names that differ in letter case are different names.
    const std::string upper = path("REOPEN.pg");
    Handle other(upper, 1, 1);
    EXPECT_NE(other.store(), handle.store());
}

TEST_F(OnDiskComposite, DestroyingWithoutTheDeleteFlagKeepsTheContents) {
    const std::string name = path("keep.pg");
    {
        Handle handle(name, 0, 1);
        handle.insertShared(number(7));
    }
    // The first handle left its scope, so this one has to get its entry from the file and not from
    // a store that is still open.
    Handle again(name, 0, 1);
    EXPECT_EQ(again.entries(), 1);
}

TEST_F(OnDiskComposite, CopySharesTheStoreWithAnEntryOfItsOwn) {
    const std::string name = path("copy.pg");
    Handle handle(name, 0, 1);
    std::unique_ptr<Handle> copy(handle.copy());
    EXPECT_EQ(copy->state(), Handle::kOpen);
    EXPECT_EQ(copy->store(), handle.store());
    EXPECT_EQ(Handle::openEntries(name), 2u);
    EXPECT_TRUE(copy->isEqualTo(handle));
    // A deep copy also registers under the same name, which raises the count to 3; it does not get
    // a file of its own.
    std::unique_ptr<MPersistent> deep(handle.deepCopy());
    EXPECT_EQ(deep->isA(), Handle::kClassId);
    EXPECT_EQ(Handle::openEntries(name), 3u);
}

TEST_F(OnDiskComposite, ErrorIsKeptWhileClosed) {
    Handle handle(path("missing") + "/no.pg", 0, 1);
    EXPECT_EQ(handle.state(), Handle::kOpen) << "open, with a failed store";
    // The first close comes before any call of error(), so there is no value to keep. After the
    // reopening, error() reads 1 from the failed store, and that value outlasts the second close.
    handle.close();
    EXPECT_EQ(handle.error(), 0) << "no value was read while open";
    handle.open();
    EXPECT_EQ(handle.error(), 1);
    handle.close();
    EXPECT_EQ(handle.error(), 1);
    EXPECT_EQ(handle.entries(), 0);
}

TEST_F(OnDiskComposite, PlainPointerOperationsDoNothing) {
    Handle handle(path("plain.pg"), 0, 1);
    // The counted pointer owns the object, so it is still released properly after the handle
    // ignores the plain pointer.
    GCountedSmrtPtr<MPersistent> offered = number(1);
    handle.insert(offered.get());
    EXPECT_EQ(handle.entries(), 0);
    EXPECT_EQ(handle.asComposite(), nullptr);
    EXPECT_FALSE(handle.isComposite());
    EXPECT_TRUE(handle.isKindOf(781));
    EXPECT_TRUE(handle.isKindOf(751));
    EXPECT_FALSE(handle.isKindOf(752));
}

TEST_F(OnDiskComposite, StoredForm) {
    Handle handle(std::string("ab"), 1, 9);
    handle.close();
    // A new object draws its serial from a running counter; a fixed one makes the bytes
    // predictable.
    handle.setSerialNumber(0x11);
    KitBinaryFile file;
    kitStore(file, &handle);
    // Numbers are stored low byte first: class id 781 is 0x030D and appears as 0d 03. Then come
    // the root's version 1, id 9 and serial 0x11. The name is the two bytes 61 62, with no
    // terminator.
    EXPECT_EQ(file.contents(), hexBytes("88880000 0d03 01000000 09000000 11000000 01000000 "
                                        "0200 0200 6162 0100"));
    EXPECT_EQ(kitRecursiveStoreSize(&handle), 4u + 2 + 12 + 2 + 2 + 8);
}

TEST_F(OnDiskComposite, RestoredHandleIsOpenOnItsFile) {
    const std::string name = path("restored.pg");
    const std::string outer = path("outer.pg");
    Handle nested(name, 0, 3);
    nested.insertShared(number(5));
    nested.close();
    {
        Handle keeper(outer, 0, 1);
        keeper.insertShared(GCountedSmrtPtr<MPersistent>(nested.copy()));
    }
    nested.open();
    nested.close();
    // With no entry left for the name, the count of 1 further down can only come from the handle
    // that the outer store restores.
    ASSERT_EQ(Handle::openEntries(name), 0u);

    // Reopening the outer store reads its index, whose proxy reopens the nested file.
    Handle keeper(outer, 0, 1);
    EXPECT_FALSE(keeper.store()->failed());
    EXPECT_EQ(Handle::openEntries(name), 1u);
    GCountedSmrtPtr<MPersistent> back = keeper.findByClassIdShared(Handle::kClassId);
    ASSERT_TRUE(back);
    auto* handle = dynamic_cast<Handle*>(back.get());
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->state(), Handle::kOpen) << "the stored state was closed";
    EXPECT_EQ(handle->entries(), 1);
}

TEST_F(OnDiskComposite, NameFromOutsideAStoreIsNotOpened) {
    Handle handle(path("outside.pg"), 0, 1);
    // Closing removes this handle's own entry, so the final count of 0 shows that the restore did
    // not open the named file either.
    handle.close();
    KitBinaryFile file;
    kitStore(file, &handle);
    KitBinaryFile in(file.contents());
    std::unique_ptr<KitCollectable> back(kitRestore(in));
    EXPECT_TRUE(in.failed());
    EXPECT_EQ(Handle::openEntries(path("outside.pg")), 0u);
}

} // namespace
