#include "ui/GExtensionUIManager.h"

#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FileSystem.h"
#include "platform/win16/Modules.h"
#include "tests/ui/ExtensionUIFixture.h"
#include "ui/ExtensionPageBridge.h"
#include "ui/UiPageRecord.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace {

class GExtensionUIManagerTest : public ExtensionUITest {
protected:
    // The bridge has a name like the other modules, so the suffix is what shows that an entry is
    // the built-in bridge and not a file.
    std::vector<std::string> moduleNames() const {
        std::vector<std::string> names;
        for (const auto& module : manager.modules()) {
            names.push_back(module->name() + (module->bridge() != nullptr ? " (bridge)" : ""));
        }
        return names;
    }
    // The page entries of the block as their bytes.
    std::vector<std::uint8_t> entryBytes(std::size_t index) {
        std::size_t count = 0;
        const std::uint8_t* entries = uipage::pageEntries(block().pageArray(), count);
        // A fatal assertion cannot be used in a function that returns a value, so a bad index is
        // reported here but does not stop the read below.
        EXPECT_LT(index, count);
        // Entries lie back to back: at 38 bytes each, index 2 starts at byte 76.
        const std::uint8_t* at = entries + index * platform::kPropertySheetPageSize;
        return {at, at + platform::kPropertySheetPageSize};
    }

    GExtensionUIManager manager;
};

TEST_F(GExtensionUIManagerTest, MissingOrEmptyModuleListBuildsNoPages) {
    UiModuleStandIn module("A.DLL", 2, 2);
    // The first tree has no module list at all, the second has one without names. Both must leave
    // the block without an array.
    for (MPersistent* tree : {node(0, {}), node(0, {moduleList({})})}) {
        makeBlock(tree);
        EXPECT_EQ(manager.buildPages(host), 0);
        EXPECT_EQ(block().pageArray(), 0u);
        EXPECT_EQ(block().pageCount(), 0);
        manager.destroyPages(host);
        EXPECT_EQ(manager.moduleCount(), 0);
    }
    EXPECT_TRUE(UiModuleStandIn::log().empty());
}

TEST_F(GExtensionUIManagerTest, KeepsOnlyUsableModulesInListOrder) {
    UiModuleStandIn usable("A.DLL", 1, 1);
    UiModuleStandIn version3("B.DLL", 1, 1);
    version3.version = 3;
    // Stands in for a module that lacks the destroy entry. Its pages could not be released later,
    // so it must not be kept.
    UiModuleStandIn noDestroy("C.DLL", 1, 1, UIExtensionModule::kDestroyName);
    // The bridge's name in other letters is a file name like any other.
    UiModuleStandIn lowerCase("gextensionuimanager", 1, 1);
    makeBlock(node(0, {moduleList({"A.DLL", "B.DLL", "C.DLL", "MISSING.DLL", "gextensionuimanager",
                                   "GExtensionUIManager"})}));

    // Of six names three remain: B.DLL has version 3, C.DLL lacks an entry and MISSING.DLL cannot
    // be found. The others keep their order from the list.
    EXPECT_EQ(manager.loadModules(host), 3);
    EXPECT_THAT(moduleNames(),
                ElementsAre("A.DLL", "gextensionuimanager", "GExtensionUIManager (bridge)"));
    // A module of another version is not asked for its other entries, and is freed.
    EXPECT_EQ(platform::GetModuleHandle("B.DLL"), 0);
    EXPECT_EQ(platform::GetModuleHandle("C.DLL"), 0);
    EXPECT_NE(platform::GetModuleHandle("A.DLL"), 0);
    EXPECT_EQ(manager.modules()[0]->interfaceVersion(), 2u);

    // A second load starts from an empty list.
    EXPECT_EQ(manager.loadModules(host), 3);
    // After unloading, equal counters prove that each successful load was matched by a free,
    // including the rejected modules and those replaced by the second load.
    manager.unloadModules();
    EXPECT_EQ(platform::moduleCounters().loads, platform::moduleCounters().frees);
}

TEST_F(GExtensionUIManagerTest, TriesTheDriverDirectoryAfterTheName) {
    // The driver's own path supplies the second directory to search, here C:\DRIVERS. D.DLL lies
    // there and is found; E.DLL lies elsewhere and is skipped.
    platform::setModuleFileName("C:\\DRIVERS\\PRINTDRV.DRV");
    UiModuleStandIn beside("D.DLL", 1, 1, {}, "C:\\DRIVERS");
    UiModuleStandIn nowhere("E.DLL", 1, 1, {}, "C:\\ELSEWHERE");
    makeBlock(node(0, {moduleList({"D.DLL", "E.DLL"})}));
    EXPECT_EQ(manager.loadModules(host), 1);
    EXPECT_THAT(moduleNames(), ElementsAre("D.DLL"));
}

TEST_F(GExtensionUIManagerTest, BuildsOneArrayForEveryModulesPages) {
    UiModuleStandIn first("A.DLL", 3, 3);
    UiModuleStandIn second("B.DLL", 2, 2);
    makeBlock(node(0, {moduleList({"A.DLL", "B.DLL"})}));

    // The modules are initialized twice. The first pass counts, 3 + 2 = 5, and sizes the array;
    // the second fills it, with B.DLL starting at 3, just after the pages of A.DLL.
    EXPECT_EQ(manager.buildPages(host), 5);
    EXPECT_EQ(block().pageCount(), 5);
    EXPECT_THAT(UiModuleStandIn::log(),
                ElementsAre("A.DLL:version", "B.DLL:version", "A.DLL:initialize 0",
                            "B.DLL:initialize 0", "A.DLL:initialize 0", "B.DLL:initialize 3"));
    for (std::size_t i = 0; i < 5; ++i) {
        const std::vector<std::uint8_t> entry = entryBytes(i);
        EXPECT_EQ(kitDecodeU32(entry.data()), 38u);
        // Zeroed but for the size, the title the module wrote and the record.
        for (std::size_t at = 4; at < 38; ++at) {
            if (at < 18 || (at >= 22 && at < 26) || at >= 30) {
                EXPECT_EQ(entry[at], 0) << "entry " << i << " byte " << at;
            }
        }
        const std::uint8_t* record = uipage::pageRecord(kitDecodeU32(entry.data() + 26));
        ASSERT_NE(record, nullptr);
        // The record is 20 bytes long: its own length in the first word, the host at offset 8 and
        // zeros elsewhere.
        std::vector<std::uint8_t> expected(20, 0);
        kitEncodeU16(expected.data(), 20);
        kitEncodeU32(expected.data() + 8, host);
        EXPECT_EQ(std::vector<std::uint8_t>(record, record + 20), expected);
    }

    UiModuleStandIn::log().clear();
    manager.destroyPages(host);
    EXPECT_THAT(UiModuleStandIn::log(), ElementsAre("A.DLL:destroy", "B.DLL:destroy"));
    EXPECT_EQ(block().pageArray(), 0u);
    EXPECT_EQ(block().pageCount(), 0);
    EXPECT_EQ(manager.moduleCount(), 0);
    // Titles, records and the array are all freed.
    EXPECT_EQ(uipage::liveBlocks(), 0u);
}

TEST_F(GExtensionUIManagerTest, DestroysAModuleThatWouldOverflowTheArray) {
    // The two numbers are the counts given in the counting pass and in the filling pass. A.DLL
    // announces 1 page but then builds 4.
    UiModuleStandIn first("A.DLL", 1, 4);
    UiModuleStandIn second("B.DLL", 2, 2);
    makeBlock(node(0, {moduleList({"A.DLL", "B.DLL"})}));

    // The array has room for 1 + 2 = 3 entries, so A.DLL's 4 do not fit. Its pages are destroyed
    // at once and B.DLL starts at 0 instead, which makes 2 pages built. The block's count stays at
    // the 3 that were allocated. A.DLL remains loaded, so destroyPages calls its destroy entry a
    // second time.
    EXPECT_EQ(manager.buildPages(host), 2);
    EXPECT_EQ(block().pageCount(), 3);
    manager.destroyPages(host);
    EXPECT_THAT(UiModuleStandIn::log(),
                ElementsAre("A.DLL:version", "B.DLL:version", "A.DLL:initialize 0",
                            "B.DLL:initialize 0", "A.DLL:initialize 0", "A.DLL:destroy",
                            "B.DLL:initialize 0", "A.DLL:destroy", "B.DLL:destroy"));
    EXPECT_EQ(uipage::liveBlocks(), 0u);
}

TEST_F(GExtensionUIManagerTest, RefusesCountsThatAreNegativeOrTooLarge) {
    struct Case {
        std::vector<INT16> counts;
        INT16 built;
    };
    // 30000 + 30000 + 10000 wraps to 4464 in 16 bits.
    const Case cases[] = {
        {{30000, 30000, 10000}, 0}, {{-1, 5}, 0}, {{8128}, 0}, {{8127}, 8127}, {{0, 0}, 0}};
    // The case -1 and 5 adds up to a harmless 4, so each count must be checked and not just the
    // sum. 8127 is the largest total accepted; 8128 is refused.
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<UiModuleStandIn>> modules;
        auto* list = node(kDefaultsOnlyId);
        for (const INT16 count : c.counts) {
            const std::string name = "M" + std::to_string(modules.size()) + ".DLL";
            modules.push_back(std::make_unique<UiModuleStandIn>(name, count, count));
            list->insert(text(0, name.c_str()));
        }
        makeBlock(node(0, {list}));
        GExtensionUIManager fresh;
        EXPECT_EQ(fresh.buildPages(host), c.built) << c.counts.front();
        EXPECT_EQ(block().pageCount(), c.built);
        EXPECT_EQ(block().pageArray() != 0, c.built != 0);
        fresh.destroyPages(host);
        EXPECT_EQ(uipage::liveBlocks(), 0u);
    }
}

TEST_F(GExtensionUIManagerTest, SinglePageGoesToTheFirstModuleOnly) {
    UiModuleStandIn first("A.DLL", 3, 1);
    UiModuleStandIn second("B.DLL", 2, 1);
    makeBlock(node(0, {moduleList({"A.DLL", "B.DLL"})}));
    // The given value is handed to the module as it is: 0x789A appears in the log as 30874. There
    // is no counting pass, and B.DLL is loaded but not initialized.
    EXPECT_EQ(manager.buildSinglePage(host, 0x789A), 1);
    EXPECT_EQ(block().pageCount(), 1);
    EXPECT_EQ(kitDecodeU32(entryBytes(0).data()), 38u);
    EXPECT_THAT(UiModuleStandIn::log(),
                ElementsAre("A.DLL:version", "B.DLL:version", "A.DLL:initialize 30874"));
    manager.destroyPages(host);
    EXPECT_EQ(uipage::liveBlocks(), 0u);
}

TEST_F(GExtensionUIManagerTest, ConfigurationRunsAnswerTheLastNonZeroAnswer) {
    UiModuleStandIn first("A.DLL", 0, 0);
    UiModuleStandIn second("B.DLL", 0, 0);
    UiModuleStandIn third("C.DLL", 0, 0);
    first.configAnswer = 2;
    second.configAnswer = 3;
    second.settingsAnswer = 4;
    // The answers in list order are 2 from A.DLL, 3 from B.DLL and 0 from C.DLL. The final 0 does
    // not replace the 3. In the other direction B.DLL's 4 is the result.
    makeBlock(node(0, {moduleList({"A.DLL", "GExtensionUIManager", "B.DLL", "C.DLL"})}));
    // The list is loaded by the first run.
    EXPECT_EQ(manager.configToSettings(host), 3);
    EXPECT_EQ(manager.settingsToConfig(host), 4);
    EXPECT_EQ(manager.moduleCount(), 4);
    first.configAnswer = 0;
    second.configAnswer = 0;
    EXPECT_EQ(manager.configToSettings(host), 0);
}

TEST_F(GExtensionUIManagerTest, NothingHappensForABlockThatNamesNone) {
    UiModuleStandIn first("A.DLL", 1, 1);
    makeBlock(node(0, {moduleList({"A.DLL"})}));
    manager.loadModules(host);
    // Host 0 leads to no block, so the call returns early and the loaded module stays in the list.
    manager.destroyPages(0);
    EXPECT_EQ(manager.moduleCount(), 1);
    EXPECT_EQ(manager.buildSinglePage(0, 0x789A), 0);
}

} // namespace
