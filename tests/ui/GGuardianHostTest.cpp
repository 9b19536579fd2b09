// What the guardian asks of the host: the configuration update from the printer, the settings
// reload and hand-over, page messages, printer values and the host driver's services.
#include "ui/GGuardian.h"

#include "driver/GOSServicesFactory.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "media/GCustomMediaSize.h"
#include "media/GMedia.h"
#include "platform/maker/MiniInstallerStandIn.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/FileSystem.h"
#include "platform/win16/Modules.h"
#include "platform/win16/PrinterData.h"
#include "platform/win16/WindowFunctions.h"
#include "tests/support/AttributeBuilders.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/SheetFixture.h"
#include "tests/support/TestServicesFactory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// The tests prepare a simulated platform and a sheet whose host driver records its calls, run one
// guardian service, and then read what reached the driver, the window log, the printer values and
// the settings tree. Device data plays the part of what the printer reported, and the settings are
// what the sheet edits. The two trees use the same ids in places but are given different values,
// so a result shows which tree it came from. Services that take a callback get plain functions
// with distinctive return values, which have to come back unchanged.
constexpr std::int16_t kReportedMode = 1;

// The member under the id becomes the given one (the old deleted), or is added.
void put(MPersistent& tree, MPersistent* member) {
    // The removal has to come first: after the insert two members would carry the id, and the new
    // one could be the one deleted.
    delete tree.removeById(member->objectId());
    tree.insert(member);
}

class GuardianHostTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        maker::resetMiniInstaller();
        ASSERT_TRUE(platform::installPrinter("Office", "Test Model", "LPT1:"));
        services = new TestServicesFactory; // current; the holder owns it
        sheet.host().setName(uihost::kPrinterNameOffset, "Office");
        sheet.host().setName(uihost::kPortNameOffset, "LPT1:");
        // What the printer reported, and where the copy puts it.
        put(sheet.deviceData(),
            node(kFeederConfigurationId, {value(kAgentUpdateStatusId, kReportedMode)}));
        // The installed options start at 0 and the device data at 1, so a 1 found here later can
        // only have been copied.
        put(sheet.settings(), node(kInstalledOptionsId, {value(kAgentUpdateStatusId, 0)}));
    }
    void TearDown() override {
        // This frees the factory made in SetUp, which the holder owns. `services` dangles from
        // here on and must not be deleted as well.
        servicesFactoryHolderDestroy();
        maker::resetMiniInstaller();
        PlatformTest::TearDown();
    }
    // Device data 1117 and, when asked, 364 holding 1025.
    void askForAutomaticUpdate(std::int16_t update, bool withFlag) {
        put(sheet.deviceData(), value(kAutomaticUpdateId, update));
        // Without the flag an empty node still replaces the old one, so document settings already
        // present in the device data cannot supply the flag by accident.
        put(sheet.deviceData(), withFlag ? node(kDocumentSettingsId, {value(kSecondQueryFlagId, 1)})
                                         : node(kDocumentSettingsId));
    }
    std::vector<std::string> statusToolLines() const {
        std::vector<std::string> lines;
        // The log holds other window calls too. Searching backwards from position 0 matches the
        // prefix at the start of the line and nowhere else.
        for (const std::string& line : platform::windowLog()) {
            if (line.rfind("WinExec ", 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    std::int16_t installedMode() {
        return settingValue(findSetting(&sheet.settings(), kInstalledOptionsId),
                            kAgentUpdateStatusId)
            .value_or(-1);
    }

    TestServicesFactory* services = nullptr;
    SheetFixture sheet;
};

TEST_F(GuardianHostTest, TheUpdateStartsTheStatusToolAndRunsTheAutomaticConfiguration) {
    askForAutomaticUpdate(1, true);
    maker::registerMiniInstaller();
    sheet.driver().updateAnswer = 7;
    GGuardian& guardian = sheet.guardian();
    EXPECT_EQ(guardian.updateConfiguration(), 7);

    EXPECT_EQ(statusToolLines(),
              std::vector<std::string>{"WinExec " + services->moduleDirectory() +
                                       "\\QXBSnwLt.exe  /G /P \"Office\" /D \"LPT1:\" 0"});
    ASSERT_EQ(sheet.driver().updates.size(), 1u);
    EXPECT_EQ(sheet.driver().updates[0].flag, 1) << "no configuration run of the UI";
    // The driver notes the request value at the moment it is called: 1 during the run, and 0 once
    // updateConfiguration has returned. The 99 below is the default for a value that is not there,
    // so reading 0 proves that it was written back and is not just absent.
    EXPECT_EQ(sheet.driver().updates[0].request, 1u) << "requested while it runs";
    EXPECT_EQ(guardian.printerValue(RecordingHostDriver::kRequestValue, 99), 0u);
    EXPECT_EQ(maker::miniInstaller().calls.size(), 2u) << "started and stopped";
    EXPECT_EQ(installedMode(), kReportedMode) << "the installed options copied";
    EXPECT_EQ(guardian.dirty(), 1);
}

TEST_F(GuardianHostTest, WhatEachDeviceDataAsksFor) {
    struct Case {
        const char* what;
        std::int16_t update;
        bool withFlag;
        bool miniInstaller;
        std::size_t updates;
        std::uint32_t requestAfter;
    };
    // With update 0 the driver is asked directly and no request is written, so 99 comes back. With
    // update 1 but no flag the driver is not asked at all and the result is 0. With both but no
    // mini installer the driver is not asked either, yet the request value was touched and reads
    // 0. Keep that case last: the loop has no explicit reset of printer values, and a leftover 0
    // would spoil a case that expects 99.
    for (const Case c : {Case{"no automatic update", 0, true, true, 1, 99},
                         Case{"without 1025", 1, false, true, 0, 99},
                         Case{"an inactive configuration", 1, true, false, 0, 0}}) {
        SheetFixture local;
        local.host().setName(uihost::kPrinterNameOffset, "Office");
        put(local.deviceData(), value(kAutomaticUpdateId, c.update));
        put(local.deviceData(), c.withFlag
                                    ? node(kDocumentSettingsId, {value(kSecondQueryFlagId, 1)})
                                    : node(kDocumentSettingsId));
        // Modules and mini installer are state shared by the whole process. Without the resets the
        // last case could still find the installer registered by the one before it.
        platform::resetModules();
        maker::resetMiniInstaller();
        if (c.miniInstaller) {
            maker::registerMiniInstaller();
        }
        local.driver().updateAnswer = 5;
        GGuardian& guardian = local.guardian();
        EXPECT_EQ(guardian.updateConfiguration(), c.updates != 0 ? 5 : 0) << c.what;
        EXPECT_EQ(local.driver().updates.size(), c.updates) << c.what;
        if (c.updates != 0) {
            EXPECT_EQ(local.driver().updates[0].flag, 1) << c.what;
        }
        EXPECT_EQ(guardian.printerValue(RecordingHostDriver::kRequestValue, 99), c.requestAfter)
            << c.what;
        EXPECT_EQ(guardian.dirty(), 1) << c.what;
    }
}

TEST_F(GuardianHostTest, TheStatusToolStaysOffOnWindows3AndForNamesThatCouldAddSwitches) {
    OSVersion windows3;
    windows3.type = OSVersion::kWindows3;
    services->setOSVersion(windows3);
    askForAutomaticUpdate(0, false);
    sheet.guardian().updateConfiguration();
    EXPECT_TRUE(statusToolLines().empty());
    // Update 0 makes the driver call independent of the flag: it is absent here, and the driver is
    // still asked once.
    EXPECT_EQ(sheet.driver().updates.size(), 1u) << "the rest runs";

    // Back to a system on which the tool may start, so that the names below are the one reason
    // left for it to stay off.
    services->setOSVersion(OSVersion{OSVersion::kWindows95, 0, 0});
    // The names go into the command line between quotes. A quote inside a name would end the
    // argument early and let the rest be read as switches; the other two names carry control
    // characters, a carriage return and 0x7F. The whole start is dropped rather than the name
    // cleaned up.
    for (const char* printer : {"Of\"fice", "Office\r /X", "Office\x7F"}) {
        SheetFixture local;
        local.host().setName(uihost::kPrinterNameOffset, printer);
        local.host().setName(uihost::kPortNameOffset, "LPT1:");
        put(local.settings(), node(kInstalledOptionsId, {value(kAgentUpdateStatusId, 0)}));
        GGuardian& guardian = local.guardian();
        guardian.updateConfiguration();
        EXPECT_TRUE(statusToolLines().empty()) << printer;
        EXPECT_EQ(guardian.dirty(), 1) << printer;
    }
    // The printer name is a good one here, so the port name alone has to keep the tool off.
    SheetFixture badPort;
    badPort.host().setName(uihost::kPrinterNameOffset, "Office");
    badPort.host().setName(uihost::kPortNameOffset, "\"LPT1:\" /G");
    badPort.guardian().updateConfiguration();
    EXPECT_TRUE(statusToolLines().empty());
}

TEST_F(GuardianHostTest, AReloadGivesTheDefaultsAndKeepsWhatTheSheetMustKeep) {
    GGuardian& guardian = sheet.guardian();
    MPersistent* root = &sheet.settings();
    ASSERT_TRUE(guardian.uiStateAccessor().setInt(0x40000099, 2));
    MPersistent* state = findSetting(root, kUIStateId);
    const std::int16_t paper = settingValue(root, kPaperSizeId).value_or(0);
    // Moving the paper size one away from its default makes the reload visible: it has to come
    // back to `paper`.
    ASSERT_TRUE(guardian.settingsAccessor().setInt(kPaperSizeId, paper + 1));
    // The stored settings hold a member the defaults lack; the job extensions' values exist
    // only here.
    MPersistent* stored = findSetting(root, kDriverSettingsId);
    ASSERT_NE(stored, nullptr);
    stored->insert(value(0x7201, 4));
    const std::uint16_t storedBefore = stored->entries();
    put(*root, node(kExtensionDataId, {value(0x7202, 5)}));

    EXPECT_EQ(guardian.reloadSettings(), 1);
    EXPECT_EQ(guardian.dirty(), 1);
    EXPECT_EQ(guardian.hostBlock().settingsRoot(), root) << "the host's root stays";
    EXPECT_EQ(guardian.settingsAccessor().composite(), root);
    EXPECT_EQ(settingValue(root, kPaperSizeId), paper) << "the defaults";
    EXPECT_EQ(findSetting(root, kUIStateId), state);
    EXPECT_EQ(settingValue(state, 0x40000099), 2);
    // The comparison is by pointer: the driver settings object from before the reload survives and
    // takes in the members of the defaults that it lacks. Its count therefore grows, while 0x7201,
    // unknown to the defaults, keeps its 4.
    EXPECT_EQ(findSetting(root, kDriverSettingsId), stored) << "the current one, merged";
    EXPECT_GT(stored->entries(), storedBefore);
    EXPECT_EQ(settingValue(stored, 0x7201), 4);
    EXPECT_EQ(settingValue(root, 0x7202), 5) << "only in the current settings: moved";

    // Only in the defaults: stays.
    delete root->removeById(kDriverSettingsId);
    EXPECT_EQ(guardian.reloadSettings(), 1);
    // `stored` was deleted above, so the node has to be looked up afresh; what is found now came
    // from the defaults.
    EXPECT_NE(findSetting(root, kDriverSettingsId), nullptr);

    // When the driver cannot make defaults, the reload returns 0 before touching anything: the
    // changed paper size stays and the dirty mark, cleared just before, is not set.
    sheet.driver().makesDefaults = false;
    ASSERT_TRUE(guardian.settingsAccessor().setInt(kPaperSizeId, paper + 1));
    guardian.setDirty(0);
    EXPECT_EQ(guardian.reloadSettings(), 0);
    EXPECT_EQ(settingValue(root, kPaperSizeId), paper + 1) << "nothing changed";
    EXPECT_EQ(guardian.dirty(), 0);
}

TEST_F(GuardianHostTest, TheSettingsGoToTheHost) {
    GGuardian& guardian = sheet.guardian();
    EXPECT_EQ(guardian.applySettingsToHost(), 1);
    // The driver receives the settings root itself, not a copy, since the vectors compare
    // addresses.
    EXPECT_EQ(sheet.driver().applied, std::vector<const MPersistent*>{&sheet.settings()});
    EXPECT_EQ(guardian.dirty(), 1);
}

struct PageCall {
    WORD window, message, wParam;
    DWORD lParam;
    std::uint8_t* block;
};
std::vector<PageCall> pageCalls;

// The host takes a plain function pointer, which cannot capture a test's variables, so the calls
// go into a vector at file level that a test must clear before use. The far reference is resolved
// here, during the call, because it is made for the call.
INT16 recordPage(WORD window, WORD message, WORD wParam, DWORD lParam, FARREF block) {
    pageCalls.push_back(
        {window, message, wParam, lParam, uihost::UiHostBlock::fromReference(block).bytes()});
    return -3;
}

TEST_F(GuardianHostTest, PageMessagesPropagateOnceAndReachTheHostsCallback) {
    GGuardian& guardian = sheet.guardian();
    const std::int16_t paper = settingValue(&sheet.settings(), kPaperSizeId).value_or(0);
    ASSERT_TRUE(guardian.settingsAccessor().setInt(kPaperSizeId, paper + 1));
    // A missing callback gives the answer 0 but does not stop the propagation, which has already
    // used up the changed key.
    EXPECT_EQ(guardian.forwardPageMessage(1, 2, 3, 4), 0) << "no callback";
    EXPECT_TRUE(guardian.changedKeys().empty()) << "the first message has propagated";
    pageCalls.clear();
    sheet.host().setPageCallback(&recordPage);
    ASSERT_TRUE(guardian.settingsAccessor().setInt(kPaperSizeId, paper));
    // The values differ in each byte, so swapped or shortened parameters would show. The -3 is the
    // callback's own answer passed back.
    EXPECT_EQ(guardian.forwardPageMessage(0x21, 0x110, 0x7788, 0x11223344), -3);
    ASSERT_EQ(pageCalls.size(), 1u);
    EXPECT_EQ(pageCalls[0].window, 0x21);
    EXPECT_EQ(pageCalls[0].message, 0x110);
    EXPECT_EQ(pageCalls[0].wParam, 0x7788);
    EXPECT_EQ(pageCalls[0].lParam, 0x11223344u);
    EXPECT_EQ(pageCalls[0].block, sheet.hostBlock().bytes()) << "the block, named for the call";
    EXPECT_EQ(guardian.changedKeys().size(), 1u) << "only the first message propagates";
}

TEST_F(GuardianHostTest, QueriesOfTheTrees) {
    // The first entry, 1200 by 600, is not square and does not count. Of the two square ones, 600
    // and 300, the lower wins, although it stands last.
    put(sheet.deviceData(),
        node(kResolutionListId,
             {node(0, {value(kXResolutionId, 1200), value(kYResolutionId, 600)}),
              node(0, {value(kXResolutionId, 600), value(kYResolutionId, 600)}),
              node(0, {value(kXResolutionId, 300), value(kYResolutionId, 300)})}));
    put(sheet.deviceData(),
        node(kDocumentResolutionListId,
             {node(0, {value(kXResolutionId, 200), value(kYResolutionId, 100)})}));
    put(sheet.deviceData(), text(kHelpFileId, "QXHELP.HLP"));
    put(*sheet.driver().printerConfiguration(),
        node(kFeederConfigurationId, {value(kAgentUpdateStatusId, 2)}));
    GGuardian& guardian = sheet.guardian();
    EXPECT_EQ(guardian.lowestSquareResolution(), 300);
    // Selector 2 switches the query to the document list, whose one entry is 200 by 100. 0x7FFF,
    // the largest 16-bit signed value, means that no square entry was found, and a missing list
    // gives the same answer.
    put(sheet.settings(), value(kResolutionListSelectorId, 2));
    EXPECT_EQ(guardian.lowestSquareResolution(), 0x7FFF) << "list 1300 has no square entry";
    delete sheet.deviceData().removeById(kDocumentResolutionListId);
    EXPECT_EQ(guardian.lowestSquareResolution(), 0x7FFF) << "no list";

    platform::setModuleFileName("C:\\WINDOWS\\SYSTEM\\PRINTDRV.DRV");
    // The help file is expected beside the module: everything after the last backslash is replaced
    // by the name from the device data. A module name without a directory leaves the bare file
    // name.
    EXPECT_EQ(guardian.helpFilePath(), "C:\\WINDOWS\\SYSTEM\\QXHELP.HLP");
    platform::setModuleFileName("PRINTDRV.DRV");
    EXPECT_EQ(guardian.helpFilePath(), "QXHELP.HLP");

    EXPECT_EQ(guardian.isPclXl(), 1) << "the sample printer's writer";
    // SetUp gave the device data a 1 under these same ids, so the 2 shows that this value is read
    // from the driver's printer configuration.
    EXPECT_EQ(guardian.printerConfigValue313(), 2);
    EXPECT_EQ(guardian.defaultPaperSize(), sheet.driver().defaultPaperSize());
    EXPECT_EQ(guardian.watermarkList(), findSetting(&sheet.settings(), kWatermarkListId));
    EXPECT_EQ(guardian.askHost(1), 0);

    EXPECT_TRUE(guardian.setPrinterValue("Sheet", 0x12345678));
    EXPECT_EQ(guardian.printerValue("Sheet", 1), 0x12345678u);
    EXPECT_EQ(guardian.printerValue("Missing", 9), 9u);
    EXPECT_EQ(guardian.readQuicksetPrinterValue(), nullptr);

    ASSERT_TRUE(guardian.putUIStateEntry(value(0x40000077, 3)));
    EXPECT_EQ(settingValue(guardian.findUIStateEntry(0x40000077), 0x40000077), 3);
    // Taking an entry detaches it from the tree and makes the caller its owner, hence the
    // unique_ptr.
    std::unique_ptr<MPersistent> taken(guardian.takeUIStateEntry(0x40000077));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(guardian.findUIStateEntry(0x40000077), nullptr);
}

std::int16_t countPaper(std::uint32_t, std::int16_t, const std::string&, void* data) {
    ++*static_cast<int*>(data);
    return 1;
}
std::int16_t countMedia(const std::string&, void* data) {
    ++*static_cast<int*>(data);
    return 4;
}

TEST_F(GuardianHostTest, TheHostsServicesWorkOnTheSheetsSettings) {
    GGuardian& guardian = sheet.guardian();
    int count = 0;
    EXPECT_EQ(guardian.walkPaperSizes(&countPaper, &count, 1), 1);
    EXPECT_EQ(guardian.walkHostEntries(&countMedia, &count, 2), 4);
    EXPECT_EQ(guardian.hostQuery30(&countMedia, &count, 3), 4);
    // Each of the three walks calls its function once on the same counter, and the return values 1
    // and 4 are those of the callbacks.
    EXPECT_EQ(count, 3);
    ASSERT_EQ(sheet.driver().walks.size(), 3u);
    for (const RecordingHostDriver::Walk& walk : sheet.driver().walks) {
        EXPECT_EQ(walk.settings, &sheet.settings());
    }
    EXPECT_EQ(sheet.driver().walks[2].flag, 3);
    EXPECT_EQ(guardian.hostQuery28(44), 44);

    MPersistent* list = findSetting(&sheet.settings(), kCustomSizesId);
    ASSERT_NE(list, nullptr);
    auto* size = new GCustomMediaSize(0, "Karta", GCustomMediaSize::kHundredthsOfInch, 500, 500, 0);
    EXPECT_EQ(guardian.addCustomPaper(size), 1);
    EXPECT_EQ(list->entries(), 1);
    EXPECT_EQ(guardian.hostQuery31(*size), 0) << "no limits";
    auto* pool = sheet.driver().mediaPool();
    for (const auto& [id, edge] :
         {std::pair<std::int16_t, std::int16_t>{17388, 5100}, {17389, 1000}}) {
        // The two media set the upper and lower bounds in dots, 5100 and 1000, at 600 dpi. A size
        // of 500 hundredths is 5 inches, or 3000 dots, and fits. The large one is 900 hundredths
        // wide, or 5400 dots, and is over the upper bound, so its answer is 0.
        pool->insert(new GMedia("limit", {edge, edge}, {edge, edge}, {0, 0}, 0, id, 600, 600, 0, 0,
                                nullptr, nullptr));
    }
    EXPECT_EQ(guardian.hostQuery31(*size), 1) << "3000 dots at 600 dpi";
    const GCustomMediaSize large(0, "Plakat", GCustomMediaSize::kHundredthsOfInch, 900, 500, 0);
    EXPECT_EQ(guardian.hostQuery31(large), 0);
    EXPECT_EQ(guardian.removeCustomPaper(size), 1);
    EXPECT_EQ(list->entries(), 0);

    // Without the list nothing is added, and the size is not lost.
    delete sheet.settings().removeById(kCustomSizesId);
    EXPECT_EQ(guardian.addCustomPaper(new GCustomMediaSize(
                  0, "Karta", GCustomMediaSize::kHundredthsOfInch, 500, 500, 0)),
              0);
    // This size lives on the stack, so a removal that finds no list must leave its argument alone;
    // deleting it would be an error.
    GCustomMediaSize unlisted(0, "Karta", GCustomMediaSize::kHundredthsOfInch, 500, 500, 0);
    EXPECT_EQ(guardian.removeCustomPaper(&unlisted), 0);
}

} // namespace
