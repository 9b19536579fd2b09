// The guardian's record of changes: batches, reverts, transactions and the quick-set pool.
#include "ui/GGuardian.h"

#include "foundation/GAttributeComposite.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "tests/support/AttributeBuilders.h"
#include "tests/support/SheetFixture.h"
#include "ui/GFeature.h"
#include "ui/MQuicksetPoolStorage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// The tests write a small setting through the guardian and then compare the live tree with two
// records: the change set, from which a batch can be reverted, and the changed keys, which tell
// the constraints what to look at again. A write through the settings accessor feeds both, while
// reverting such a write or applying a selection shows up in the changed keys alone. The pool
// tests build their own sheets, because they need particular flags or must outlive the guardian.
constexpr std::int32_t kGroup = 0x7100;
constexpr std::int32_t kKey = 0x7101;

using KeyPath = GGuardian::GAttributeSelection::KeyPath;

class GuardianChangesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A value of 2 inside a group of its own.
        sheet.settings().insert(node(kGroup, {value(kKey, 2)}));
    }
    std::int16_t current() { return settingValue(&sheet.settings(), kKey).value_or(-1); }
    // An ASSERT inside a helper returns from the helper alone, so after a failed write the calling
    // test goes on with the old value.
    void write(std::int16_t v) { ASSERT_TRUE(guardian().settingsAccessor().setInt(kKey, v)); }
    GGuardian& guardian() { return sheet.guardian(); }

    SheetFixture sheet;
};

TEST_F(GuardianChangesTest, BatchesNestAndOnlyTheOutermostStartsAFreshChangeSet) {
    GGuardian& g = guardian();
    write(3);
    g.setDirty(1);
    g.beginChanges(0x51);
    EXPECT_TRUE(g.changeSet().empty()) << "the outermost begin clears";
    EXPECT_TRUE(g.changedKeys().empty());
    write(4);
    g.beginChanges(0x52);
    // The write of 3 came before the outermost begin and was dropped, so the one entry belongs to
    // the write of 4. Had the nested begin cleared as well, this would be 0.
    EXPECT_EQ(g.changeSet().size(), 1u) << "a nested begin keeps the batch";
    EXPECT_EQ(g.batchWindow(), 0x51);
    // The dirty mark set above is hidden, not lost: at depth two the answer is 0, and after one
    // end, at depth one, it is 1 again.
    EXPECT_EQ(g.dirtyAtTopLevel(), 0) << "nested two deep";
    EXPECT_EQ(g.endChanges(), 1);
    EXPECT_EQ(g.dirtyAtTopLevel(), 1);
    EXPECT_EQ(g.batchWindow(), 0x51);
    EXPECT_EQ(g.endChanges(), 0);
    EXPECT_EQ(g.batchWindow(), 0);

    // An end without a batch leaves the nesting at 0; the next batch is a batch like any.
    EXPECT_EQ(g.endChanges(), 0);
    EXPECT_EQ(g.endChanges(), 0);
    g.beginChanges(0x53);
    EXPECT_EQ(g.batchWindow(), 0x53);
    EXPECT_EQ(g.endChanges(), 0);
    EXPECT_EQ(g.batchWindow(), 0);
}

TEST_F(GuardianChangesTest, ARevertPutsBackTheValueFromBeforeTheBatchAndLeavesItsKey) {
    GGuardian& g = guardian();
    g.beginChanges(1);
    write(3);
    write(4);
    // Two writes to one key give two entries, so the revert has to finish on 2, the value before
    // the first write, and not on 3, the value before the second.
    ASSERT_EQ(g.changeSet().size(), 2u);
    g.setDirty(0);
    g.revertChanges();
    EXPECT_EQ(current(), 2);
    EXPECT_TRUE(g.changeSet().empty()) << "no change recorded by the revert";
    EXPECT_EQ(g.changedKeys(), std::vector<std::int32_t>{kKey}) << "seen by the constraints";
    EXPECT_EQ(g.dirty(), 1);
    EXPECT_EQ(findSetting(&sheet.settings(), kGroup)->entries(), 1) << "replaced in place";
}

TEST_F(GuardianChangesTest, ATransactionKeepsTheValueFromItsStart) {
    GGuardian& g = guardian();
    g.beginTransaction();
    write(3);
    write(4);
    ASSERT_NE(g.innermostTransaction(), nullptr);
    // The transaction holds one entry for the key while the change set gains one per write: 1
    // against 2 after writing 3 and 4. No batch is open here, so recording does not depend on one.
    ASSERT_EQ(g.innermostTransaction()->size(), 1u);
    EXPECT_EQ(g.changeSet().size(), 2u);
    g.endTransaction(1);
    EXPECT_EQ(current(), 2);
    EXPECT_EQ(g.innermostTransaction(), nullptr);
    EXPECT_EQ(g.changedKeys().back(), kKey);

    g.beginTransaction();
    write(3);
    write(4);
    g.endTransaction(0);
    EXPECT_EQ(current(), 4) << "kept";

    // Nested: each keeps the value of its own start; only rollback 1 rolls back.
    g.beginTransaction();
    // The outer transaction starts at 4 and the inner one at 5. Ending the inner with 2 leaves 6
    // in place; ending the outer with 1 then goes back past both writes to 4.
    write(5);
    g.beginTransaction();
    write(6);
    g.endTransaction(2);
    EXPECT_EQ(current(), 6);
    g.endTransaction(1);
    EXPECT_EQ(current(), 4);

    g.endTransaction(1); // none open
    EXPECT_EQ(current(), 4);
}

TEST_F(GuardianChangesTest, SelectionsFollowTheirKeyPath) {
    GGuardian& g = guardian();
    // The same id at the root and in the group: the key path decides which one is meant.
    sheet.settings().insert(value(kKey, 7));
    GGuardian::SelectionList list;
    list.push_back(std::make_unique<GGuardian::GAttributeSelection>(
        value(kKey, 9), std::make_unique<KeyPath>(KeyPath{kGroup})));
    list.push_back(std::make_unique<GGuardian::GAttributeSelection>(
        value(kKey, 8), std::make_unique<KeyPath>(KeyPath{0x7999})));
    // This path gets as far as the group and then fails. Applying the value at the last node found
    // would turn the 9 into an 8.
    list.push_back(std::make_unique<GGuardian::GAttributeSelection>(
        value(kKey, 8), std::make_unique<KeyPath>(KeyPath{kGroup, 0x7999})));
    g.applySelections(list);
    EXPECT_EQ(settingValue(findSetting(&sheet.settings(), kGroup), kKey), 9);
    std::vector<std::int16_t> atRoot;
    // This visits the root's own members and not the group's, or the 9 would be collected too.
    // Gathering all matches also reveals a second member added beside the 7.
    forEachMember(&sheet.settings(), [&](const MPersistent& member) {
        if (member.objectId() == kKey) {
            atRoot.push_back(static_cast<const GValueAttribute&>(member).value());
        }
    });
    EXPECT_EQ(atRoot, std::vector<std::int16_t>{7}) << "a missing child writes nothing elsewhere";
    EXPECT_EQ(g.changedKeys(), std::vector<std::int32_t>{kKey}) << "once";
    EXPECT_TRUE(g.changeSet().empty());
}

TEST_F(GuardianChangesTest, TheCustomPaperListIsNeverPutBack) {
    GGuardian& g = guardian();
    MPersistent* list = findSetting(&sheet.settings(), kCustomSizesId);
    ASSERT_NE(list, nullptr);
    const std::uint16_t before = list->entries();
    g.beginChanges(1);
    // The report comes before the insert, as it would for a change that can be undone. The revert
    // still keeps the same list object with its extra entry, and does not announce its key.
    g.settingsAccessor().reportChange(list);
    list->insert(value(0, 1));
    g.revertChanges();
    EXPECT_EQ(findSetting(&sheet.settings(), kCustomSizesId), list);
    EXPECT_EQ(list->entries(), before + 1);
    EXPECT_TRUE(g.changedKeys().empty());
}

// A storage whose pool is a composite holding one value, and which counts the stores.
class CountingPoolStorage : public MQuicksetPoolStorage {
public:
    // The counters refer to variables of the test because the guardian owns and destroys this
    // storage, and the last store happens while the guardian is going away.
    explicit CountingPoolStorage(int& stores, std::uint32_t& perUser)
        : stores_(stores), perUser_(perUser) {}
    MPersistent* load(GFeature&, std::int16_t& flag) override {
        flag = 0;
        ++loads;
        return node(kQuicksetPoolId, {value(1, 1)});
    }
    std::int16_t store(const MPersistent& pool, std::uint32_t perUser, GDriver*) override {
        ++stores_;
        perUser_ = perUser;
        return pool.objectId() == kQuicksetPoolId ? 1 : 0;
    }
    int loads = 0;

private:
    int& stores_;
    std::uint32_t& perUser_;
};

TEST(GuardianPoolTest, ThePoolLoadsOnceRevertsIntoTheGuardianAndIsStoredAtTheEnd) {
    int stores = 0;
    std::uint32_t perUser = 9;
    {
        SheetFixture sheet(0x04);
        GGuardian& g = sheet.guardian();
        std::int16_t flag = 7;
        EXPECT_EQ(g.quicksetPool(nullptr, flag), nullptr) << "no storage";
        EXPECT_EQ(flag, 1);
        EXPECT_EQ(g.storeQuicksetPool(), 0);

        auto storage = std::make_unique<CountingPoolStorage>(stores, perUser);
        CountingPoolStorage& counting = *storage;
        g.setQuicksetPoolStorage(std::move(storage));
        EXPECT_EQ(g.quicksetPool(nullptr, flag), nullptr) << "no source";
        GFeature source(g);
        MPersistent* pool = g.quicksetPool(&source, flag);
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(flag, 0) << "the storage's word";
        EXPECT_EQ(g.quicksetPool(&source, flag), pool);
        EXPECT_EQ(flag, 1);
        EXPECT_EQ(counting.loads, 1);

        // A recorded pool becomes the pool again: the changed one is freed, once.
        g.beginChanges(1);
        // The pool is recorded before the insert, so the record has it with one entry. The revert
        // yields a different tree of 1 entry, not the changed one of 2; from there on use `back`,
        // not `pool`.
        g.recordChange(pool, nullptr);
        pool->insert(value(2, 2));
        g.revertChanges();
        MPersistent* back = g.quicksetPool(&source, flag);
        ASSERT_NE(back, nullptr);
        EXPECT_NE(back, pool);
        EXPECT_EQ(back->entries(), 1);
        EXPECT_EQ(findSetting(&sheet.settings(), kQuicksetPoolId), nullptr)
            << "never put into the settings";
        EXPECT_EQ(g.changedKeys(), std::vector<std::int32_t>{kQuicksetPoolId});

        EXPECT_EQ(g.storeQuicksetPool(), 1);
        // The bit arrives as it stands in the flags: 0x04 gives 4 here, where hostOption4 answers
        // 1 for the same bit.
        EXPECT_EQ(perUser, 4u);
        EXPECT_EQ(stores, 1);
    }
    EXPECT_EQ(stores, 2) << "stored again when the guardian ends";
}

TEST(GuardianPoolTest, SheetFlagsAnswerTheModeQuestions) {
    struct Case {
        std::uint32_t flags;
        std::int16_t mode;
        std::int16_t effective;
        std::int16_t option4;
        std::int16_t option8;
    };
    // The low two bits are the mode; bits 4 and 8 are the two options. With bit 4 set the
    // effective mode loses its bit 2: 0x7 has mode 3 but effective mode 1, and 0x6 goes from 2 to
    // 0, while 0x3 keeps 3.
    for (const Case c : {Case{0x0, 0, 0, 0, 0}, Case{0x3, 3, 3, 0, 0}, Case{0x7, 3, 1, 1, 0},
                         Case{0x6, 2, 0, 1, 0}, Case{0x4, 0, 0, 1, 0}, Case{0x9, 1, 1, 0, 1}}) {
        SheetFixture sheet(c.flags);
        GGuardian& g = sheet.guardian();
        EXPECT_EQ(g.sheetMode(), c.mode) << c.flags;
        EXPECT_EQ(g.effectiveSheetMode(), c.effective) << c.flags;
        EXPECT_EQ(g.hostOption4(), c.option4) << c.flags;
        EXPECT_EQ(g.hostOption8(), c.option8) << c.flags;
    }
}

} // namespace
