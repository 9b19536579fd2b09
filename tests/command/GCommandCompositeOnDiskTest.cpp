// The on-disk command composite over a record file: replay with the companion font file, the
// set kept in the file, the file's lifetime, the record store's limit, and records that do not
// read back as commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "command/CommandClasses.h"
#include "command/GCommandComposite.h"
#include "command/GCommandCompositeOnDisk.h"
#include "command/GDownloadHeaderCommand.h"
#include "command/GErrorCommand.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GPassThroughCommand.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GPersistableULong.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistentCompositeOnDiskImp.h"
#include "foundation/SettingIds.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/RecordingFont.h"
#include "tests/support/RecordingPeripheral.h"
#include "tests/support/StandInDriverLayer.h"
#include "tests/support/StoredForms.h"

namespace {
// Runs a command composite whose members live in a record file, from storing through closing and
// reopening to replay. Most tests store the same three commands and read them back with replay(),
// which makes a new iterator and collects what it yields. The constructor's next-to-last argument
// decides whether the file goes with its last handle (1) or stays (0), and the last one is the
// object id. Open stores are shared across the process by file name, so the fixture closes them
// and resets the shared values before and after each test.
class OnDiskComposite : public PlatformTest {
protected:
    static constexpr std::uint32_t kDriverKey = 0x12AB34CD;

    void SetUp() override {
        PlatformTest::SetUp();
        registry.addRows(foundationClassRows());
        registry.addRows(commandClassRows());
        registry.add(RecordingFont::row());
        // Stores left open by an earlier test would otherwise be found again through the
        // process-wide table.
        MPersistentCompositeOnDisk::closeAll();
        MPersistentCompositeOnDiskImp::resetSharedValues();
        layer.drivers[kDriverKey] = driver;
        // Being registered is not enough for a font load; the driver must also be known to have a
        // font store.
        layer.driversWithFontStore.insert(driver);
    }
    void TearDown() override {
        // Stores are closed before the base fixture is torn down, the reverse of the order in
        // SetUp.
        MPersistentCompositeOnDisk::closeAll();
        MPersistentCompositeOnDiskImp::resetSharedValues();
        PlatformTest::TearDown();
    }

    std::string path(const std::string& name) const { return (home() / name).string(); }

    // The set a filter attaches: font file name and driver key as texts (null: left out).
    static GState* replaySet(const char* fontFile, const char* driverKey) {
        // The set is returned without a holder; the composite it is passed to takes it over.
        auto* set = new GState(0);
        if (fontFile != nullptr) {
            set->insert(new GStringAttribute(fontFile, kFontFileId));
        }
        if (driverKey != nullptr) {
            set->insert(new GStringAttribute(driverKey, kDriverKeyId));
        }
        return set;
    }

    // Three commands as a filter keeps them: each made to own its data first.
    std::vector<GCommandPtr> threeCommands() {
        // The ids 1, 2 and 3 follow the storing order, which lets tests recognise a record by its
        // id.
        static const std::uint8_t bytes[] = {0x1B, 'E'};
        auto* start = new GPageStart(1);
        // An attribute inside the page start's set makes the replay comparison cover the nested
        // set too, not just the command.
        start->state()->insert(new GValueAttribute(3, 77));
        auto* pass = new GPassThroughCommand(bytes, 2, 767, 2);
        pass->copyData();
        std::vector<GCommandPtr> commands{GCommandPtr(start), GCommandPtr(pass),
                                          GCommandPtr(new GDownloadHeaderCommand(19, 3))};
        for (const GCommandPtr& command : commands) {
            command->ownData();
        }
        return commands;
    }

    static void store(GCommandCompositeOnDisk& composite,
                      const std::vector<GCommandPtr>& commands) {
        for (const GCommandPtr& command : commands) {
            composite.insertShared(GCountedSmrtPtr<MPersistent>(command));
            // A failed ASSERT leaves only this helper, so the calling test goes on after it.
            ASSERT_EQ(composite.error(), 0);
        }
    }

    static std::vector<GCountedSmrtPtr<MPersistent>>
    replay(const GCommandCompositeOnDisk& composite) {
        // The shared pointers keep the objects that were read alive after the iterator is gone.
        std::vector<GCountedSmrtPtr<MPersistent>> read;
        std::unique_ptr<MPersistentIterator> it = composite.createIterator();
        EXPECT_NE(dynamic_cast<GCommandCompositeOnDiskIterator*>(it.get()), nullptr);
        while (it != nullptr && it->advance()) {
            // The plain and the shared access must name the same object; reading the record twice
            // into two objects would fail here.
            EXPECT_EQ(it->current(), it->currentShared().get());
            read.push_back(it->currentShared());
        }
        return read;
    }

    KitClassRegistry registry;
    // The scope refers to the registry and is therefore declared after it, so that it is destroyed
    // first.
    KitClassRegistry::Scope scope{registry};
    StandInDriverLayer layer;
    int driverObject = 0;
    MJobServices* driver = StandInDriverLayer::driverAt(driverObject);
};

TEST_F(OnDiskComposite, EveryIteratorReplaysAllRecordsInOrderAfterLoadingTheFontFile) {
    // The driver key travels as hexadecimal text without prefix: "12ab34cd" is read as 0x12AB34CD,
    // the key registered in SetUp.
    GCommandCompositeOnDisk composite(path("page.rec"), replaySet("fonts.tmp", "12ab34cd"), 1, 0);
    std::vector<GCommandPtr> commands = threeCommands();
    store(composite, commands);
    EXPECT_EQ(composite.entries(), 3);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        std::vector<GCountedSmrtPtr<MPersistent>> read = replay(composite);
        ASSERT_EQ(read.size(), 3u);
        for (std::size_t i = 0; i < read.size(); ++i) {
            // A replay builds new objects from the file, so the pointers must differ while the
            // contents are equal.
            EXPECT_NE(read[i].get(), commands[i].get());
            EXPECT_TRUE(read[i]->isEqualTo(*commands[i])) << i;
        }
        // One load per replay (the store itself skips a file that is its current one).
        ASSERT_EQ(layer.fontFileLoads.size(), pass + 1u);
        EXPECT_EQ(layer.fontFileLoads[pass], std::make_pair(driver, std::string("fonts.tmp")));
    }
}

TEST_F(OnDiskComposite, NoFontLoadWithoutAUsableFontFileDriverKeyOrStore) {
    // This driver is registered under 0x55 but left out of driversWithFontStore; the case with the
    // text "55" reaches it.
    int otherObject = 0;
    MJobServices* withoutStore = StandInDriverLayer::driverAt(otherObject);
    layer.drivers[0x55] = withoutStore;
    struct Case {
        const char* name;
        // Each set is built only when its case runs, because the composite then takes it over.
        std::function<GState*()> set;
    };
    // The sets differ from a working one in a single respect. "12ab34cg" ends in a character that
    // is no hexadecimal digit, "112ab34cd" has nine digits and so exceeds 32 bits, and "12ab34ce"
    // is a valid number one above the registered key.
    const Case cases[] = {
        {"no set", [] { return nullptr; }},
        {"no 408", [] { return replaySet("fonts.tmp", nullptr); }},
        {"empty 408", [] { return replaySet("fonts.tmp", ""); }},
        {"408 not hexadecimal", [] { return replaySet("fonts.tmp", "12ab34cg"); }},
        {"408 with a prefix", [] { return replaySet("fonts.tmp", "0x12ab34cd"); }},
        {"408 signed", [] { return replaySet("fonts.tmp", "-1"); }},
        {"408 past 32 bits", [] { return replaySet("fonts.tmp", "112ab34cd"); }},
        {"unknown driver", [] { return replaySet("fonts.tmp", "12ab34ce"); }},
        {"driver without a font store", [] { return replaySet("fonts.tmp", "55"); }},
        {"no 407", [] { return replaySet(nullptr, "12ab34cd"); }},
        {"empty 407", [] { return replaySet("", "12ab34cd"); }},
        {"407 not a string attribute",
         [] {
             GState* set = replaySet(nullptr, "12ab34cd");
             // The id is right but the class is not, so finding the attribute by id alone is not
             // enough to use it as a file name.
             set->insert(new GValueAttribute(1, kFontFileId));
             return set;
         }},
    };
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file name of its own for each case keeps the records of one case out of the next.
        GCommandCompositeOnDisk composite(path("page" + std::to_string(file++)), c.set(), 1, 0);
        store(composite, threeCommands());
        // A font file that cannot be loaded does not stop the replay; the three commands still
        // come back.
        EXPECT_EQ(replay(composite).size(), 3u);
        EXPECT_TRUE(layer.fontFileLoads.empty());
    }
}

TEST_F(OnDiskComposite, TheSetInTheFileIsTakenOutOnce) {
    GCommandCompositeOnDisk composite(path("page.rec"), 1, 0);
    store(composite, threeCommands());
    GCountedSmrtPtr<GState> set(new GState(kPageSetId));
    set->insert(new GValueAttribute(4, 5));
    composite.setState(set);
    // Storing the set changes the id of the caller's object as well, from kPageSetId to
    // kStoredStateId.
    EXPECT_EQ(set->objectId(), kStoredStateId);
    GCountedSmrtPtr<GState> replacing(new GState(kPageSetId));
    composite.setState(replacing);           // in place of the one stored
    EXPECT_EQ(replay(composite).size(), 3u); // the set is no command: the replay skips it

    GCountedSmrtPtr<GState> first = composite.getState();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->objectId(), kStoredStateId);
    // The first set held one attribute and the replacing one none, so 0 entries prove that the
    // second was stored in place of the first.
    EXPECT_EQ(first->entries(), 0);
    // getState() removes the record it returns, so a second call finds nothing.
    EXPECT_TRUE(composite.getState().isNull());
    EXPECT_EQ(composite.state(), nullptr); // the in-memory set is another one
}

TEST_F(OnDiskComposite, AReopenedCompositeFindsItsStoredSetWithoutTakingItOut) {
    // With 0 as the next-to-last argument the file outlives close(), which the reopening below
    // depends on.
    GCommandCompositeOnDisk composite(path("page.rec"), 0, 0);
    store(composite, threeCommands());
    GCountedSmrtPtr<GState> set(new GState(kPageSetId));
    set->insert(new GValueAttribute(4, 5));
    composite.setState(set);
    EXPECT_EQ(composite.openState(), MPersistentCompositeOnDisk::kOpen);
    composite.close();
    EXPECT_EQ(composite.openState(), MPersistentCompositeOnDisk::kClosed);
    // Closing must also drop the name from the shared table, or the reopening would find the old
    // store instead of the file.
    EXPECT_EQ(MPersistentCompositeOnDisk::openEntries(path("page.rec")), 0u);

    composite.reopen();
    EXPECT_EQ(composite.openState(), MPersistentCompositeOnDisk::kOpen);
    EXPECT_EQ(replay(composite).size(), 3u);
    GCountedSmrtPtr<GState> found = composite.storedState();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->objectId(), kStoredStateId);
    // The one attribute inserted before closing has come back from the file.
    EXPECT_EQ(found->entries(), 1);
    EXPECT_TRUE(composite.storedState()) << "finding leaves the record in the file";
    // storedState() may be called again and again, while getState() takes the record out; hence
    // the order of these three checks.
    EXPECT_TRUE(composite.getState());
    EXPECT_TRUE(composite.storedState().isNull()) << "and taking it out removes it";
}

TEST_F(OnDiskComposite, AReopenOfAFileThatIsGoneStartsAnEmptyStore) {
    GCommandCompositeOnDisk composite(path("gone.rec"), 0, 0);
    store(composite, threeCommands());
    composite.close();
    // The file is removed only after close(), so the composite has to start over from its name
    // alone.
    std::filesystem::remove(path("gone.rec"));
    composite.reopen();
    EXPECT_EQ(composite.openState(), MPersistentCompositeOnDisk::kOpen);
    // None of the three commands stored earlier may linger in memory after the reopening.
    EXPECT_EQ(composite.entries(), 0);
    EXPECT_TRUE(composite.storedState().isNull());
}

TEST_F(OnDiskComposite, TheFileGoesWithTheLastHandleThatNamesIt) {
    const std::string kept = path("kept.rec");
    const std::string temporary = path("temporary.rec");
    {
        GCommandCompositeOnDisk keep(kept, 0, 0);
        store(keep, threeCommands());
        auto composite = std::make_unique<GCommandCompositeOnDisk>(temporary, 1, 0);
        store(*composite, threeCommands());
        auto copy = std::make_unique<GCommandCompositeOnDisk>(*composite);
        EXPECT_TRUE(copy->isEqualTo(*copy));
        // A copy of the composite is another handle on the same open store, not a second store
        // over the same file.
        EXPECT_EQ(copy->store().store(), composite->store().store());
        // Destroying the first handle must leave the file alone although it was made to be
        // temporary, since the copy still names it.
        composite.reset();
        EXPECT_TRUE(std::filesystem::exists(temporary)); // the copy still replays from it
        EXPECT_EQ(replay(*copy).size(), 3u);
        copy.reset();
        EXPECT_FALSE(std::filesystem::exists(temporary));
    }
    EXPECT_TRUE(std::filesystem::exists(kept));
    // A new composite on the kept file finds the earlier records. It is opened with 1, so this
    // handle takes the file away in the end.
    GCommandCompositeOnDisk again(kept, 1, 0);
    EXPECT_EQ(replay(again).size(), 3u);
}

TEST_F(OnDiskComposite, OnlyCommandsAreStoredAndOnlyCommandsReplayed) {
    GCommandCompositeOnDisk composite(path("page.rec"), 1, 0);
    GCountedSmrtPtr<MPersistent> attribute(new GValueAttribute(1, 2));
    // Neither a non-command nor a null pointer is stored, and neither counts as an error:
    // entries() and error() both stay 0.
    composite.insertShared(attribute);
    composite.insertShared({});
    // The command lies on the stack, so an operation that took ownership of the plain pointer
    // would end up deleting a local.
    GPageEnd end(0);
    composite.insert(&end); // the plain-pointer operations do nothing
    composite.prepend(&end);
    EXPECT_EQ(composite.entries(), 0);
    EXPECT_EQ(composite.error(), 0);
    // The refused attribute has gained no holder; the count of 0 stands for the test's own
    // pointer.
    EXPECT_EQ(attribute->countWord(), 0);

    store(composite, threeCommands());
    // Another handle on the file puts records there that are no commands.
    MPersistentCompositeOnDisk other(path("page.rec"), 0, 0);
    other.insertShared(GCountedSmrtPtr<MPersistent>(new GPersistableULong(7)));
    other.insertShared(attribute);
    std::vector<GCountedSmrtPtr<MPersistent>> read = replay(composite);
    // The file now holds five records, and the replay passes over the two added through the other
    // handle.
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[2]->isA(), GDownloadHeaderCommand::kClassId);
}

TEST_F(OnDiskComposite, AReplacementIsWrittenBackToTheFile) {
    GCommandCompositeOnDisk composite(path("page.rec"), 1, 0);
    store(composite, threeCommands());
    {
        std::unique_ptr<MPersistentIterator> it = composite.createIterator();
        auto* records = dynamic_cast<GCommandCompositeOnDiskIterator*>(it.get());
        ASSERT_NE(records, nullptr);
        ASSERT_TRUE(records->advance());
        // The second advance moves to the pass-through command, the record that is to be replaced.
        ASSERT_TRUE(records->advance());
        EXPECT_TRUE(records->replaceCurrentShared(GCountedSmrtPtr<MPersistent>(new GPageEnd(9))));
        // The iterator must show the new command at once instead of the one it had already read.
        EXPECT_EQ(records->current()->objectId(), 9);
        // Replacing a record keeps the iterator's position, so one step back reaches the page
        // start with id 1.
        ASSERT_TRUE(records->retreat());
        EXPECT_EQ(records->current()->objectId(), 1);
    }
    // A new iterator reads the records afresh, which shows that the replacement went to the file
    // and not just to the old iterator.
    std::vector<GCountedSmrtPtr<MPersistent>> read = replay(composite);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[1]->isA(), GPageEnd::kClassId);
    EXPECT_EQ(read[1]->objectId(), 9);
}

// A page walked back from a file that changed under it: the walk answers status 2 instead of
// printing what it could read; the iterator alone still skips, for its other callers.
TEST_F(OnDiskComposite, AWalkThatCannotReadBackEveryCommandAnswersTwo) {
    namespace fs = std::filesystem;
    // Each change works on the closed file, by name. The last one leaves a well-formed store with
    // one command where three were written, so a walk that merely reads without errors is not
    // enough to pass.
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> cases = {
        {"intact", [](const std::string&) {}},
        {"truncated",
         [](const std::string& name) { fs::resize_file(name, fs::file_size(name) / 2); }},
        {"removed", [](const std::string& name) { fs::remove(name); }},
        {"replaced by a shorter store",
         [this](const std::string& name) {
             fs::remove(name);
             GCommandCompositeOnDisk other(name, 0, 0);
             store(other, {threeCommands()[0]});
             other.close();
         }},
    };
    for (const auto& [what, change] : cases) {
        SCOPED_TRACE(what);
        const std::string name = path("page.rec");
        GCommandPtr page(new GCommandCompositeOnDisk(name, 1, 0));
        auto& composite = static_cast<GCommandCompositeOnDisk&>(*page);
        store(composite, threeCommands());
        // The store must be closed before the file is altered; processCommand then has to open it
        // again and meets the changed file.
        composite.close();
        change(name);
        RecordingPeripheral walker;
        GCommandPtr answer = walker.processCommand(page);
        const auto* error = dynamic_cast<const GErrorCommand*>(answer.get());
        if (std::string(what) == "intact") {
            // A complete walk answers with the page itself, not with a new command.
            EXPECT_EQ(answer.get(), page.get());
        } else {
            ASSERT_NE(error, nullptr);
            EXPECT_EQ(error->errorCode(), GCommandCompositeOnDisk::kReplayFailed);
        }
        // For the intact file the answer is a second pointer to the page, so both must be let go
        // before the file can disappear.
        answer.reset();
        page.reset();
        EXPECT_FALSE(fs::exists(name)) << "the page file goes with its store";
    }
}

TEST_F(OnDiskComposite, CommandsRefusedAtTheRecordLimitAreReportedAsAnError) {
    GCommandCompositeOnDisk composite(path("page.rec"), 1, 0);
    GCommandPtr header(new GDownloadHeaderCommand(1, 0));
    // One header object fills the store up to the limit, stored each time under the next serial
    // number, from 1 upwards.
    for (int i = 0; i < MPersistentCompositeOnDiskImp::kTopLevelLimit; ++i) {
        header->setSerialNumber(static_cast<std::uint32_t>(i + 1));
        composite.insertShared(GCountedSmrtPtr<MPersistent>(header));
    }
    ASSERT_EQ(composite.entries(), MPersistentCompositeOnDiskImp::kTopLevelLimit);
    ASSERT_EQ(composite.error(), 0);
    // The page start is refused at the limit: the number of entries stays and the error is set.
    composite.insertShared(GCountedSmrtPtr<MPersistent>(new GPageStart(0)));
    EXPECT_EQ(composite.entries(), MPersistentCompositeOnDiskImp::kTopLevelLimit);
    EXPECT_NE(composite.error(), 0);
    // A page end is still taken at the limit, so entries() can exceed kTopLevelLimit by one. The
    // earlier error stays set, which keeps the refusal visible to the caller.
    composite.insertShared(GCountedSmrtPtr<MPersistent>(new GPageEnd(0)));
    EXPECT_EQ(composite.entries(), MPersistentCompositeOnDiskImp::kTopLevelLimit + 1);
    EXPECT_NE(composite.error(), 0);
}

// A composite kept in another one's file (as a proxy record) comes back naming its own file
// and carrying its in-memory set; in-memory composites come back as their members.
TEST_F(OnDiskComposite, CompositesKeptInARecordFile) {
    GCountedSmrtPtr<GCommandCompositeOnDisk> inner(
        new GCommandCompositeOnDisk(path("inner.rec"), replaySet("f", "1"), 0, 4));
    store(*inner, threeCommands());
    // The size computed in advance must match the bytes really written, here for a composite that
    // also carries a set.
    EXPECT_EQ(kitRecursiveStoreSize(inner.get()), storeOnFile(inner.get()).size());
    GCommandCompositeOnDisk outer(path("outer.rec"), 1, 0);
    outer.insertShared(GCountedSmrtPtr<MPersistent>(inner));
    auto* page = new GCommandComposite(5);
    // The page composite takes over its members, and outer keeps them within a single record.
    page->insert(new GPageStart(6));
    page->insert(new GPageEnd(7));
    outer.insertShared(GCountedSmrtPtr<MPersistent>(page));

    std::vector<GCountedSmrtPtr<MPersistent>> read = replay(outer);
    // Two records come back, one for each composite; their members are not spread out into the
    // outer replay.
    ASSERT_EQ(read.size(), 2u);
    auto* back = dynamic_cast<GCommandCompositeOnDisk*>(read[0].get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->objectId(), 4);
    // The composite read back joins the store that inner still has open instead of copying its
    // records.
    EXPECT_EQ(back->store().store(), inner->store().store());
    ASSERT_NE(back->state(), nullptr);
    EXPECT_NE(back->state()->findById(kFontFileId), nullptr);
    // The commands are reached through the inner file, which outer's record merely names.
    EXPECT_EQ(replay(*back).size(), 3u);
    auto* members = dynamic_cast<GCommandComposite*>(read[1].get());
    ASSERT_NE(members, nullptr);
    EXPECT_EQ(members->entries(), 2);
    EXPECT_EQ(members->findById(7)->isA(), GPageEnd::kClassId);
}
} // namespace
