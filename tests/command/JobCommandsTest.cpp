// Document, page and control commands: names, driver and channel of a job, equality rules and
// the refused command an error command keeps.
#include <gtest/gtest.h>

#include <memory>

#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GErrorCommand.h"
#include "command/GPageEnd.h"
#include "tests/command/CommandTestSupport.h"
#include "tests/support/StoredForms.h"

namespace {
// Tests document, page and error commands built by hand on the fixture's driver and its driver
// layer. That layer is the shared state: it maps keys to drivers, which reading a document start
// consults, and it records deleted channels, which shows when a command gives up a channel. The
// error command tests follow the holder count of the refused command from construction to release.
class JobCommands : public CommandTest {};

// Each other object differs from a in one argument, so each inequality belongs to one field. The
// end command shares name and output with a and must differ by class, from either side.
TEST_F(JobCommands, DocumentStartEqualityIgnoresTheJobName) {
    GDocumentStart a("Report", "Job A", "LPT1:", driver, nullptr, 0);
    GDocumentStart b("Report", "Job B", "LPT1:", driver, nullptr, 0);
    GDocumentStart otherDriver("Report", "Job A", "LPT1:", nullptr, nullptr, 0);
    GDocumentStart otherName("Other", "Job A", "LPT1:", driver, nullptr, 0);
    GDocumentStart otherOutput("Report", "Job A", "FILE:", driver, nullptr, 0);
    GDocumentEnd end("Report", "LPT1:", 0);
    EXPECT_TRUE(a.isEqualTo(b));
    EXPECT_FALSE(a.isEqualTo(otherDriver));
    EXPECT_FALSE(a.isEqualTo(otherName));
    EXPECT_FALSE(a.isEqualTo(otherOutput));
    EXPECT_FALSE(a.isEqualTo(end));
    EXPECT_FALSE(end.isEqualTo(a));
}

// Reading looks the driver up in the layer, so the same bytes give the driver or null depending on
// what is registered at that moment.
TEST_F(JobCommands, DocumentStartFindsItsDriverAgainOnlyWhileItIsRegistered) {
    GDocumentStart start("Report", "Job", "LPT1:", driver, nullptr, 0);
    for (short kind : {kBinaryFileKind, short(1)}) {
        std::vector<std::uint8_t> bytes = storeAs(kind, &start);
        std::unique_ptr<MPersistent> back = restoreAs(kind, bytes);
        auto* read = dynamic_cast<GDocumentStart*>(back.get());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->driver(), driver);
        EXPECT_EQ(read->documentName(), "Report");
        EXPECT_EQ(read->outputName(), "LPT1:");
        // The job name is not kept in the record, hence the empty string.
        EXPECT_EQ(read->jobName(), "");

        layer.drivers.clear();
        back = restoreAs(kind, bytes);
        // The old object went away with the assignment above, so the pointer has to be fetched
        // anew.
        read = dynamic_cast<GDocumentStart*>(back.get());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->driver(), nullptr);
        EXPECT_EQ(read->jobName(), "");
        // Registers the driver again for the next stream kind, whose first read expects to find
        // it.
        layer.drivers[kDriverKey] = driver;
    }
}

TEST_F(JobCommands, ReplacingTheChannelDeletesTheOldOneOnly) {
    int a = 0;
    int b = 0;
    GPrintChannel* first = StandInDriverLayer::channelAt(a);
    GPrintChannel* second = StandInDriverLayer::channelAt(b);
    {
        GDocumentEnd end(0);
        end.setOutputChannel(first);
        // Setting the channel already held must not delete it, or the command would keep a dead
        // pointer.
        end.setOutputChannel(first);
        EXPECT_TRUE(layer.deletedChannels.empty());
        end.setOutputChannel(second);
        EXPECT_EQ(layer.deletedChannels, std::vector<GPrintChannel*>{first});
        // The copy takes the same pointer, so two commands now refer to one channel and just one
        // of them may cause its deletion.
        GDocumentEnd copy(end);
        EXPECT_EQ(copy.outputChannel(), second);
        // Taking the channel clears it without deleting it, which leaves the copy as its last
        // holder.
        EXPECT_EQ(end.takeOutputChannel(), second);
        EXPECT_EQ(end.outputChannel(), nullptr);
        // Replacing with null counts as a replacement and deletes the second channel, once.
        copy.setOutputChannel(nullptr);
    }
    EXPECT_EQ(layer.deletedChannels, (std::vector<GPrintChannel*>{first, second}));
}

// Deletion comes with replacement, not with destruction: whoever drops a command still has to deal
// with its channel.
TEST_F(JobCommands, DestroyingACommandLeavesItsChannel) {
    int a = 0;
    {
        GDocumentStart start(0);
        start.setOutputChannel(StandInDriverLayer::channelAt(a));
    }
    EXPECT_TRUE(layer.deletedChannels.empty());
}

TEST_F(JobCommands, ErrorCommandKeepsTheRefusedCommandAlive) {
    GCommandPtr end(new GPageEnd(0));
    GCommandPtr error(new GErrorCommand(2, end.get(), 0));
    GPageEnd* refused = static_cast<GPageEnd*>(end.get());
    // The error command is now the single holder, so the count word is 0 and the raw pointer stays
    // valid.
    end.reset();
    auto* held = static_cast<GErrorCommand*>(error.get());
    EXPECT_EQ(held->failedCommand(), refused);
    EXPECT_EQ(refused->countWord(), 0);
    // Returns the old code, 2, and stores 7.
    EXPECT_EQ(held->exchangeErrorCode(7), 2);
    EXPECT_EQ(held->errorCode(), 7);
    // Holding itself would keep the count from ever reaching zero, so the call leaves the refused
    // command in place.
    held->setFailedCommand(held);
    EXPECT_EQ(held->failedCommand(), refused);
    // Release drops the hold without deleting. The count goes back to -1 and the test must delete
    // the object itself.
    EXPECT_EQ(held->releaseFailedCommand(), refused);
    EXPECT_EQ(refused->countWord(), -1);
    delete refused;
}

TEST_F(JobCommands, ErrorCommandsAreEqualAroundTheSameRefusedCommandOnly) {
    GCommandPtr end(new GPageEnd(0));
    GCommandPtr twin(new GPageEnd(0));
    GErrorCommand a(2, end.get(), 0);
    GErrorCommand b(2, end.get(), 0);
    GErrorCommand otherCode(3, end.get(), 0);
    GErrorCommand aroundTwin(2, twin.get(), 0);
    // The two page ends are equal by value, yet errors around them are not: the refused command is
    // compared by identity.
    EXPECT_TRUE(end->isEqualTo(*twin));
    EXPECT_TRUE(a.isEqualTo(b));
    EXPECT_FALSE(a.isEqualTo(otherCode));
    EXPECT_FALSE(a.isEqualTo(aroundTwin));
}

// A leaf still returns an iterator, so callers need no null check; its first advance fails.
// totalEntries is 1 because the command counts itself.
TEST_F(JobCommands, LeafCommandsIterateOverNothing) {
    GPageEnd end(0);
    std::unique_ptr<MPersistentIterator> members = end.createIterator();
    ASSERT_NE(members, nullptr);
    EXPECT_FALSE(members->advance());
    EXPECT_EQ(members->current(), nullptr);
    EXPECT_EQ(end.totalEntries(), 1);
    EXPECT_TRUE(end.isCommand());
}
} // namespace
