// The printer: the routing of each kind of command to the job wrapper and the writer, the output
// channel it makes or takes, the state shared with both children, the adoption of writers, and a
// device tree read back from both stream kinds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GJobAbort.h"
#include "command/GNullCommand.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GPrinter.h"
#include "foundation/GStringAttribute.h"
#include "foundation/SettingIds.h"
#include "platform/kit/KitStreamKind.h"
#include "tests/command/ChainTestSupport.h"
#include "tests/support/StoredForms.h"

namespace {
using Log = std::vector<std::string>;

// Fixture with one printer whose two children, a job wrapper and a language writer, write into the
// same log, so a test can compare the order of calls across both children as one list.
class Printer : public CommandTest {
protected:
    // The children go to the printer as raw pointers and the fixture never deletes them; wrapper
    // and writer are borrowed views. Only the writer is flagged as a printing language.
    Printer() {
        auto* newWrapper = new ChainPeripheral("pjl", &log, kJobWrapperId);
        auto* newWriter = new ChainPeripheral("xl", &log, kLanguageWriterId);
        newWriter->language = true;
        printer.insert(newWrapper);
        printer.insert(newWriter);
        wrapper = newWrapper;
        writer = newWriter;
    }

    // Wraps a raw command so that a test can pass a new expression. The answer is the sent command
    // itself on success and a GErrorCommand on failure.
    GCommandPtr send(GCommand* command) { return printer.processCommand(GCommandPtr(command)); }
    // Empties the log while reading it, so the next comparison sees only what was logged since.
    Log take() { return std::exchange(log, {}); }
    // The stand-in channel the layer made for the k-th request.
    StandInChannel& made(std::size_t k) { return *layer.madeChannels.at(k); }
    // releaseState() gives up ownership of the state, so it is deleted here; what remains is a
    // page end that carries no set.
    static GPageEnd* pageEndWithoutSet() {
        auto* end = new GPageEnd(0);
        delete end->releaseState();
        return end;
    }

    // Declared before the printer because members are destroyed in reverse order: the children
    // hold a pointer to this log, so it has to outlive the printer.
    Log log;
    GPrinter printer{"Printer", nullptr, nullptr, 0x4C};
    // Both pointers go stale once a test replaces or removes the child; fetch it again from the
    // printer before the next use.
    ChainPeripheral* wrapper = nullptr;
    ChainPeripheral* writer = nullptr;
};

// The steps form one job and depend on their order: the start opens the channel that the page ends
// and the document end then use. The wrapper goes first at the start and last at the ends, so its
// output encloses the writer's.
TEST_F(Printer, RoutesEachKindOfCommandAndFollowsTheJobWithTheChannel) {
    ASSERT_EQ(printer.jobWrapper(), wrapper);
    ASSERT_EQ(printer.languageWriter(), writer);
    struct Step {
        const char* name;
        GCommand* command;
        Log log;
        std::vector<std::uint16_t> writerVisits;
        std::vector<std::string> channelCalls;
    };
    const Log passBoth246 = {"pjl emit 246", "pjl 705", "pjl emit 246", "pjl visit 705",
                             "xl emit 246",  "xl 705",  "xl emit 246",  "xl visit 705"};
    Step steps[] = {
        {"document start",
         new GDocumentStart("Doc", "LPT1:", driver, 0),
         passBoth246,
         {705},
         {"open Doc"}},
        {"page start: the writer alone", new GPageStart(0), {"xl emit 256"}, {709}, {}},
        {"drawing without a set", new GNullCommand(0), {}, {}, {}},
        {"page end: writer, then wrapper",
         new GPageEnd(0),
         {"xl emit 256", "xl 710", "xl emit 256", "xl visit 710", "pjl emit 256", "pjl 710",
          "pjl emit 256", "pjl visit 710"},
         {710},
         {"pageBreak"}},
        {"page end without a set", pageEndWithoutSet(), {}, {}, {"pageBreak"}},
        {"document end: writer, then wrapper",
         new GDocumentEnd("Doc", "LPT1:", 0),
         {"xl emit 246", "xl 706", "xl emit 246", "xl visit 706", "pjl emit 246", "pjl 706",
          "pjl emit 246", "pjl visit 706"},
         {706},
         {"close"}},
    };
    for (Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The visit list grows with every command, so it is cleared to hold this step's visits
        // alone.
        writer->visited.clear();
        GCommandPtr command(step.command);
        // Marks where this step's channel calls begin. No channel exists before the first step,
        // which gives 0; before the document end the mark is 3 (one open, two page breaks), so
        // only "close" is compared.
        const std::size_t before = layer.madeChannels.empty() ? 0 : made(0).calls.size();
        GCommandPtr result = printer.processCommand(command);
        EXPECT_EQ(result, command);
        EXPECT_EQ(take(), step.log);
        EXPECT_EQ(writer->visited, step.writerVisits);
        // Asserted because made(0) is read next. A count that stays at 1 also shows that the later
        // commands reuse the first channel.
        ASSERT_EQ(layer.madeChannels.size(), 1u);
        EXPECT_EQ(Log(made(0).calls.begin() + std::ptrdiff_t(before), made(0).calls.end()),
                  step.channelCalls);
    }
    EXPECT_EQ(layer.channelRequests, Log{std::to_string(kDriverKey) + ":LPT1:"});
    EXPECT_EQ(layer.deletedChannels,
              std::vector<GPrintChannel*>{StandInDriverLayer::channelAt(made(0))});
    EXPECT_EQ(printer.outputChannel(), nullptr);
    EXPECT_TRUE(printer.isReady());
}

// An abort runs writer first, like a document end, but the log holds no emit entries, and the
// channel gets "abort" in place of "close". The channel is deleted and the job state returns to 0
// even though the abort fails with status 9.
TEST_F(Printer, AnAbortGoesToTheWriterThenTheWrapperWithoutEmissionAndEndsTheChannel) {
    send(new GDocumentStart("Doc", "LPT1:", nullptr, 0));
    take();
    made(0).abortStatus = 9;
    GCommandPtr result = send(new GJobAbort(0));
    EXPECT_EQ(take(), (Log{"xl 713", "xl visit 713", "pjl 713", "pjl visit 713"}));
    ASSERT_EQ(result->isA(), GErrorCommand::kClassId) << "the failed abort is reported";
    EXPECT_EQ(static_cast<GErrorCommand*>(result.get())->errorCode(), 9);
    EXPECT_EQ(made(0).calls, (Log{"open Doc", "abort"}));
    EXPECT_EQ(layer.deletedChannels.size(), 1u);
    EXPECT_EQ(printer.jobState(), 0);
}

TEST_F(Printer, AChannelTheDocumentStartCarriesIsUsedButNeverOpenedOrClosed) {
    // Lives on the stack, so the printer must not delete it; the empty deletedChannels list at the
    // end checks that.
    StandInChannel carried;
    auto* start = new GDocumentStart("Doc", "LPT1:", nullptr, 0);
    start->setOutputChannel(StandInDriverLayer::channelAt(carried));
    EXPECT_EQ(send(start)->isA(), GDocumentStart::kClassId);
    EXPECT_TRUE(layer.channelRequests.empty());
    EXPECT_EQ(printer.outputChannel(), StandInDriverLayer::channelAt(carried));
    EXPECT_FALSE(printer.ownsOutputChannel());
    // A carried channel still receives page breaks; only opening, closing and deleting are left to
    // its owner.
    send(new GPageEnd(0));
    EXPECT_EQ(send(new GDocumentEnd(0))->isA(), GDocumentEnd::kClassId);
    EXPECT_EQ(carried.calls, Log{"pageBreak"});
    EXPECT_TRUE(layer.deletedChannels.empty());
}

// A start without a preceding end replaces the owned channel, and the old one must be deleted or
// nothing would refer to it any more.
TEST_F(Printer, ASecondDocumentStartDeletesTheFirstOwnedChannelBeforeOpening) {
    send(new GDocumentStart("One", "LPT1:", nullptr, 0));
    send(new GDocumentStart("Two", "LPT2:", nullptr, 0));
    ASSERT_EQ(layer.madeChannels.size(), 2u);
    EXPECT_EQ(layer.deletedChannels,
              std::vector<GPrintChannel*>{StandInDriverLayer::channelAt(made(0))});
    EXPECT_EQ(made(0).calls, Log{"open One"}) << "deleted, not closed";
    EXPECT_EQ(made(1).calls, Log{"open Two"});
    EXPECT_EQ(printer.outputChannel(), StandInDriverLayer::channelAt(made(1)));
    // A reset also gives up the owned channel, which raises the deletions from 1 to 2.
    printer.resetState();
    EXPECT_EQ(layer.deletedChannels.size(), 2u);
}

TEST_F(Printer, NoUsableChannelGives601WhichTheChildrenPassOnUntouched) {
    struct Case {
        const char* name;
        bool makes;
        bool usable;
        std::uint16_t openStatus;
        std::uint16_t expected;
        std::size_t deleted;
    };
    // An unusable channel is deleted at once and reported as 601, just like no channel at all. A
    // failed open passes on the channel's own status, here 5, and deletes nothing during the
    // command.
    const Case cases[] = {{"no channel", false, true, 0, 601, 0},
                          {"an unusable channel", true, false, 0, 601, 1},
                          {"a failed open", true, true, 5, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer.makesChannels = c.makes;
        layer.makesUsableChannels = c.usable;
        layer.madeChannelsOpenStatus = c.openStatus;
        layer.deletedChannels.clear();
        wrapper->visited.clear();
        writer->visited.clear();
        // Kept in its own pointer so that the error's failedCommand() can be compared with it by
        // identity.
        GCommandPtr start(new GDocumentStart("Doc", "LPT1:", nullptr, 0));
        GCommandPtr result = printer.processCommand(start);
        ASSERT_EQ(result->isA(), GErrorCommand::kClassId);
        auto* error = static_cast<GErrorCommand*>(result.get());
        EXPECT_EQ(error->errorCode(), c.expected);
        EXPECT_EQ(error->failedCommand(), start.get());
        EXPECT_TRUE(wrapper->visited.empty());
        EXPECT_TRUE(writer->visited.empty());
        // Both children are handed the error, logged as 714, wrapper first, but neither records a
        // visit: they pass it on instead of starting a document.
        EXPECT_EQ(take(), (Log{"pjl emit 246", "pjl 714", "xl emit 246", "xl 714"}));
        EXPECT_EQ(layer.deletedChannels.size(), c.deleted);
        EXPECT_FALSE(printer.isInDocument());
    }
}

TEST_F(Printer, AFailedCloseIsReportedAndTheChannelStillGoes) {
    layer.madeChannelsOpenStatus = 0;
    send(new GDocumentStart("Doc", "LPT1:", nullptr, 0));
    // The open has already succeeded, so only the close can fail; its status 3 becomes the error
    // code, and the channel is deleted all the same.
    made(0).closeStatus = 3;
    GCommandPtr result = send(new GDocumentEnd(0));
    ASSERT_EQ(result->isA(), GErrorCommand::kClassId);
    EXPECT_EQ(static_cast<GErrorCommand*>(result.get())->errorCode(), 3);
    EXPECT_EQ(layer.deletedChannels.size(), 1u);
    EXPECT_EQ(printer.outputChannel(), nullptr);
}

// Only the steps for the children drop out; the channel is still opened, given its page break and
// closed, and each command comes back unchanged.
TEST_F(Printer, WithoutChildrenTheRoutingStepsAreSkipped) {
    GPrinter alone;
    EXPECT_EQ(alone.jobWrapper(), nullptr);
    EXPECT_EQ(alone.languageWriter(), nullptr);
    for (GCommand* raw :
         {static_cast<GCommand*>(new GDocumentStart(0)), static_cast<GCommand*>(new GPageStart(0)),
          static_cast<GCommand*>(new GPageEnd(0)), static_cast<GCommand*>(new GDocumentEnd(0))}) {
        GCommandPtr command(raw);
        EXPECT_EQ(alone.processCommand(command), command) << raw->isA();
    }
    EXPECT_EQ(layer.madeChannels.size(), 1u);
    EXPECT_EQ(made(0).calls, (Log{"open ", "pageBreak", "close"}));
}

TEST_F(Printer, ThePrinterAndBothChildrenShareOneCurrentAndOneDefaultState) {
    // Compares pointers, not contents. The lambda reads the writer member at each call, so it
    // follows the new child once the member is updated below.
    const auto shared = [this] {
        EXPECT_EQ(writer->currentState(), printer.currentState());
        EXPECT_EQ(wrapper->currentState(), printer.currentState());
        EXPECT_EQ(writer->defaultState(), printer.defaultState());
        EXPECT_EQ(wrapper->defaultState(), printer.defaultState());
    };
    shared();
    printer.resetState();
    shared();
    ChainPeripheral chosen("ps", &log, kLanguageWriterId);
    chosen.language = true;
    chosen.currentState()->insert(value(40, 1));
    EXPECT_EQ(printer.visitPostScript(chosen), 0);
    // Adoption put another child in the writer's place, so the fixture's pointer is renewed before
    // shared() uses it.
    writer = static_cast<ChainPeripheral*>(printer.languageWriter());
    shared();
    // Attribute 40 was set only in the chosen writer's state; finding it here shows that adoption
    // carried it into the shared state.
    EXPECT_NE(printer.currentState()->findById(40), nullptr);
    // A command's state is merged once, into the shared state.
    send(new GPageStart(new GState(kPageSetId), 0));
    EXPECT_EQ(writer->findStateSet(256), printer.findStateSet(256));
}

TEST_F(Printer, AdoptingAWriterTwiceLeavesOneWriterChildWithItsName) {
    for (const char* name : {"first", "second"}) {
        SCOPED_TRACE(name);
        ChainPeripheral chosen(name, &log, kLanguageWriterId);
        chosen.language = true;
        // Plants an attribute under the writer's own id in the shared state; adoption has to clear
        // it away.
        printer.currentState()->insert(value(kLanguageWriterId, 1));
        EXPECT_EQ(printer.visitSaltor(chosen), 0);
        EXPECT_EQ(printer.currentState()->findById(kLanguageWriterId), nullptr)
            << "the state attribute with the writer's id is destroyed";
        std::uint16_t writers = 0;
        // Adds 1 for each child with the writer's id. The fixture's "xl" writer is already
        // present, so a total of 1 proves replacement, not addition.
        for (std::uint16_t i = 0; i < printer.entries(); ++i) {
            writers += printer.child(i)->objectId() == kLanguageWriterId;
        }
        EXPECT_EQ(writers, 1);
        ASSERT_NE(printer.languageWriter(), nullptr);
        // The chosen object dies at the end of each pass, so the printer must hold a different
        // object.
        EXPECT_NE(printer.languageWriter(), &chosen);
        EXPECT_EQ(printer.languageWriter()->name(), name);
        auto* label = dynamic_cast<GStringAttribute*>(
            printer.languageWriter()->currentState()->findById(kLanguageNameId));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->value(), name);
        EXPECT_EQ(printer.jobWrapper(), wrapper);
    }
    ChainPeripheral job("pjl2", &log, kJobWrapperId);
    EXPECT_EQ(printer.visitPJL(job), 0);
    ASSERT_NE(printer.jobWrapper(), nullptr);
    EXPECT_EQ(printer.jobWrapper()->name(), "pjl2");
    EXPECT_EQ(printer.jobWrapper()->currentState()->findById(kLanguageNameId),
              printer.languageWriter()->currentState()->findById(kLanguageNameId))
        << "the wrapper is no printing language: the shared state holds the writer's name";
}

TEST_F(Printer, ARemovedWriterLosesItsName) {
    // removeById hands the child to the caller, so the unique_ptr owns it and destroys it at the
    // end of the test; the fixture's pointer is cleared for that reason.
    std::unique_ptr<MPersistent> removed(printer.removeById(kLanguageWriterId));
    auto* taken = dynamic_cast<GPeripheral*>(removed.get());
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->currentState()->findById(kLanguageNameId), nullptr);
    EXPECT_EQ(printer.languageWriter(), nullptr);
    writer = nullptr;
}

// The device tree read back: an equal tree whose chain routes the same job the same way.
TEST_F(Printer, ADeviceTreeRoundTripsOnBothStreamKindsAndRoutesTheSame) {
    // Reading a tree back creates objects from their stored class ids, so the test's own
    // peripheral class needs a row in the registry.
    registry.addRows(std::vector<KitClassRow>{
        {ChainPeripheral::kClassId, "ChainPeripheral", createPersistent<ChainPeripheral>}});
    GPeripheralComposite tree("Tree", nullptr, nullptr, 0x161, 64, 6, 2);
    auto* filter = new ChainPeripheral("filter", &log, 7);
    tree.insert(filter);
    auto* stored = new GPrinter("Printer", nullptr, nullptr, 0x4C);
    auto* storedWrapper = new ChainPeripheral("pjl", &log, kJobWrapperId);
    auto* storedWriter = new ChainPeripheral("xl", &log, kLanguageWriterId);
    storedWriter->language = true;
    storedWriter->ownConfiguration()->insert(value(300, 2));
    stored->insert(storedWrapper);
    stored->insert(storedWriter);
    tree.insert(stored);
    // After the reset the printer's configuration also finds id 300, which was inserted only into
    // the writer's own configuration.
    tree.resetState();
    ASSERT_NE(stored->configuration()->findById(300), nullptr);

    // Sends a complete one-page job and returns the children's log followed by the channel's
    // calls. Clearing madeChannels first makes made(0) the channel of this job.
    const auto job = [this](GPeripheralComposite& chain) {
        layer.madeChannels.clear();
        chain.processCommand(GCommandPtr(new GDocumentStart("Doc", "LPT1:", nullptr, 0)));
        chain.processCommand(GCommandPtr(new GPageStart(0)));
        chain.processCommand(GCommandPtr(new GPageEnd(0)));
        chain.processCommand(GCommandPtr(new GDocumentEnd(0)));
        Log calls = made(0).calls;
        Log out = take();
        out.insert(out.end(), calls.begin(), calls.end());
        return out;
    };
    const Log expected = job(tree);
    // Two empty lists would compare equal, so the reference run must have logged something.
    ASSERT_FALSE(expected.empty());
    for (short kind : {short(kBinaryFileKind), short(kKitPortableStream)}) {
        SCOPED_TRACE(kind);
        std::vector<std::uint8_t> bytes = storeAs(kind, &tree);
        if (kind == kBinaryFileKind) {
            EXPECT_EQ(kitRecursiveStoreSize(&tree), bytes.size());
        }
        std::unique_ptr<MPersistent> back = restoreAs(kind, bytes);
        auto* read = dynamic_cast<GPeripheralComposite*>(back.get());
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->isEqualTo(tree));
        auto* printerRead = dynamic_cast<GPrinter*>(read->findById(kPrinterPeripheralId));
        ASSERT_NE(printerRead, nullptr);
        ASSERT_NE(printerRead->jobWrapper(), nullptr);
        ASSERT_NE(printerRead->languageWriter(), nullptr);
        // Sharing has to be set up again on reading: writer and printer must point to one state
        // object, not to two equal ones.
        EXPECT_EQ(printerRead->languageWriter()->currentState(), printerRead->currentState());
        EXPECT_EQ(printerRead->dependents(), std::vector<GPeripheral*>{read});
        EXPECT_EQ(printerRead->languageWriter()->dependents(),
                  std::vector<GPeripheral*>{printerRead});
        EXPECT_NE(printerRead->configuration()->findById(300), nullptr);
        // The peripherals read back need this test's log before the job runs, or their calls would
        // not reach the list that is compared. The ids are looked up from the root, through the
        // printer as well.
        for (std::int32_t id : {7, kJobWrapperId, kLanguageWriterId}) {
            static_cast<ChainPeripheral*>(read->findById(id))->log = &log;
        }
        read->resetState();
        EXPECT_EQ(job(*read), expected);
    }
}
} // namespace
