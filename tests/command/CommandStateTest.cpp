// The state set a command carries: copies sharing it, adoption and release, the fixed set ids
// of document and page commands and the commands that hold no set.
#include <gtest/gtest.h>

#include <memory>

#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GErrorCommand.h"
#include "command/GGraphicBundle.h"
#include "command/GJobAbort.h"
#include "command/GNoCommand.h"
#include "command/GNullCommand.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "foundation/SettingIds.h"
#include "tests/command/CommandTestSupport.h"

namespace {
// Checks who holds a command's state set and when that set is deleted. Commands are built over
// sets made here, then copied, released, adopted or set, and the checks read countWord(), which
// stands one below the number of holders: 0 for one holder, -1 for none. Watched and WatchedSet
// raise a flag in their destructors, which tells deletion from mere release. The flag is a local
// held by reference, so it must be declared before a command that may delete the object.
class CommandState : public CommandTest {};

// Deleted when destroyed: lets a test see whether an object is still alive.
class Watched : public GValueAttribute {
public:
    // The base takes the value first and the id second, so this is attribute 1 with value 0.
    explicit Watched(bool& deleted) : GValueAttribute(0, 1), deleted_(deleted) {}
    ~Watched() override { deleted_ = true; }

private:
    bool& deleted_;
};

// Being a GState, this one can be held by a command, whereas adoptState turns a Watched away.
class WatchedSet : public GState {
public:
    WatchedSet(bool& deleted, std::int32_t id = 244) : GState(id), deleted_(deleted) {}
    ~WatchedSet() override { deleted_ = true; }

private:
    bool& deleted_;
};

TEST_F(CommandState, CopiesShareOneSetThatTheLastReleaseDeletes) {
    // The last holder is once the original and once a copy, since deletion must depend on the
    // count and not on which command brought the set.
    for (int lastIsOriginal = 0; lastIsOriginal < 2; ++lastIsOriginal) {
        bool deleted = false;
        auto* original = new GNullCommand(new WatchedSet(deleted), 9);
        auto* copy1 = original->copy();
        auto* copy2 = new GNullCommand(*copy1);
        EXPECT_EQ(copy1->state(), original->state());
        EXPECT_EQ(copy2->state(), original->state());
        // Three commands hold the set, so the count word is 3 - 1 = 2.
        EXPECT_EQ(original->state()->countWord(), 2);
        // A copy does not take over the id 9 or the serial number; it starts with id 0 and a
        // number of its own.
        EXPECT_EQ(copy1->objectId(), 0);
        EXPECT_NE(copy1->serialNumber(), original->serialNumber());
        EXPECT_NE(copy2->serialNumber(), copy1->serialNumber());
        EXPECT_EQ(copy1->changed(), 0);
        GNullCommand* last = lastIsOriginal ? original : copy2;
        delete copy1;
        delete (lastIsOriginal ? copy2 : original);
        EXPECT_FALSE(deleted);
        delete last;
        EXPECT_TRUE(deleted);
    }
}

TEST_F(CommandState, ReleaseStateLowersTheCountWithoutDeleting) {
    bool deleted = false;
    auto* set = new WatchedSet(deleted);
    GNullCommand only(set, 0);
    EXPECT_EQ(only.releaseState(), set);
    EXPECT_EQ(set->countWord(), -1);
    EXPECT_EQ(only.releaseState(), nullptr);
    EXPECT_FALSE(deleted);

    // A released set can be held again: the count goes from -1 to 0 with first, to 1 with second,
    // and back to 0 when second lets go.
    GNullCommand first(set, 0);
    GNullCommand second(first);
    EXPECT_EQ(second.releaseState(), set);
    EXPECT_EQ(set->countWord(), 0);
    EXPECT_EQ(first.state(), set);
}

TEST_F(CommandState, AdoptStateReplacesOrKeeps) {
    bool firstDeleted = false;
    bool secondDeleted = false;
    auto* first = new WatchedSet(firstDeleted);
    GNullCommand command(first, 0);
    // Adopting the set already held must neither delete it nor count the command twice.
    command.adoptState(first);
    EXPECT_EQ(command.state(), first);
    EXPECT_EQ(first->countWord(), 0);
    auto* second = new WatchedSet(secondDeleted);
    command.adoptState(second);
    EXPECT_TRUE(firstDeleted);
    EXPECT_EQ(command.state(), second);

    bool attributeDeleted = false;
    // An attribute is no state set: the command deletes it, because nobody else holds it, and
    // keeps its present set.
    command.adoptState(new Watched(attributeDeleted));
    EXPECT_TRUE(attributeDeleted);
    EXPECT_EQ(command.state(), second);
    EXPECT_FALSE(secondDeleted);
}

TEST_F(CommandState, SetStateSharesTheCallersSet) {
    GCountedSmrtPtr<GState> set(new GState(kGraphicSetId));
    GNullCommand command(0);
    command.setState(set);
    EXPECT_EQ(command.state(), set.get());
    EXPECT_EQ(command.getState(), set);
    EXPECT_EQ(set->countWord(), 1); // the caller and the command
}

TEST_F(CommandState, DocumentAndPageCommandsHoldSetsOfTheirOwnId) {
    struct Case {
        std::unique_ptr<GCommand> command;
        std::int32_t setId;
    };
    // GPageStart takes this very object and gives it the page id; the pointer is kept to show
    // below that no copy was made.
    auto* graphic = new GState(kGraphicSetId);
    Case cases[] = {
        {std::make_unique<GPageEnd>(0), 256},
        {std::make_unique<GDocumentEnd>(0), 246},
        {std::make_unique<GPageStart>(graphic, 0), 256},
        {std::make_unique<GDocumentStart>("d", "j", "o", nullptr, nullptr, 0), 246},
    };
    for (Case& c : cases) {
        ASSERT_NE(c.command->state(), nullptr);
        EXPECT_EQ(c.command->state()->objectId(), c.setId);
        EXPECT_EQ(c.command->state()->entries(), 0);
    }
    EXPECT_EQ(cases[2].command->state(), graphic);
}

TEST_F(CommandState, DocumentAndPageCommandsRenumberAnyStateSetAndRefuseTheRest) {
    GPageStart page(0);
    GDocumentEnd document(0);
    // A class derived from GState is accepted as well, and its id is overwritten on adoption.
    auto* bundle = new GGraphicBundle;
    page.adoptState(bundle);
    EXPECT_EQ(page.state(), bundle);
    EXPECT_EQ(bundle->objectId(), kPageSetId);

    bool deleted = false;
    document.adoptState(new Watched(deleted));
    EXPECT_TRUE(deleted);
    EXPECT_EQ(document.state()->objectId(), kDocumentSetId);
    // Adopting null leaves the document's set in place, so state() stays non-null.
    document.adoptState(nullptr);
    EXPECT_NE(document.state(), nullptr);
}

TEST_F(CommandState, NoCommandNeverHoldsASet) {
    GNoCommand none(0);
    bool deleted = false;
    none.adoptState(new WatchedSet(deleted));
    EXPECT_TRUE(deleted);
    EXPECT_EQ(none.state(), nullptr);

    GCountedSmrtPtr<GState> set(new GState(kGraphicSetId));
    // The second pointer keeps the set alive, so its count can still be read after setState has
    // cleared the first; 0 then means that none kept no reference.
    GCountedSmrtPtr<GState> other(set);
    none.setState(set);
    EXPECT_TRUE(set.isNull());
    EXPECT_EQ(none.state(), nullptr);
    EXPECT_EQ(other->countWord(), 0);
}

TEST_F(CommandState, HeldSetsOfferedElsewhereSurviveARefusal) {
    GCountedSmrtPtr<MPersistent> held(new GValueAttribute(1, 2));
    GPageEnd end(0);
    // Unlike the unheld Watched above, this attribute has a holder, so a refusal must leave both
    // the object and its count alone.
    end.adoptState(held.get());
    GNoCommand none(0);
    none.adoptState(held.get());
    EXPECT_EQ(held->countWord(), 0);
}

TEST_F(CommandState, EqualityComparesIdsAndSets) {
    GNullCommand plainA(5);
    GNullCommand plainB(5);
    GNullCommand otherId(6);
    EXPECT_TRUE(plainA.isEqualTo(plainB));
    EXPECT_FALSE(plainA.isEqualTo(otherId));

    auto* setA = new GState(kGraphicSetId);
    setA->insert(value(1, 3));
    auto* setB = new GState(kGraphicSetId);
    setB->insert(value(1, 3));
    GNullCommand withA(setA, 5);
    GNullCommand withB(setB, 5);
    EXPECT_TRUE(withA.isEqualTo(withB));
    EXPECT_FALSE(withA.isEqualTo(plainA));
    // withB sees this insertion through its pointer to setB, which makes the two commands differ
    // after they were equal.
    setB->insert(value(2, 3));
    EXPECT_FALSE(withA.isEqualTo(withB));
    // The same id 5 does not make commands of different classes equal.
    EXPECT_FALSE(GJobAbort(5).isEqualTo(plainA));
}
} // namespace
