// The peripheral composite: the job list, the pass through the children, the add-ons, the
// collected configuration, the membership operations and the restore of stored children.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "command/GCommandComposite.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GJobAbort.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GPeripheralComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/SettingIds.h"
#include "platform/kit/KitStreamKind.h"
#include "tests/command/ChainTestSupport.h"
#include "tests/support/HexBytes.h"
#include "tests/support/StandInAddOnHook.h"
#include "tests/support/StoredForms.h"

namespace {
// Sends whole jobs through a composite of three logging children, a, b and c, and reads the shared
// log to see which child received which command and in what order. A document start fills
// jobChildren(), later commands pass along that list, and a document end or an abort empties it,
// so tests of the pass send a document start first. Taking the log also empties it, which limits
// each check to what was sent since the last one. The remaining tests change the membership
// directly and follow the dependent links, the merged configuration and the stored bytes.
class PeripheralComposite : public CommandTest {
protected:
    PeripheralComposite() {
        for (const char* label : {"a", "b", "c"}) {
            auto* child = new ChainPeripheral(label, &log);
            children.push_back(child);
            // The tree keeps the child itself and not a copy, so the pointers in children stay
            // usable for setting up answers and comparing addresses.
            tree.insert(child);
        }
    }

    // The counted pointer takes over the raw command, which is freed after the call unless the
    // returned result still holds it.
    GCommandPtr send(GCommand* command) { return tree.processCommand(GCommandPtr(command)); }
    // The log so far without the emissions (the chain's order is what these tests look at).
    std::vector<std::string> take() {
        std::vector<std::string> out;
        // The exchange leaves the log empty and moves the old lines into a temporary that lives
        // until the loop ends.
        for (std::string& line : std::exchange(log, {})) {
            if (line.find(" emit ") == std::string::npos) {
                out.push_back(std::move(line));
            }
        }
        return out;
    }

    // Declared before tree, so it is destroyed after the children that were given its address.
    std::vector<std::string> log;
    GPeripheralComposite tree{0x161};
    // Borrowed from tree, in the same order as tree.child(i). A pointer is stale once the tree, as
    // the only holder, lets its child go.
    std::vector<ChainPeripheral*> children;
};

TEST_F(PeripheralComposite, ADocumentStartInsideACommandCompositeStartsTheJob) {
    auto* composite = new GCommandComposite(0);
    composite->insert(new GDocumentStart("Doc", "LPT1:", nullptr, 0));
    send(composite);
    EXPECT_EQ(tree.jobChildren().size(), 3u);
    // Child a walks the composite (605) and the document start inside it (705) to the end before b
    // sees either, so the pass goes child by child and not member by member.
    EXPECT_EQ(take(), (std::vector<std::string>{"a 605", "a 705", "a visit 705", "b 605", "b 705",
                                                "b visit 705", "c 605", "c 705", "c visit 705"}));
    send(new GPageStart(0));
    EXPECT_EQ(take(), (std::vector<std::string>{"a 709", "a visit 709", "b 709", "b visit 709",
                                                "c 709", "c visit 709"}));
}

TEST_F(PeripheralComposite, AChildThatLeavesDuringTheDocumentStartSeesNothingMoreOfTheJob) {
    // Child b leaves in the middle of the document start, so the job list is left with a and c
    // only.
    children[1]->leaveOn = GDocumentStart::kClassId;
    send(new GDocumentStart(0));
    ASSERT_EQ(tree.jobChildren().size(), 2u);
    take();
    send(new GPageStart(0));
    EXPECT_EQ(take(), (std::vector<std::string>{"a 709", "a visit 709", "c 709", "c visit 709"}));
}

TEST_F(PeripheralComposite, EveryActiveChildSeesTheDocumentStartWhateverTheOthersAnswer) {
    // Child a answers the start with an error, yet b is still called: it receives a's error
    // command, logged as 714, and does not visit it. The inactive c is not called.
    children[0]->refuse[GDocumentStart::kClassId] = 601;
    children[2]->deactivate();
    GCommandPtr result = send(new GDocumentStart(0));
    ASSERT_EQ(result->isA(), GErrorCommand::kClassId);
    EXPECT_EQ(take(), (std::vector<std::string>{"a 705", "a visit 705", "b 714"}));
    // Refusing the start does not take a out of the job; only the inactive c is missing.
    EXPECT_EQ(tree.jobChildren().size(), 2u);
}

TEST_F(PeripheralComposite, ANoCommandOrAnErrorHidesTheCommandFromLaterChildren) {
    send(new GDocumentStart(0));
    // Two ways to stop the pass: a holds the page start back and answers a no command, while b
    // refuses the page end with code 3 after a has let it through.
    children[0]->holdBackOn = GPageStart::kClassId;
    children[1]->refuse[GPageEnd::kClassId] = 3;
    take();
    EXPECT_EQ(send(new GPageStart(0))->isA(), GNoCommand::kClassId);
    GCommandPtr refused = send(new GPageEnd(0));
    ASSERT_EQ(refused->isA(), GErrorCommand::kClassId);
    EXPECT_EQ(static_cast<GErrorCommand*>(refused.get())->errorCode(), 3);
    // The page start ends at a. The page end reaches b and stops there, so c sees neither of them.
    EXPECT_EQ(take(), (std::vector<std::string>{"a 709", "a visit 709", "a 710", "a visit 710",
                                                "b 710", "b visit 710"}));
}

TEST_F(PeripheralComposite, EachChildReceivesThePreviousChildsResult) {
    send(new GDocumentStart(0));
    children[0]->refuse[GPageStart::kClassId] = 5;
    children[0]->holdBackOn = 0;
    take();
    // The error command stops the pass at once.
    send(new GPageStart(0));
    // Child a answers with an error command, so b and c leave no line in the log.
    EXPECT_EQ(take(), (std::vector<std::string>{"a 709", "a visit 709"}));
}

TEST_F(PeripheralComposite, AnEmptyCompositeReturnsEveryCommandUnchanged) {
    GPeripheralComposite empty;
    for (GCommand* raw :
         {static_cast<GCommand*>(new GDocumentStart(0)), static_cast<GCommand*>(new GPageStart(0)),
          static_cast<GCommand*>(new GDocumentEnd(0))}) {
        GCommandPtr command(raw);
        // With no children the very same pointer comes back, for the start and end of a job as
        // well as for a page command.
        EXPECT_EQ(empty.processCommand(command), command);
    }
}

TEST_F(PeripheralComposite, TheJobEndsWithADocumentEndOrAnAbortInsideTheResult) {
    // Each round starts a new job, which also shows that the list fills again after it has been
    // emptied.
    for (std::uint16_t end : {GDocumentEnd::kClassId, GJobAbort::kClassId}) {
        SCOPED_TRACE(end);
        send(new GDocumentStart(0));
        ASSERT_EQ(tree.jobChildren().size(), 3u);
        auto* composite = new GCommandComposite(0);
        // Standing first, the page end makes sure that the job's end is found among the members
        // and not only at the front.
        composite->insert(new GPageEnd(0));
        composite->insert(end == GJobAbort::kClassId ? static_cast<GCommand*>(new GJobAbort(0))
                                                     : new GDocumentEnd(0));
        send(composite);
        EXPECT_TRUE(tree.jobChildren().empty());
    }
}

// Adds a second tree whose configuration names add-on modules. The hook stands in for the loader
// and records each name it is asked for, so a test can compare requests, children and job list
// before, during and after a job.
class AddOns : public PeripheralComposite {
protected:
    // A composite taking add-ons of kind 3 in mode 1, named by setting 64.
    void nameAddOns(std::int16_t mode) {
        auto* configuration = new GConfiguration(kConfigurationId);
        auto* names = new GAttributeComposite(kAddOnSettingId);
        names->insert(new GStringAttribute("alpha", 0));
        names->insert(new GStringAttribute("", 0));
        // Not a string, so it leads to no request. Of the five members only alpha, missing and
        // beta are asked for.
        names->insert(value(0, 7));
        names->insert(new GStringAttribute("missing", 0));
        names->insert(new GStringAttribute("beta", 0));
        configuration->insert(names);
        addOnTree =
            std::make_unique<GPeripheralComposite>("Tree", nullptr, nullptr, 0, 64, 3, mode);
        // The configuration is handed over and not deleted here.
        addOnTree->setConfiguration(configuration);
        for (ChainPeripheral* child : children) {
            // Copies, so that the two trees do not share children and each child depends on one
            // tree only.
            addOnTree->insert(new ChainPeripheral(*child));
        }
    }
    // A snapshot of the child addresses in order. Those of proxies are good only until the job
    // ends.
    std::vector<GPeripheral*> current() const {
        std::vector<GPeripheral*> out;
        for (std::uint16_t i = 0; i < addOnTree->entries(); ++i) {
            out.push_back(addOnTree->child(i));
        }
        return out;
    }

    // Declared before addOnTree, so it outlives the tree and the proxies made through it.
    StandInAddOnHook hook;
    std::unique_ptr<GPeripheralComposite> addOnTree;
};

TEST_F(AddOns, ProxiesStandInFrontOfTheSameChildrenDuringTheJob) {
    // The hook has no module for this name, so it is requested but gets no proxy.
    hook.missing = {"missing"};
    nameAddOns(1);
    // Both ways of ending a job must bring the original children back.
    for (GCommand* end :
         {static_cast<GCommand*>(new GDocumentEnd(0)), static_cast<GCommand*>(new GJobAbort(0))}) {
        SCOPED_TRACE(end->isA());
        const std::vector<GPeripheral*> before = current();
        // The second round makes the same three requests again, so the first round's must be gone.
        hook.requests.clear();
        addOnTree->processCommand(GCommandPtr(new GDocumentStart(0)));
        EXPECT_EQ(hook.requests, (std::vector<std::string>{"alpha", "missing", "beta"}));
        std::vector<GPeripheral*> during = current();
        // Two proxies and three children make five. The assertion also guards the indexing and the
        // begin() + 2 below.
        ASSERT_EQ(during.size(), 5u);
        EXPECT_EQ(static_cast<StandInProxy*>(during[0])->moduleName, "alpha");
        EXPECT_EQ(static_cast<StandInProxy*>(during[1])->moduleName, "beta");
        EXPECT_EQ(static_cast<StandInProxy*>(during[0])->word, 0x10003u);
        // Behind the two proxies stand the original children, same addresses and same order.
        EXPECT_EQ(std::vector<GPeripheral*>(during.begin() + 2, during.end()), before);
        EXPECT_EQ(addOnTree->jobChildren().size(), 5u);
        addOnTree->processCommand(GCommandPtr(end));
        // The proxies are gone and the children are the same objects as before, not copies.
        EXPECT_EQ(current(), before);
        EXPECT_TRUE(addOnTree->jobChildren().empty());
    }
}

TEST_F(AddOns, ModeTwoNeverChangesTheChildren) {
    nameAddOns(2);
    const std::vector<GPeripheral*> before = current();
    addOnTree->processCommand(GCommandPtr(new GDocumentStart(0)));
    EXPECT_EQ(current(), before);
    // Mode 2 does not even ask the hook for a module, so the unchanged children are not merely the
    // result of failed requests.
    EXPECT_TRUE(hook.requests.empty());
    addOnTree->processCommand(GCommandPtr(new GDocumentEnd(0)));
    EXPECT_EQ(current(), before);
}

TEST_F(PeripheralComposite, PageScaleIsTheProductOverActiveChildrenUpToZero) {
    std::int16_t query = 0;
    children[0]->scale = {2.0f, 0.5f};
    children[1]->deactivate();
    children[2]->scale = {3.0f, 4.0f};
    GPageScale scale = tree.pageScale(nullptr, nullptr, 0, query);
    // 2.0 * 3.0 = 6.0 across and 0.5 * 4.0 = 2.0 down. The inactive b is not asked. These values
    // are exact in float, so comparing with == is sound.
    EXPECT_EQ(scale.horizontal, 6.0f);
    EXPECT_EQ(scale.vertical, 2.0f);
    EXPECT_EQ(take(), (std::vector<std::string>{"a scale", "c scale"}));
    children[0]->scale = {0.0f, 0.0f};
    scale = tree.pageScale(nullptr, nullptr, 0, query);
    EXPECT_EQ(scale.horizontal, 0.0f);
    EXPECT_EQ(scale.vertical, 0.0f);
    // After a's zero the product can no longer change, so the pass ends and c is not asked.
    EXPECT_EQ(take(), std::vector<std::string>{"a scale"});
}

TEST_F(PeripheralComposite, TraitsAreTheUnionOverActiveChildren) {
    children[0]->traits = 4;
    children[1]->traits = 1;
    children[2]->traits = 16;
    children[2]->deactivate();
    // 4 | 1 = 5. The 16 of the inactive c is left out.
    EXPECT_EQ(tree.pipelineTraits(), 5u);
    EXPECT_EQ(GPeripheralComposite().pipelineTraits(), 0u);
    EXPECT_TRUE(tree.isReady());
}

TEST_F(PeripheralComposite, ChildrenDependOnTheCompositeAndFeedItsConfiguration) {
    children[1]->configuration()->insert(value(5, 1));
    // Gathers each child's configuration into the tree's own, so the value with id 5 put into b's
    // becomes findable from the tree.
    tree.collectAttributeSets(&tree);
    EXPECT_NE(tree.configuration()->findById(5), nullptr);
    EXPECT_EQ(tree.configuration()->entries(), 4) << "own configuration, then each child's";
    for (ChainPeripheral* child : children) {
        EXPECT_EQ(child->dependents(), std::vector<GPeripheral*>{&tree});
    }
    // Gives b an id that removeById can search for.
    children[1]->setObjectId(22);
    std::unique_ptr<MPersistent> removed(tree.removeById(22));
    ASSERT_EQ(removed.get(), children[1]) << "the child itself: nothing else holds it";
    EXPECT_TRUE(children[1]->dependents().empty());
    EXPECT_EQ(tree.entries(), 2);
    // Removing b also takes its settings out of the tree's configuration, without another
    // collecting call.
    EXPECT_EQ(tree.configuration()->findById(5), nullptr);
    // A second holder besides the tree. Handing out the child itself would let the unique_ptr
    // below delete an object still in use.
    GCountedSmrtPtr<GPeripheral> held(children[0]);
    std::unique_ptr<MPersistent> copy(tree.remove(children[0]));
    EXPECT_NE(copy.get(), children[0]) << "a child held elsewhere is handed out as a copy";
    EXPECT_TRUE(children[0]->dependents().empty());
    // Keeps c alive past clear(), so that its dependents can still be read.
    GCountedSmrtPtr<GPeripheral> last(children[2]);
    tree.clear();
    EXPECT_EQ(tree.entries(), 0);
    EXPECT_TRUE(last->dependents().empty());
}

TEST_F(PeripheralComposite, RefusesWhatIsNotAPeripheralAndWhatWouldMakeACycle) {
    tree.insert(value(1, 2)); // deleted
    // The tree is a fixture member without a counted holder, so a refused insert must not delete
    // it.
    tree.insert(&tree);
    auto* inner = new GPeripheralComposite(7);
    tree.insert(inner);
    inner->insert(&tree);
    auto* deeper = new GPeripheralComposite(8);
    inner->insert(deeper);
    deeper->insert(&tree);
    // Here inner already holds deeper, so this is a ring that does not pass through the tree.
    deeper->insert(inner);
    // Three children and inner. The refused value, the tree itself and the ring attempts add
    // nothing.
    EXPECT_EQ(tree.entries(), 4);
    EXPECT_EQ(inner->entries(), 1);
    EXPECT_EQ(deeper->entries(), 0);
    EXPECT_TRUE(tree.holds(deeper));
    // Both calls go down through the children, so with a ring among them they would not return.
    tree.resetState();
    tree.collectAttributeSets(&tree);
}

TEST_F(PeripheralComposite, ReplacementsTakeOnlyPeripheralsAndMoveTheDependentLink) {
    GValueAttribute notAPeripheral(1, 3);
    EXPECT_FALSE(tree.replace(children[0], &notAPeripheral));
    ChainPeripheral replacement("z", &log, 40);
    // The tree was the old child's only holder, so children[1] is not used after this.
    ASSERT_TRUE(tree.replace(children[1], &replacement));
    GPeripheral* placed = tree.child(1);
    EXPECT_NE(placed, &replacement) << "a copy is stored";
    EXPECT_EQ(placed->name(), "z");
    // The stored copy depends on the tree alone and the original stays outside.
    EXPECT_EQ(placed->dependents(), std::vector<GPeripheral*>{&tree});
    std::unique_ptr<MPersistentIterator> it = tree.createIterator();
    ASSERT_TRUE(it->advance());
    // The iterator is a second way to put something into the list, and it applies the same check
    // as replace.
    it->replaceCurrent(value(2, 2)); // refused and deleted
    EXPECT_EQ(tree.child(0), children[0]);
}

TEST_F(PeripheralComposite, DeepCopiesOwnTheirChildrenAndResetSharesTheOwnDefault) {
    tree.ownDefaultState()->insert(value(3, 4));
    tree.resetState();
    // After a reset the default state in use is the very object from ownDefaultState(), while the
    // current state is an equal but separate copy, so changes during a job do not reach the
    // default.
    EXPECT_EQ(tree.defaultState(), tree.ownDefaultState());
    EXPECT_NE(tree.currentState(), tree.defaultState());
    EXPECT_TRUE(tree.currentState()->isEqualTo(*tree.defaultState()));
    std::unique_ptr<MPersistent> copy(tree.deepCopy());
    auto* deep = dynamic_cast<GPeripheralComposite*>(copy.get());
    ASSERT_NE(deep, nullptr);
    ASSERT_EQ(deep->entries(), 3);
    EXPECT_NE(deep->child(0), children[0]);
    // The new children depend on the new composite only, and the originals keep their link to the
    // tree.
    EXPECT_EQ(deep->child(0)->dependents(), std::vector<GPeripheral*>{deep});
    EXPECT_EQ(children[0]->dependents(), std::vector<GPeripheral*>{&tree});
    EXPECT_TRUE(deep->isEqualTo(tree));
    GPeripheralComposite shallow(tree);
    EXPECT_EQ(shallow.child(0), children[0]);
    // A plain copy shares the children, so each one now has two dependents, in the order in which
    // they were added.
    EXPECT_EQ(children[0]->dependents(), (std::vector<GPeripheral*>{&tree, &shallow}));
}

// The stored children are an ordered composite, which takes members of any kind: a value
// attribute put among them is dropped on reading, and every child read has the composite as its
// dependent once.
TEST_F(PeripheralComposite, StoredChildrenThatAreNotPeripheralsAreDropped) {
    // The reader creates objects by class id and needs this row to bring the children back.
    registry.addRows(std::vector<KitClassRow>{
        {ChainPeripheral::kClassId, "ChainPeripheral", createPersistent<ChainPeripheral>}});
    std::vector<std::uint8_t> bytes = storeOnFile(&tree);
    // The children composite: class 752, version 1, object id 0, serial, version 1, count.
    const std::vector<std::uint8_t> head = {0xF0, 0x02, 1, 0, 0, 0, 0, 0, 0, 0};
    // Finds the list by its first ten bytes: two of class, four of version, four of object id.
    auto at = std::search(bytes.begin(), bytes.end(), head.begin(), head.end());
    ASSERT_NE(at, bytes.end());
    // Skips four bytes of serial and four of version, which puts the count at 10 + 8 = 18 bytes
    // after the start of the list.
    auto count = at + head.size() + 8;
    // Makes sure that the offset really hit the count of three before the byte is changed.
    ASSERT_EQ(*count, 3);
    *count = 4;
    GValueAttribute intruder(1, 2);
    std::vector<std::uint8_t> member = storeOnFile(&intruder);
    // The count takes two bytes, so the value goes in as the first member, without the four bytes
    // that open a file. The insert comes after the count is changed because it may move the buffer
    // and leave count dangling.
    bytes.insert(count + 2, member.begin() + 4, member.end());

    std::unique_ptr<MPersistent> back = restoreAs(kBinaryFileKind, bytes);
    auto* read = dynamic_cast<GPeripheralComposite*>(back.get());
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->entries(), 3);
    for (std::uint16_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read->child(i)->dependents(), std::vector<GPeripheral*>{read});
        EXPECT_EQ(read->child(i)->name(), children[i]->name());
    }
    EXPECT_TRUE(read->isEqualTo(tree));
}

TEST_F(PeripheralComposite, ATruncatedStoredTreeReadsAsNothing) {
    registry.addRows(std::vector<KitClassRow>{
        {ChainPeripheral::kClassId, "ChainPeripheral", createPersistent<ChainPeripheral>}});
    for (short kind : {short(kBinaryFileKind), short(kKitPortableStream)}) {
        std::vector<std::uint8_t> bytes = storeAs(kind, &tree);
        // Each proper prefix must give null, so a cut between two children does not come back as a
        // smaller tree.
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(size));
            EXPECT_EQ(restoreAs(kind, cut), nullptr) << kind << " " << size;
        }
    }
}

// Serial numbers drawn in construction order: the composite, its current, default and
// configuration sets, then its own current, default and configuration sets and its children.
TEST_F(PeripheralComposite, StoredFormOnTheBinaryFile) {
    // The serials are part of the stored bytes. Anything that draws a serial between this line and
    // the composite would shift the expected numbers.
    MPersistent::setSerialCounter(1);
    GPeripheralComposite composite(0);
    // The tail shared by the empty sets, written once and reused for each of them.
    const char* set = "01 00 00 00 0100 | 01 00 00 00 0000 | 01 00 00 00";
    const std::string golden =
        std::string("88 88 00 00 | 02 03 | 01 00 00 00 00 00 00 00 01 00 00 00 |"
                    "01 00 00 00 01 00 | 01 00 00 00 |") +
        "F6 02 | 01 00 00 00 F3 00 00 00 03 00 00 00 |" + set + "|" +
        "F6 02 | 01 00 00 00 F3 00 00 00 02 00 00 00 |" + set + "|" +
        "F7 02 | 01 00 00 00 C6 00 00 00 04 00 00 00 | 01 00 00 00 00 00 | 01 00 00 00 |" +
        "00 00 | 00 00 | 40 00 00 00 | 06 00 | 02 00 | 01 00 00 00 |" +
        "F0 02 | 01 00 00 00 00 00 00 00 08 00 00 00 | 01 00 00 00 00 00 |" +
        "F6 02 | 01 00 00 00 F3 00 00 00 05 00 00 00 |" + set + "|" +
        "F6 02 | 01 00 00 00 F3 00 00 00 06 00 00 00 |" + set + "|" +
        "F6 02 | 01 00 00 00 C6 00 00 00 07 00 00 00 |" + set;
    EXPECT_EQ(hexString(storeOnFile(&composite)), hexString(hexBytes(golden.c_str())));
}
} // namespace
