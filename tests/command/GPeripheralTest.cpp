// The peripheral: its visit interface, command processing, state merge and emission, sets,
// job states, copies and channel.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "command/CommandClasses.h"
#include "command/GCommandComposite.h"
#include "command/GCommandCompositeOnDisk.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GErrorCommand.h"
#include "command/GJobAbort.h"
#include "command/GNoCommand.h"
#include "command/GNullCommand.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GPeripheral.h"
#include "command/GPeripheralComposite.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GTransformAttribute.h"
#include "foundation/MPersistentCompositeOnDisk.h"
#include "foundation/MPersistentCompositeOnDiskImp.h"
#include "foundation/SettingIds.h"
#include "tests/command/ChainTestSupport.h"
#include "tests/command/CommandTestSupport.h"
#include "tests/support/PlatformTest.h"

namespace {
// A peripheral that overrides no visit.
class PlainPeripheral : public GPeripheral {
public:
    using GPeripheral::GPeripheral;
    // Gives null instead of throwing when memory runs out, as copy() does.
    PlainPeripheral* newSpecies() const override { return new (std::nothrow) PlainPeripheral; }
    PlainPeripheral* copy() const override { return new (std::nothrow) PlainPeripheral(*this); }
    std::uint32_t pipelineTraits() const override { return 0; }
    using GPeripheral::openOutputChannel;
    using GPeripheral::setOutputChannel;
};

// A set of the id holding the attributes.
GState* setOf(std::int32_t id, std::vector<GAttribute*> members) {
    // The set takes the raw members over, so a test may keep their addresses for comparison as
    // long as the set holds them.
    auto* set = new GState(id);
    for (GAttribute* member : members) {
        set->insert(member);
    }
    return set;
}

// Every member of the set, at every depth, unchanged (as writers leave what they emitted).
void clearFlags(GAttributeComposite& set) {
    for (std::uint16_t i = 0; i < set.entries(); ++i) {
        auto* member = static_cast<GAttribute*>(set.members().at(i));
        // Only the members are cleared; the flag of the set passed in stays as it is. The cast
        // above needs a set that holds nothing but attributes, as those built here do.
        member->setChangedFlag(0);
        if (auto* nested = dynamic_cast<GAttributeComposite*>(member)) {
            clearFlags(*nested);
        }
    }
}

// Adds nothing to CommandTest, whose layer and driver the channel tests use.
class Peripheral : public CommandTest {};

TEST_F(Peripheral, HoldsAnEmptyConfigurationThatCopiesShare) {
    PlainPeripheral peripheral(kPrinterPeripheralId);
    ASSERT_NE(peripheral.configuration(), nullptr);
    EXPECT_EQ(peripheral.configuration()->objectId(), kConfigurationId);
    EXPECT_EQ(peripheral.configuration()->entries(), 0);
    EXPECT_EQ(peripheral.objectId(), kPrinterPeripheralId);
    PlainPeripheral copy(peripheral);
    EXPECT_EQ(copy.configuration(), peripheral.configuration());
    // One less than the number of holders: the original and the copy make two.
    EXPECT_EQ(peripheral.configuration()->countWord(), 1);
}

TEST_F(Peripheral, IsAKindOfPeripheralAndAttribute) {
    PlainPeripheral peripheral;
    for (std::uint16_t kind : {760, 753, 751}) {
        EXPECT_TRUE(peripheral.isKindOf(kind)) << kind;
    }
    for (std::uint16_t kind : {601, 757, 758}) {
        EXPECT_FALSE(peripheral.isKindOf(kind)) << kind;
    }
}

TEST_F(Peripheral, VisitsAnswerZeroByDefault) {
    PlainPeripheral peripheral;
    GPageEnd end(0);
    GValueAttribute attribute(1, 2);
    // Zero means success. In processCommand a visit that answers anything else turns into an error
    // command.
    EXPECT_EQ(end.applyToPeripheral(peripheral), 0);
    EXPECT_EQ(attribute.applyToPeripheral(peripheral), 0);
    EXPECT_EQ(peripheral.visitPlaceholder29(), 0);
    EXPECT_EQ(peripheral.visitPlaceholder45(), 0);
}

TEST_F(Peripheral, InactivePassesCommandsUntouchedWithoutMerging) {
    RecordingPeripheral peripheral;
    peripheral.deactivate();
    GCommandPtr command(new GPageStart(setOf(256, {value(1, 5)}), 0));
    // A peripheral that processes a command clears this mark, so finding it still set shows that
    // the inactive one did not touch the command.
    command->setChanged(1);
    GCommandPtr result = peripheral.processCommand(command);
    EXPECT_EQ(result, command);
    EXPECT_EQ(command->changed(), 1);
    EXPECT_TRUE(peripheral.visits.empty());
    EXPECT_EQ(peripheral.currentState()->entries(), 0);
    // A null command comes back as null.
    EXPECT_EQ(peripheral.processCommand(GCommandPtr()), GCommandPtr());
}

TEST_F(Peripheral, NoCommandsAndErrorCommandsAreNeitherMergedNorFiltered) {
    for (GCommand* raw : {static_cast<GCommand*>(new GNoCommand(0)),
                          static_cast<GCommand*>(new GErrorCommand(3, nullptr, 0))}) {
        SCOPED_TRACE(raw->isA());
        GCommandPtr command(raw);
        // Had the set been merged, its value would show up in the current state checked below.
        command->adoptState(setOf(244, {value(1, 5)}));
        command->setChanged(1);
        RecordingPeripheral peripheral;
        // Any visit would now turn the result into an error, so getting the same command back
        // means that none took place.
        peripheral.answer = 9;
        EXPECT_EQ(peripheral.processCommand(command), command);
        // The mark is cleared even though nothing is merged or visited, unlike with an inactive
        // peripheral.
        EXPECT_EQ(command->changed(), 0);
        EXPECT_TRUE(peripheral.visits.empty());
        EXPECT_EQ(peripheral.currentState()->entries(), 0);
    }
}

TEST_F(Peripheral, AVisitFailureBecomesAnErrorCommandHoldingTheRefusedCommand) {
    RecordingPeripheral peripheral;
    peripheral.answer = 7;
    GCommandPtr command(new GPageEnd(0));
    GCommandPtr result = peripheral.processCommand(command);
    ASSERT_EQ(result->isA(), GErrorCommand::kClassId);
    auto* error = static_cast<GErrorCommand*>(result.get());
    EXPECT_EQ(error->errorCode(), 7);
    // The error holds the refused command itself, so the caller can still reach what failed along
    // with the visit's status.
    EXPECT_EQ(error->failedCommand(), command.get());
    EXPECT_EQ(error->objectId(), 0);
    EXPECT_EQ(peripheral.names(), std::vector<std::string>{"visitPageEnd"});
}

TEST_F(Peripheral, MergesTheCommandSetAndVisitsOnlyChangedAttributes) {
    RecordingPeripheral peripheral;
    // Both values are new to the peripheral, so both count as changed. The null command adds no
    // visit of its own to the record.
    GCommandPtr first(new GNullCommand(setOf(244, {value(1, 5), value(2, 6)}), 0));
    peripheral.processCommand(first);
    EXPECT_EQ(peripheral.names(),
              (std::vector<std::string>{"visitValueAttribute", "visitValueAttribute"}));
    GState* graphic = peripheral.findStateSet(244);
    ASSERT_EQ(graphic->entries(), 2);
    EXPECT_EQ(peripheral.currentState()->findById(kGraphicSetId), graphic);

    // Without this both values would still be flagged from the first merge and would be visited
    // again.
    clearFlags(*graphic);
    peripheral.visits.clear();
    GValueAttribute* changed = value(2, 8);
    // Value 1 is still 5 and causes no visit. Value 2 goes from 6 to 8 and is the only one
    // visited.
    GCommandPtr second(new GNullCommand(setOf(244, {value(1, 5), changed}), 0));
    peripheral.processCommand(second);
    ASSERT_EQ(peripheral.visits.size(), 1u);
    EXPECT_EQ(peripheral.visits[0].object, changed);
    // The merge puts the command's own attribute into the set and not a copy, which is why its
    // address can be compared.
    EXPECT_EQ(graphic->findById(2), changed);
}

TEST_F(Peripheral, AChangedTransformGoesFirstThenEveryDirectMemberOfTheGraphicSet) {
    RecordingPeripheral peripheral;
    GState* graphic = peripheral.findStateSet(244);
    auto* a = value(1, 1);
    auto* b = value(2, 2);
    auto* inner = value(3, 3);
    graphic->insert(a);
    graphic->insert(setOf(300, {inner}));
    graphic->insert(b);
    // Inserted last, so finding it first in the visits must come from the emission and not from
    // the order in the set.
    auto* transform = new GTransformAttribute(90, GPoint{1, 2}, GScalePair{});
    graphic->insert(transform);
    clearFlags(*graphic);

    // Nothing but the transform is flagged now. The visits to a and b below are a result of its
    // change.
    transform->setChangedFlag(1);
    peripheral.emitAttributeSet(244);
    std::vector<const void*> order;
    for (const auto& visit : peripheral.visits) {
        order.push_back(visit.object);
    }
    // The bundle member is flagged but its own members are not: one level only.
    EXPECT_EQ(order, (std::vector<const void*>{transform, a, b}));
    // The transform is the exception: its flag is cleared by the emission itself, or the next one
    // would again send the whole set.
    EXPECT_FALSE(transform->isChanged());
    EXPECT_TRUE(a->isChanged()) << "flags stay for the writers to clear";
    EXPECT_FALSE(inner->isChanged());

    clearFlags(*graphic);
    peripheral.visits.clear();
    // With the transform unflagged, an emission visits only what has changed itself.
    b->setChangedFlag(1);
    peripheral.emitAttributeSet(244);
    ASSERT_EQ(peripheral.visits.size(), 1u);
    EXPECT_EQ(peripheral.visits[0].object, b);
}

TEST_F(Peripheral, CachedSetsStayTheSameUntilTheCurrentStateIsReplaced) {
    PlainPeripheral peripheral;
    for (std::int32_t id : {kGraphicSetId, kDocumentSetId, kPageSetId}) {
        SCOPED_TRACE(id);
        // The first request creates the set inside the current state, and later ones give the same
        // object.
        GState* set = peripheral.findStateSet(id);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->objectId(), id);
        EXPECT_EQ(peripheral.findStateSet(id), set);
        EXPECT_EQ(peripheral.currentState()->findById(id), set);
    }
    EXPECT_EQ(peripheral.currentState()->entries(), 3);
    // Id 243 and the unknown id 77 both lead to the current state itself, so this lookup does not
    // answer null for an id it does not know.
    EXPECT_EQ(peripheral.findStateSet(243), peripheral.currentState());
    EXPECT_EQ(peripheral.findStateSet(77), peripheral.currentState());

    GState* before = peripheral.findStateSet(244);
    auto* replacement = new GState(5);
    // Made while the earlier set still exists, so the two cannot share an address. The counted
    // pointer also keeps it alive past the reset below, where a new set could otherwise land in
    // the same place.
    GCountedSmrtPtr<GState> graphic(new GState(kGraphicSetId));
    replacement->insert(graphic.get());
    // The peripheral takes the state over and gives it its own set id in place of 5.
    peripheral.setCurrentState(replacement);
    EXPECT_EQ(replacement->objectId(), kPeripheralSetId);
    EXPECT_NE(peripheral.findStateSet(244), before);
    EXPECT_EQ(peripheral.findStateSet(244), graphic.get());
    peripheral.resetState();
    // The reset drops the replaced state, so a remembered pointer to its graphic set must be
    // dropped with it.
    EXPECT_NE(peripheral.findStateSet(244), graphic.get());
}

TEST_F(Peripheral, ASetIsFoundBehindAnotherAttributeOfItsIdAndNeverLostToARefusal) {
    // A plain composite with the document set's id stands first, the empty set itself after it.
    PlainPeripheral peripheral;
    auto* state = new GState(5);
    // Has the right id but is not a GState, so the search has to go on past it instead of stopping
    // at the first match.
    state->insert(new GAttributeComposite(kDocumentSetId));
    GCountedSmrtPtr<GState> document(new GState(kDocumentSetId));
    state->insert(document.get());
    peripheral.setCurrentState(state);
    EXPECT_EQ(peripheral.findStateSet(246), document.get());

    // Only the plain composite: a set is made, appended and stays alive in use.
    auto* plain = new GState(5);
    plain->insert(new GAttributeComposite(kPageSetId));
    peripheral.setCurrentState(plain);
    GState* page = peripheral.findStateSet(256);
    ASSERT_NE(page, nullptr);
    // Writing through the returned pointer and finding the value again shows that the set really
    // is in the state and was not released after a refused insert.
    page->insert(value(1, 5));
    EXPECT_EQ(peripheral.findStateSet(256)->entries(), 1);
    // The plain composite stays in front and the new set is appended behind it.
    EXPECT_EQ(plain->entries(), 2);
}

TEST_F(Peripheral, DefaultVisitsMoveTheJobState) {
    PlainPeripheral peripheral;
    GDocumentStart start("Doc", "LPT1:", nullptr, 0);
    GPageStart pageStart(0);
    GPageEnd pageEnd(0);
    GDocumentEnd end("Doc", "LPT1:", 0);
    GJobAbort abort(0);
    EXPECT_TRUE(peripheral.isReady());
    // Applying the command directly reaches the visit alone, without the merge and the error
    // handling of processCommand.
    EXPECT_EQ(start.applyToPeripheral(peripheral), 0);
    EXPECT_TRUE(peripheral.isInDocument());
    EXPECT_EQ(pageStart.applyToPeripheral(peripheral), 0);
    EXPECT_TRUE(peripheral.isInPage());
    EXPECT_EQ(pageEnd.applyToPeripheral(peripheral), 0);
    // Ending a page leads back into the document, so more pages may follow before the document
    // ends.
    EXPECT_TRUE(peripheral.isInDocument());
    EXPECT_EQ(end.applyToPeripheral(peripheral), 0);
    EXPECT_EQ(peripheral.jobState(), 0);
    // The abort is tried from inside a page: it goes back to state 0 in one step, with no page end
    // or document end before it.
    peripheral.enterPage();
    EXPECT_EQ(abort.applyToPeripheral(peripheral), 0);
    EXPECT_EQ(peripheral.jobState(), 0);
}

TEST_F(Peripheral, DefaultAbortAnswersTheOwnedChannelsAbortWithoutDeletingIt) {
    StandInChannel channel;
    channel.abortStatus = 4;
    GJobAbort abort(0);
    {
        // The inner scope destroys the peripheral, so that the check after it also covers what its
        // destructor does with a channel it does not own.
        PlainPeripheral peripheral;
        peripheral.setOutputChannel(StandInDriverLayer::channelAt(channel), false);
        EXPECT_EQ(abort.applyToPeripheral(peripheral), 0);
        EXPECT_TRUE(channel.calls.empty());
    }
    EXPECT_TRUE(layer.deletedChannels.empty()) << "a channel not owned is never deleted";
    PlainPeripheral peripheral;
    // Passing true makes the peripheral the owner. Only then does an abort reach the channel and
    // hand back its status.
    peripheral.setOutputChannel(StandInDriverLayer::channelAt(channel), true);
    peripheral.enterDocument();
    EXPECT_EQ(abort.applyToPeripheral(peripheral), 4);
    EXPECT_EQ(channel.calls, std::vector<std::string>{"abort"});
    EXPECT_TRUE(layer.deletedChannels.empty());
    // The job is over even though the channel's abort answered 4.
    EXPECT_EQ(peripheral.jobState(), 0);
    // A reset lets the owned channel go. The layer records the deletion, and the peripheral no
    // longer points at the channel.
    peripheral.resetState();
    EXPECT_EQ(layer.deletedChannels,
              std::vector<GPrintChannel*>{StandInDriverLayer::channelAt(channel)});
    EXPECT_EQ(peripheral.outputChannel(), nullptr);
}

// The one output-channel step of every document start: a channel of its own that cannot be had
// or cannot take data answers 601 and is never held; a failed open answers its status.
TEST_F(Peripheral, ADocumentStartsOwnChannelIsHeldOnlyWhenUsable) {
    // makes and usable set what the layer produces, openStatus is the answer of the made channel's
    // open, expected is the result of openOutputChannel, and held tells whether the peripheral
    // keeps the channel.
    struct Case {
        const char* name;
        bool makes;
        bool usable;
        std::uint16_t openStatus;
        std::uint16_t expected;
        bool held;
    };
    // The third row is the one to note: a channel whose open fails with 5 is still kept and owned,
    // while an unusable one is deleted without being opened.
    const Case cases[] = {{"no channel", false, true, 0, 601, false},
                          {"an unusable channel", true, false, 0, 601, false},
                          {"a failed open", true, true, 5, 5, true},
                          {"an opened channel", true, true, 0, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer.makesChannels = c.makes;
        layer.makesUsableChannels = c.usable;
        layer.madeChannelsOpenStatus = c.openStatus;
        layer.madeChannels.clear();
        layer.deletedChannels.clear();
        StandInChannel earlier;
        PlainPeripheral peripheral;
        // Each case begins with an owned channel from before, which has to be deleted whether or
        // not a new one is found.
        peripheral.setOutputChannel(StandInDriverLayer::channelAt(earlier), true);
        GDocumentStart start("Doc", "LPT1:", driver, 0);
        EXPECT_EQ(peripheral.openOutputChannel(start), c.expected);
        // The request joins the driver's key and the port name from the document start with a
        // colon.
        EXPECT_EQ(layer.channelRequests.back(), std::to_string(kDriverKey) + ":LPT1:");
        // The expected deletions in order: the earlier channel first, then the new one if it
        // cannot be used.
        std::vector<GPrintChannel*> deleted{StandInDriverLayer::channelAt(earlier)};
        GPrintChannel* made = nullptr;
        if (c.makes) {
            made = StandInDriverLayer::channelAt(*layer.madeChannels.at(0));
            // Open is called once, with the document name, and only on a usable channel.
            EXPECT_EQ(layer.madeChannels[0]->calls,
                      c.usable ? std::vector<std::string>{"open Doc"} : std::vector<std::string>{});
            if (!c.usable) {
                deleted.push_back(made);
            }
        }
        EXPECT_EQ(layer.deletedChannels, deleted) << "the earlier channel and an unusable one";
        EXPECT_EQ(peripheral.outputChannel(), c.held ? made : nullptr);
        EXPECT_EQ(peripheral.ownsOutputChannel(), c.held);
        // The document start is given the same channel, so whoever receives the command next finds
        // it there.
        EXPECT_EQ(start.outputChannel(), c.held ? made : nullptr);
        // Lets go of the made channel before the next round clears the layer's list of channels.
        peripheral.setOutputChannel(nullptr, false);
    }
    GDriverLayer::install(nullptr);
    PlainPeripheral alone;
    GDocumentStart start("Doc", "LPT1:", driver, 0);
    EXPECT_EQ(alone.openOutputChannel(start), GPeripheral::kNoOutputChannel) << "no driver layer";
    // Puts the fixture's layer back before alone and start are destroyed at the end of the scope.
    GDriverLayer::install(&layer);
}

TEST_F(Peripheral, AChannelTheDocumentStartCarriesIsTakenAsItIs) {
    StandInChannel earlier;
    StandInChannel carried;
    PlainPeripheral peripheral;
    peripheral.setOutputChannel(StandInDriverLayer::channelAt(earlier), true);
    GDocumentStart start("Doc", "LPT1:", driver, 0);
    // With a channel already in the command, the peripheral neither asks the layer for one nor
    // opens this one.
    start.setOutputChannel(StandInDriverLayer::channelAt(carried));
    EXPECT_EQ(peripheral.openOutputChannel(start), 0);
    EXPECT_TRUE(layer.channelRequests.empty());
    EXPECT_TRUE(carried.calls.empty()) << "not opened";
    EXPECT_EQ(peripheral.outputChannel(), StandInDriverLayer::channelAt(carried));
    // A carried channel is only borrowed, so a later reset or destructor must leave it alone. The
    // owned channel it replaces is deleted.
    EXPECT_FALSE(peripheral.ownsOutputChannel());
    EXPECT_EQ(layer.deletedChannels,
              std::vector<GPrintChannel*>{StandInDriverLayer::channelAt(earlier)});

    // Takes the stack channel out of the command again before the command is destroyed.
    start.takeOutputChannel();

    // The peripheral's own channel, carried by a document start again, stays its own.
    peripheral.setOutputChannel(StandInDriverLayer::channelAt(earlier), true);
    GDocumentStart again("Doc", "LPT1:", driver, 0);
    // The command now carries the channel that the peripheral already owns. Treating it as a new
    // one would delete it and then go on using it, or would lose the ownership.
    again.setOutputChannel(StandInDriverLayer::channelAt(earlier));
    EXPECT_EQ(peripheral.openOutputChannel(again), 0);
    EXPECT_TRUE(peripheral.ownsOutputChannel());
    // Still only the deletion from the first part, so the channel was not deleted when it was met
    // again.
    EXPECT_EQ(layer.deletedChannels.size(), 1u);
    again.takeOutputChannel();
}

TEST_F(Peripheral, ResetGivesAFreshCopyOfTheDefaultStateEachTime) {
    // The given set has id 9 and is renamed to the peripheral set's id. With no configuration
    // given, an empty one is made.
    PlainPeripheral peripheral("Writer", setOf(9, {value(1, 5)}), nullptr, 101, 64, 6, 2);
    EXPECT_EQ(peripheral.defaultState()->objectId(), kPeripheralSetId);
    EXPECT_EQ(peripheral.configuration()->objectId(), kConfigurationId);
    GState* first = peripheral.currentState();
    ASSERT_NE(first, peripheral.defaultState());
    EXPECT_TRUE(first->isEqualTo(*peripheral.defaultState()));
    // These two changes must both be undone by the reset: the extra value disappears and the
    // peripheral is active again.
    peripheral.currentState()->insert(value(2, 6));
    peripheral.deactivate();
    peripheral.resetState();
    EXPECT_TRUE(peripheral.isActive());
    EXPECT_TRUE(peripheral.currentState()->isEqualTo(*peripheral.defaultState()));
    // The members are copied too and not just the set around them, so changing value 1 in the
    // current state leaves the default as it was.
    EXPECT_NE(peripheral.currentState()->findById(1), peripheral.defaultState()->findById(1));
}

TEST_F(Peripheral, TakingASetLeavesAnEmptyOneInItsPlace) {
    PlainPeripheral peripheral("P", setOf(243, {value(1, 5)}), nullptr, 0, 64, 6, 2);
    // The set comes out as a raw pointer that the caller has to hold. The peripheral gives up its
    // own reference, as the count word below shows.
    GCountedSmrtPtr<GState> taken(peripheral.takeDefaultState());
    EXPECT_EQ(taken->entries(), 1);
    EXPECT_EQ(taken->countWord(), 0) << "the caller is the only holder";
    EXPECT_EQ(peripheral.defaultState()->entries(), 0);
    EXPECT_EQ(peripheral.defaultState()->objectId(), kPeripheralSetId);
    GCountedSmrtPtr<MPersistent> configuration(peripheral.takeConfiguration());
    // The peripheral puts a fresh configuration in place at once, so configuration() does not
    // become null after a take.
    EXPECT_NE(peripheral.configuration(), configuration.get());
    EXPECT_EQ(peripheral.configuration()->objectId(), kConfigurationId);
    // Asking for the graphic set first makes the peripheral remember it. After the state is taken,
    // the remembered set belongs to the caller, and the peripheral must make another.
    GState* graphic = peripheral.findStateSet(244);
    GCountedSmrtPtr<GState> current(peripheral.takeCurrentState());
    EXPECT_EQ(current->findById(kGraphicSetId), graphic);
    EXPECT_NE(peripheral.findStateSet(244), graphic);
}

TEST_F(Peripheral, AppliedAsAnAttributeItHandsOnItsCurrentStateNotItself) {
    PlainPeripheral source;
    auto* a = value(1, 1);
    auto* b = value(2, 2);
    source.currentState()->insert(a);
    source.currentState()->insert(b);
    // With its flag cleared, b would be skipped by a normal emission. Applying a peripheral as an
    // attribute hands on its whole state instead.
    b->setChangedFlag(0);
    RecordingPeripheral target;
    EXPECT_EQ(source.applyToPeripheral(target), 0);
    ASSERT_EQ(target.visits.size(), 2u) << "every member, changed or not";
    EXPECT_EQ(target.visits[0].object, a);
    EXPECT_EQ(target.visits[1].object, b);
    EXPECT_FALSE(source.isChanged());
}

TEST_F(Peripheral, CopiesShareTheSetsAndDeepCopiesOwnThem) {
    PlainPeripheral peripheral("P", setOf(243, {value(1, 5)}), nullptr, 12, 70, 1, 3);
    PlainPeripheral dependent;
    // The link goes from the original to its dependent, so a copy that took it over would have to
    // be unlinked separately.
    peripheral.addDependent(&dependent);
    PlainPeripheral copy(peripheral);
    // A plain copy points at the same sets, so a change made through one peripheral is seen by the
    // other.
    EXPECT_EQ(copy.currentState(), peripheral.currentState());
    EXPECT_EQ(copy.defaultState(), peripheral.defaultState());
    EXPECT_TRUE(copy.dependents().empty()) << "those who hold the original do not hold the copy";
    EXPECT_EQ(copy.name(), "P");
    EXPECT_TRUE(copy.isEqualTo(peripheral));

    std::unique_ptr<MPersistent> deep(peripheral.deepCopy());
    auto* deepPeripheral = dynamic_cast<PlainPeripheral*>(deep.get());
    ASSERT_NE(deepPeripheral, nullptr);
    // New sets with equal contents: changing the deep copy does not reach the original.
    EXPECT_NE(deepPeripheral->defaultState(), peripheral.defaultState());
    EXPECT_NE(deepPeripheral->configuration(), peripheral.configuration());
    EXPECT_TRUE(deepPeripheral->isEqualTo(peripheral));
    EXPECT_EQ(deepPeripheral->addOnSettingId(), 70);

    // The name takes part in equality, and the assignment below brings it back along with the
    // rest.
    copy.setName("Q");
    EXPECT_FALSE(copy.isEqualTo(peripheral));
    copy = peripheral;
    EXPECT_TRUE(copy.isEqualTo(peripheral));
    EXPECT_TRUE(peripheral.removeDependent(&dependent));
    // The second removal finds nothing and answers false. Unlinking here matters because dependent
    // is declared later and is destroyed before peripheral.
    EXPECT_FALSE(peripheral.removeDependent(&dependent));
}

// The walk of the members of composite commands.
class PeripheralChildren : public PlatformTest {
protected:
    // Registers the classes that members stored on disk are recreated from, then closes open
    // composites and resets values shared by the whole process, so that no earlier test has an
    // influence.
    void SetUp() override {
        PlatformTest::SetUp();
        registry.addRows(foundationClassRows());
        registry.addRows(commandClassRows());
        MPersistentCompositeOnDisk::closeAll();
        MPersistentCompositeOnDiskImp::resetSharedValues();
    }
    // Closes the composites on disk before the base class tears down and before the registry
    // member goes away.
    void TearDown() override {
        MPersistentCompositeOnDisk::closeAll();
        MPersistentCompositeOnDiskImp::resetSharedValues();
        PlatformTest::TearDown();
    }

    // The page start is member 0 and the page end member 1. The caller takes over the raw pointer.
    static GCommandComposite* pageOfTwo() {
        auto* composite = new GCommandComposite(0);
        composite->insert(new GPageStart(0));
        composite->insert(new GPageEnd(0));
        return composite;
    }

    KitClassRegistry registry;
    // Declared after registry and so destroyed first, which ends the scope while the registry
    // still exists.
    KitClassRegistry::Scope scope{registry};
    StandInDriverLayer layer;
    // Declared before peripheral, which is given its address.
    std::vector<std::string> log;
    ChainPeripheral peripheral{"p", &log};
};

TEST_F(PeripheralChildren, AReplacedMemberTakesItsPlaceInTheComposite) {
    // The page start is answered with a no command, which then has to stand in its place in the
    // composite.
    peripheral.holdBackOn = GPageStart::kClassId;
    GCommandComposite* page = pageOfTwo();
    GCommandPtr composite(page);
    MPersistent* end = page->members().members().at(1);
    EXPECT_EQ(peripheral.processCommand(composite), composite);
    EXPECT_EQ(page->members().members().at(0)->isA(), GNoCommand::kClassId);
    EXPECT_EQ(page->members().members().at(1), end) << "an unchanged member keeps its place";
    // Replacing a member marks the whole composite as changed, although the pointer that comes
    // back is the same.
    EXPECT_EQ(composite->changed(), 1);
    // The composite comes first as 605, then each member is received, emits set 256 and is
    // visited. The page end still gets its turn after the page start was held back.
    EXPECT_EQ(log, (std::vector<std::string>{"p 605", "p 709", "p emit 256", "p visit 709", "p 710",
                                             "p emit 256", "p visit 710"}));
}

TEST_F(PeripheralChildren, AReplacedMemberIsWrittenBackIntoAnOnDiskComposite) {
    peripheral.holdBackOn = GPageStart::kClassId;
    auto* onDisk = new GCommandCompositeOnDisk((home() / "page.rec").string(), 1, 0);
    GCommandPtr composite(onDisk);
    // These members are kept in a file, so the replacement has to be stored there and not just
    // changed in memory.
    onDisk->insertShared(GCountedSmrtPtr<MPersistent>(new GPageStart(0)));
    onDisk->insertShared(GCountedSmrtPtr<MPersistent>(new GPageEnd(0)));
    EXPECT_EQ(peripheral.processCommand(composite), composite);
    EXPECT_EQ(composite->changed(), 1);
    std::vector<std::uint16_t> stored;
    // A new iterator reads the members again, and class ids are compared because an object read
    // back need not have its old address.
    std::unique_ptr<MPersistentIterator> it = onDisk->createIterator();
    while (it->advance()) {
        stored.push_back(it->currentShared()->isA());
    }
    EXPECT_EQ(stored, (std::vector<std::uint16_t>{GNoCommand::kClassId, GPageEnd::kClassId}));
}

TEST_F(PeripheralChildren, AnErrorStopsTheWalkAndIsTheResult) {
    peripheral.refuse[GPageStart::kClassId] = 4;
    GCommandPtr composite(pageOfTwo());
    GCommandPtr result = peripheral.processCommand(composite);
    // The error replaces the composite as the result, so the caller does not get the half-walked
    // page back as if it had worked.
    ASSERT_EQ(result->isA(), GErrorCommand::kClassId);
    EXPECT_EQ(static_cast<GErrorCommand*>(result.get())->errorCode(), 4);
    // No line for 710: the page end after the refused page start is not handed to the peripheral.
    EXPECT_EQ(log, (std::vector<std::string>{"p 605", "p 709", "p emit 256", "p visit 709"}));
    // Through a chain: the composite peripheral stops its pass and hands the error on.
    log.clear();
    GPeripheralComposite chain;
    auto* first = new ChainPeripheral("a", &log);
    // Refusing the second member lets the walk get past the page start first, so the error comes
    // up in the middle of a composite.
    first->refuse[GPageEnd::kClassId] = 6;
    chain.insert(first);
    chain.insert(new ChainPeripheral("b", &log));
    // Needed so that a and b are in the job list; without a job there would be no pass to stop.
    chain.processCommand(GCommandPtr(new GDocumentStart(0)));
    log.clear();
    result = chain.processCommand(GCommandPtr(pageOfTwo()));
    ASSERT_EQ(result->isA(), GErrorCommand::kClassId);
    EXPECT_EQ(static_cast<GErrorCommand*>(result.get())->errorCode(), 6);
    // Child b must not see the composite or any of its members, since the error from a ends the
    // pass.
    for (const std::string& line : log) {
        EXPECT_NE(line.substr(0, 2), "b ") << line;
    }
}

TEST_F(PeripheralChildren, TheWalkEndsWhenThePeripheralLeaves) {
    // The peripheral leaves while it handles the page start. That member is finished, but the page
    // end is not handed out any more.
    peripheral.leaveOn = GPageStart::kClassId;
    GCommandPtr composite(pageOfTwo());
    // Leaving is not a failure: the composite itself comes back and not an error command.
    EXPECT_EQ(peripheral.processCommand(composite), composite);
    EXPECT_EQ(log, (std::vector<std::string>{"p 605", "p 709", "p emit 256", "p visit 709"}));
}
} // namespace
