#include "platform/win16/gdi/DriverEntryPoints.h"

#include "command/GPeripheral.h"
#include "config/GNRAProvider.h"
#include "config/GWin16DeviceMode.h"
#include "driver/GCommProviderRegistry.h"
#include "driver/GDriverServer.h"
#include "driver/PropertySheetSeam.h"
#include "driver/SheetRequest.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/OSVersion.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/maker/AgentStandIn.h"
#include "platform/maker/DmcLibraryStandIn.h"
#include "platform/maker/MiniInstallerStandIn.h"
#include "platform/win16/CompanionModules.h"
#include "platform/win16/DeviceContexts.h"
#include "platform/win16/FileSystem.h"
#include "platform/win16/PlatformFiles.h"
#include "platform/win16/PrinterData.h"
#include "platform/win16/Profile.h"
#include "platform/win16/Registry.h"
#include "platform/win16/WindowFunctions.h"
#include "platform/win16/gdi/DevMode.h"
#include "tests/support/HexBytes.h"
#include "tests/support/StatusProviderDouble.h"
#include "tests/win16/ConfigurationFixture.h"
#include "win16/DriverModule.h"
#include "win16/GTaskMutexChain.h"
#include "win16/GWin95PrintDriver.h"
#include "win16/GWin95QueryDriver.h"
#include "win16/ManualDuplexSeam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Adds a value to the document part of the printer's base settings.
void addDocumentValue(MPersistentComposite& root, std::int32_t id, std::int16_t value) {
    // The path goes from the printer peripheral through its configuration and the base template to
    // the document settings; a missing printer ends in the same null as missing settings.
    auto* printer = dynamic_cast<GPeripheral*>(root.findById(kPrinterPeripheralId));
    MPersistent* document =
        printer != nullptr
            ? findSetting(printer->configuration()->findById(kBaseTemplateId), kDocumentSettingsId)
            : nullptr;
    // A failed ASSERT leaves only this helper, so the calling test goes on without the value.
    ASSERT_NE(document, nullptr);
    document->insert(new GValueAttribute(value, id));
}

// Mode bits of ExtDeviceMode: 2 fills the output buffer and 8 reads the input one. The tests write
// the prompt bit, 4, as a number, and 0x100A is the private block bit 0x1000 together with both of
// these.
constexpr WORD kOut = 2;
constexpr WORD kIn = 8;

class ConfigurationEntryPoints : public ConfigurationTest {
protected:
    // EXTDEVICEMODE on "Office" with the buffers given whole.
    static INT16 extDeviceMode(Bytes* out, const Bytes* in, WORD mode, const char* port = "LPT1:") {
        // A null vector becomes a null pointer with size 0. The answers seen below are 1 for done,
        // 2 for cancelled and -1 for refused or failed; mode 0 answers a size instead.
        return EXTDEVICEMODE(0, 0, out != nullptr ? out->data() : nullptr,
                             out != nullptr ? static_cast<DWORD>(out->size()) : 0, "Office", port,
                             in != nullptr ? in->data() : nullptr,
                             in != nullptr ? static_cast<DWORD>(in->size()) : 0, nullptr, mode);
    }
    // The driver's own DEVMODE.
    static Bytes current() {
        // 1100 bytes hold the whole DEVMODE, 148 public and 952 private. The call is not a mere
        // read: the first one in a test also files the query driver and runs the first-call work,
        // and several tests call this for that effect alone.
        Bytes devmode(1100, 0);
        EXPECT_EQ(extDeviceMode(&devmode, nullptr, kOut), 1);
        return devmode;
    }
    static std::uint16_t word(const Bytes& bytes, std::size_t offset) {
        return kitDecodeU16(bytes.data() + offset);
    }
    std::string printerString(const std::string& name) {
        // The default tells a value that is absent from one that is stored empty.
        return factory->getPrinterString(driver, name, "<none>");
    }
    // The query driver filed for "Office", null when none is.
    static GWin95QueryDriver* filedDriver(std::uint32_t& key) {
        GDriverServer* server = GDriverServer::instance();
        GQueryDriver* query =
            server->getQueryDriver(new GWin16DriverIdentifier("Office", "LPT1:"), key);
        // The driver is released at once, yet the pointer remains usable because the server keeps
        // the object for reuse. A later request for another device may rename that same object.
        server->releaseQueryDriver(key);
        return dynamic_cast<GWin95QueryDriver*>(query);
    }
};

TEST_F(ConfigurationEntryPoints, ModeZeroAnnouncesTheWholeOrTheSmallDevmode) {
    // Either flag alone is enough for the small answer: 68 bytes, the public part without a
    // private one.
    for (const auto& [flags, size] :
         {std::pair<DWORD, INT16>{0, 1100}, {0x100, 68}, {0x40000, 68}}) {
        platform::setAppFlagsAnswer(flags);
        EXPECT_EQ(extDeviceMode(nullptr, nullptr, 0), size) << flags;
    }
}

TEST_F(ConfigurationEntryPoints, CopyCarriesTheInputsFieldsIntoTheOutput) {
    Bytes in = current();
    ASSERT_EQ(word(in, gdi::devmode::kDmSize), 148);
    ASSERT_EQ(word(in, gdi::devmode::kDmDriverExtra), 952);
    kitEncodeU16(in.data() + gdi::devmode::kDmOrientation, 2);
    // The orientation counts as given only with its bit in the fields mask, so the value and the
    // bit are set together.
    kitEncodeU32(in.data() + gdi::devmode::kDmFields,
                 kitDecodeU32(in.data() + gdi::devmode::kDmFields) |
                     gdi::devmode::kOrientationField);
    // The 0xEE filler makes bytes the call did not write stand out; a zeroed buffer could hide
    // them.
    Bytes out(1100, 0xEE);
    EXPECT_EQ(extDeviceMode(&out, &in, kIn | kOut), 1);
    EXPECT_EQ(word(out, gdi::devmode::kDmOrientation), 2);
    // This call passes no input, so the landscape value 2 can come only from the settings the
    // driver holds.
    EXPECT_EQ(word(current(), gdi::devmode::kDmOrientation), 2) << "the held settings changed";
}

TEST_F(ConfigurationEntryPoints, PrivateBlockModeTagsThePrivatePartAndFedBackKeepsTheHeldSettings) {
    Bytes out(1100, 0xEE);
    ASSERT_EQ(extDeviceMode(&out, nullptr, 0x100A), 1);
    EXPECT_EQ(word(out, gdi::devmode::kDmSize), 148);
    EXPECT_EQ(word(out, gdi::devmode::kDmDriverExtra), 952);
    // The block is 150 bytes, from 148 up to 298: four tag bytes, then its length 150 as 0x0096
    // with the low byte first, then zeros. The private size stays 952, the larger of the two, so
    // the DEVMODE keeps its full length.
    Bytes block(out.begin() + 148, out.begin() + 298);
    Bytes expected = hexBytes("58515851 9600");
    expected.resize(150, 0);
    EXPECT_EQ(block, expected);

    // Fed back, the tagged private part is not this driver's: only the public fields apply.
    const Bytes held = current();
    kitEncodeU16(out.data() + gdi::devmode::kDmOrientation, 2);
    // The mask names the orientation alone, so no other public field of the fed-back buffer is
    // taken over.
    kitEncodeU32(out.data() + gdi::devmode::kDmFields, gdi::devmode::kOrientationField);
    Bytes again(1100, 0);
    EXPECT_EQ(extDeviceMode(&again, &out, kIn | kOut), 1);
    EXPECT_EQ(word(again, gdi::devmode::kDmOrientation), 2);
    // These 32 bytes start four bytes into the private part. In the fed-back buffer the same place
    // holds the block's length and zeros, so equality with the held copy shows that the tagged
    // part was not imported.
    EXPECT_TRUE(std::equal(held.begin() + 152, held.begin() + 184, again.begin() + 152))
        << "the model name of the held private part";
}

TEST_F(ConfigurationEntryPoints, RefusedBuffersLeaveTheOutputUntouched) {
    const Bytes whole = current();
    struct Case {
        const char* what;
        Bytes in;
        std::size_t outSize;
        WORD mode;
    };
    // Each buffer falls short in its own way: the input ends inside the public part, 1000 bytes
    // are fewer than the 1100 announced, and a block after 68 public bytes would need 68 + 150 =
    // 218.
    const std::vector<Case> cases = {
        {"a 40-byte input", Bytes(whole.begin(), whole.begin() + 40), 1100, kIn | kOut},
        {"an output of 1000 bytes", {}, 1000, kOut},
        {"the block past a 68-byte output", {}, 68, 0x100A},
    };
    for (const Case& c : cases) {
        // With the small DEVMODE announced, 68 bytes are enough for the public part, so the
        // refusal comes from the block. The public part may be written by then, which is why this
        // case does not compare the output.
        if (c.outSize == 68) {
            platform::setAppFlagsAnswer(0x100);
        }
        Bytes out(c.outSize, 0xEE);
        EXPECT_EQ(extDeviceMode(&out, c.in.empty() ? nullptr : &c.in, c.mode), -1) << c.what;
        if (c.outSize != 68) {
            EXPECT_EQ(out, Bytes(c.outSize, 0xEE)) << c.what;
        }
    }
}

} // namespace

namespace {

TEST_F(ConfigurationEntryPoints, TheFirstCallStampsThePrinterAndRecordsTheAttempt) {
    // The attempt must still be pending for the printer, or the call below would not be its first
    // and the checks would prove nothing.
    ASSERT_TRUE(GTaskMutexChain::configAttemptPending("Office"));
    // The call fails for want of a buffer, but the stamp and the attempt are recorded all the
    // same: that work does not depend on the result.
    EXPECT_EQ(extDeviceMode(nullptr, nullptr, kOut), -1) << "no output buffer given";
    EXPECT_EQ(printerString("LastUpdated"), "12/ 27/ 2026");
    EXPECT_EQ(printerString("LastUpdateType"), "Default");
    EXPECT_EQ(factory->getPrinterNumber(driver, "ConfigAttempt", 0), 1u);
    EXPECT_FALSE(GTaskMutexChain::instance().configAttemptFlag());

    // The clock and the type are both moved on, so a second stamping would show as a new date or
    // as the type falling back to Default.
    factory->setFixedClock(2027, 1, 2, 10, 0, 0, 6);
    factory->setPrinterString(driver, "LastUpdateType", "User");
    current();
    EXPECT_EQ(printerString("LastUpdated"), "12/ 27/ 2026") << "later calls keep the stamp";
    EXPECT_EQ(printerString("LastUpdateType"), "User");
}

TEST_F(ConfigurationEntryPoints, AThaiSystemSwitchesTrueTypeAsBitmapsOnOnce) {
    // The printer's document settings carry TrueType as outlines.
    addDocumentValue(*root, kTrueTypeAsBitmapId, 0);
    installDataFile("Test Model", sample::kDataFileName);
    // Only the start of the log line is compared, since its last value is not fixed. 65535
    // addresses all top-level windows and 27 is WM_DEVMODECHANGE.
    const auto announced = [] {
        return std::count_if(
            platform::windowLog().begin(), platform::windowLog().end(),
            [](const std::string& line) { return line.rfind("SendMessage 65535 27 ", 0) == 0; });
    };
    // The system is recognised by the country code in the profile, 66 for Thailand.
    platform::WriteProfileString("Intl", "iCountry", "66");
    current();
    EXPECT_EQ(factory->getPrinterNumber(driver, "Thai9xTTasBM", 0), 1u);
    EXPECT_EQ(announced(), 1);
    std::uint32_t key = 0;
    GWin95QueryDriver* query = filedDriver(key);
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(settingValue(query->deviceMode()->settings(), kTrueTypeAsBitmapId), 1);

    current();
    EXPECT_EQ(announced(), 1) << "later calls change nothing";
}

TEST_F(ConfigurationEntryPoints, ThePromptShowsTheSheetAndStoresWhatTheUserConfirmed) {
    Bytes seen;
    propertySheetScript().onRequest = [&seen](SheetRequest& request) {
        // The bytes are copied during the callback because the request no longer exists when the
        // call returns.
        seen.assign(request.bytes().begin(), request.bytes().end());
        ASSERT_NE(request.settings(), nullptr);
        EXPECT_EQ(settingValue(request.settings(), kAgentUpdateStatusId), 0)
            << "no status provider registered";
        // The setting and the stored value have opposite senses: show 0 is stored below as
        // DontShowJobName 1. The default 7 there would reveal a value that was not stored.
        request.settings()->insert(new GValueAttribute(0, kShowJobNameId));
    };
    Bytes out(1100, 0xEE);
    EXPECT_EQ(EXTDEVICEMODE(0x1234, 0, out.data(), 1100, "Office", "LPT1:", nullptr, 0, nullptr,
                            4 | kOut),
              1);
    EXPECT_EQ(propertySheetLog(),
              (std::vector<std::string>{"make", "show 0 3", "release pages", "delete"}));
    // 50 bytes are 0x32, hence 3200 with the low byte first. The 28 bytes from offset 22 are five
    // 32-bit values, the parent window 0x1234 as 3412, the 16-bit result and a last 32-bit zero;
    // the references before them differ from run to run and are not compared.
    ASSERT_EQ(seen.size(), 50u);
    // Size 50, then the references and the instance; the kind 3; the caller's part zero; the
    // parent window; the result still 2 while the sheet runs; 0.
    EXPECT_EQ(Bytes(seen.begin(), seen.begin() + 2), hexBytes("3200"));
    EXPECT_EQ(Bytes(seen.begin() + 22, seen.end()),
              hexBytes("03000000 00000000 00000000 00000000 00000000 3412 0200 00000000"));
    EXPECT_EQ(factory->getPrinterNumber(driver, "DontShowJobName", 7), 1u);
    EXPECT_EQ(word(out, gdi::devmode::kDmSize), 148);

    // The script's answers set the outcome: 2 cancels, where the output is still filled, and 0
    // fails, where the call answers -1 and the buffer keeps its filler.
    propertySheetScript().showAnswer = 2;
    EXPECT_EQ(extDeviceMode(nullptr, nullptr, 4), 2) << "cancelled";
    // The output buffer still gets the device mode, and the call still says cancelled.
    Bytes afterCancel(1100, 0xEE);
    EXPECT_EQ(extDeviceMode(&afterCancel, nullptr, 4 | kOut), 2);
    EXPECT_EQ(word(afterCancel, gdi::devmode::kDmSize), 148);
    propertySheetScript().showAnswer = 0;
    Bytes untouched(1100, 0xEE);
    EXPECT_EQ(extDeviceMode(&untouched, nullptr, 4 | kOut), -1);
    EXPECT_EQ(untouched, Bytes(1100, 0xEE)) << "a failed sheet ends the call";
}

// A seam whose sheet turns the page to landscape and confirms, and whose extension modules
// answer 1.
class LandscapeSheet : public PropertySheetSeam {
public:
    struct Launcher : PropertySheetLauncher {
        std::int16_t addPages(SheetRequest&) override { return -1; }
        std::int16_t show(SheetRequest& request, std::int16_t) override {
            // The settings hold the orientation as an angle, so 90 here becomes the value 2 in the
            // DEVMODE read below.
            setAttributeValue(findSetting(request.settings(), kOrientationId), 90);
            // The request's result stands at 2 until the sheet changes it, so the confirmation has
            // to be written into the request as well as answered.
            request.setResult(SheetRequest::kConfirmed);
            return 1;
        }
        void releasePages() override {}
    };
    std::unique_ptr<PropertySheetLauncher> makeLauncher() const override {
        return std::make_unique<Launcher>();
    }
    std::int16_t configToSettings(const std::uint8_t*, std::size_t) const override { return 1; }
};

TEST_F(ConfigurationEntryPoints, TheCallsUseTheInstalledSheetSeam) {
    // Only a pointer to this local object is installed, so it has to be taken out again before the
    // test ends.
    const LandscapeSheet seam;
    EXPECT_FALSE(PropertySheetSeam::installed().showsSheet()) << "the recorder shows none";
    PropertySheetSeam::install(&seam);
    Bytes out(1100, 0);
    EXPECT_EQ(extDeviceMode(&out, nullptr, 4 | kOut), 1);
    StatusProvider provider;
    ASSERT_EQ(GCommProviderRegistry::instance().registerProvider(&provider, "Status"), 0);
    std::uint32_t key = 0;
    GWin95QueryDriver* query = filedDriver(key);
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->updateConfigurationFromPrinter(0), 1);
    GCommProviderRegistry::instance().unregisterProvider("Status");
    // After this the calls no longer reach the local seam, so the landscape value that current()
    // reads below comes from the held settings.
    PropertySheetSeam::install(nullptr);
    EXPECT_EQ(word(out, gdi::devmode::kDmOrientation), 2) << "the sheet's settings are kept";
    EXPECT_TRUE(propertySheetLog().empty()) << "the recorder saw nothing";
    EXPECT_EQ(word(current(), gdi::devmode::kDmOrientation), 2);
}

TEST_F(ConfigurationEntryPoints, AdvancedSetupTakesThePortFromTheDevicesEntry) {
    // The entry lists the driver's file name first and the ports after it, separated by commas.
    platform::WriteProfileString("devices", "Office", "PRINTDRV,LPT1:,LPT2:");
    std::string port;
    propertySheetScript().onRequest = [&port](SheetRequest& request) {
        port = request.driver()->portName();
        EXPECT_EQ(request.callerWord(), 2u);
    };
    Bytes in = current();
    Bytes out(1100, 0);
    // Even a size query records its port as the last one given. With two ports listed, that makes
    // the dialog below choose LPT2: over the first in the list.
    EXPECT_EQ(extDeviceMode(nullptr, nullptr, 0, "LPT2:"), 1100);
    EXPECT_EQ(ADVANCEDSETUPDIALOG(0, 0, in.data(), 1100, out.data(), 1100), 1);
    EXPECT_EQ(port, "LPT2:");
    EXPECT_EQ(word(out, gdi::devmode::kDmSize), 148);

    // With no port remembered, the first one listed is taken.
    driverModule().lastPort.clear();
    EXPECT_EQ(ADVANCEDSETUPDIALOG(0, 0, in.data(), 1100, out.data(), 1100), 1);
    EXPECT_EQ(port, "LPT1:");

    // One port, or an entry without one: the port itself, else the last port given.
    struct Case {
        const char* entry;
        const char* expected;
    };
    // FILE: is in none of these entries. A single listed port wins over it, and it serves only
    // when the entry names no port.
    driverModule().lastPort = "FILE:";
    for (const Case& c :
         {Case{"PRINTDRV,COM1:", "COM1:"}, Case{"PRINTDRV", "FILE:"}, Case{"", "FILE:"}}) {
        platform::WriteProfileString("devices", "Office", c.entry);
        EXPECT_EQ(ADVANCEDSETUPDIALOG(0, 0, in.data(), 1100, out.data(), 1100), 1) << c.entry;
        EXPECT_EQ(port, c.expected) << c.entry;
    }

    // 0x2FF is one below 0x300, the specification version of Windows 3.0, and such a DEVMODE is
    // refused.
    kitEncodeU16(in.data() + gdi::devmode::kDmSpecVersion, 0x2FF);
    EXPECT_EQ(ADVANCEDSETUPDIALOG(0, 0, in.data(), 1100, out.data(), 1100), -1);
}

// The pages the sheet handed to the add-page callback, with their data.
std::vector<std::pair<DWORD, DWORD>>& pagesAdded() {
    // The list is shared because the callback is a plain function pointer and can capture nothing;
    // a test using it has to clear it first.
    static std::vector<std::pair<DWORD, DWORD>> pages;
    return pages;
}

BOOL addPage(DWORD page, DWORD data) {
    pagesAdded().emplace_back(page, data);
    // A nonzero answer tells the sheet that the page was taken.
    return 1;
}

TEST_F(ConfigurationEntryPoints, ThePropertySheetKeepsTheDriverFiledUntilItIsReleased) {
    pagesAdded().clear();
    FARREF request = 0;
    GDriver* held = nullptr;
    propertySheetScript().onRequest = [&](SheetRequest& made) {
        // The reference and the driver are noted for use after the call: unlike the prompt's
        // request, this one lives on until its release callback runs.
        request = made.reference();
        held = made.driver();
    };
    EXPECT_EQ(EXTDEVICEMODEPROPSHEET(0, 0, "Office", "LPT1:", 0, &addPage, 42), 1);
    // The 42 given to the entry point reaches the callback unchanged, next to the page.
    EXPECT_EQ(pagesAdded(), (std::vector<std::pair<DWORD, DWORD>>{{1, 42}}));
    std::uint32_t key = 0;
    ASSERT_NE(held, nullptr);
    // keyOfQueryDriver answers 1 while somebody holds the driver and 0 once it is released, even
    // though the server may keep the object for reuse.
    EXPECT_EQ(server->keyOfQueryDriver(key, held), 1) << "the sheet holds the driver";

    SheetRequest* sheet = SheetRequest::fromReference(request);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->kindBits(), 7u);
    ASSERT_NE(sheet->releaseCallback(), nullptr);
    // The callback does all the clearing up: it releases the pages, gives the driver back and
    // destroys the request, so the reference cannot be resolved afterwards.
    EXPECT_EQ(sheet->releaseCallback()(request), 0);
    EXPECT_EQ(server->keyOfQueryDriver(key, held), 0);
    EXPECT_EQ(SheetRequest::fromReference(request), nullptr) << "the request is gone";
    EXPECT_EQ(propertySheetLog(),
              (std::vector<std::string>{"make", "add 7", "release pages", "delete"}));

    // When no pages are added nobody would run the release callback later, so the call itself has
    // to let go of the driver before it answers -1.
    propertySheetScript().addPagesAnswer = 0;
    EXPECT_EQ(EXTDEVICEMODEPROPSHEET(0, 0, "Office", "LPT1:", 0, &addPage, 42), -1);
    EXPECT_EQ(server->keyOfQueryDriver(key, held), 0) << "a sheet not built keeps nothing";
}

TEST_F(ConfigurationEntryPoints, ExtensionPagesRunOverALentDeviceModeThatComesBack) {
    // The result is not needed; the call makes the server file the driver that filedDriver then
    // finds.
    current();
    std::uint32_t key = 0;
    GWin95QueryDriver* query = filedDriver(key);
    ASSERT_NE(query, nullptr);
    GWin16DeviceMode* own = query->deviceMode();
    ASSERT_NE(own, nullptr);
    // The lent device mode is a landscape one.
    Bytes landscape = current();
    kitEncodeU16(landscape.data() + gdi::devmode::kDmOrientation, 2);
    auto lent = std::make_unique<GWin16DeviceMode>(*query);
    ASSERT_EQ(lent->importDevmode(landscape.data(), 1100), 1);
    GWin16DeviceMode* lentMode = lent.get();
    const auto orientation = settingValue(lentMode->settings(), kOrientationId);
    // If both modes had the same orientation, the check inside the sheet could not tell whose
    // settings are being edited.
    ASSERT_NE(orientation, settingValue(own->settings(), kOrientationId));

    // No parent window is passed to runExtensionPages; the sheet takes the window that has the
    // focus.
    platform::setFocusWindow(0x4321);
    BOOL pageAnswer = 0;
    propertySheetScript().onRequest = [&](SheetRequest& request) {
        EXPECT_EQ(query->deviceMode(), lentMode);
        EXPECT_EQ(settingValue(request.settings(), kOrientationId), orientation)
            << "the sheet edits the lent device mode's settings";
        EXPECT_EQ(request.parentWindow(), 0x4321);
        ASSERT_NE(request.addPageCallback(), nullptr);
        pageAnswer = request.addPageCallback()(9, 0);
    };
    // The argument is exchanged with the driver's own device mode for the length of the sheet and
    // exchanged back before the return, so both pointers must be the original ones afterwards.
    EXPECT_EQ(query->runExtensionPages(lent), 1);
    EXPECT_EQ(pageAnswer, 1) << "every page is taken";
    EXPECT_EQ(propertySheetLog(),
              (std::vector<std::string>{"make", "show 30874 7", "release pages", "delete"}));
    EXPECT_EQ(query->deviceMode(), own);
    EXPECT_EQ(lent.get(), lentMode) << "the caller has its device mode back";

    // The log and the script start afresh. A launcher that cannot be made still gives the answer
    // 1, and the exchange must be undone on that path too.
    resetPropertySheets();
    propertySheetScript().launcherFails = true;
    EXPECT_EQ(query->runExtensionPages(lent), 1);
    EXPECT_TRUE(propertySheetLog().empty());
    EXPECT_EQ(query->deviceMode(), own);
    EXPECT_EQ(lent.get(), lentMode);
}

// The manual-duplex instructions at a job's end are that one-page sheet, run by the query driver
// of the job's printer over a copy of the job's device mode.
TEST_F(ConfigurationEntryPoints, TheManualDuplexInstructionsAreTheOnePageSheet) {
    current();
    std::uint32_t key = 0;
    GWin95PrintDriver job("Office", filedDriver(key)->modelName(), "LPT1:");
    // The settings come first, as the device mode is built over them; a null DEVMODE of size 0
    // leaves the job with the defaults.
    ASSERT_TRUE(GDriverServer::loadDriverSettings(job));
    ASSERT_EQ(job.loadDeviceMode(nullptr, 0, {}), 1);
    // The list of printers shown is shared between tests, so it is emptied before the call and
    // again at the end.
    resetManualDuplexInstructions();
    showManualDuplexInstructions(job);
    EXPECT_EQ(propertySheetLog(),
              (std::vector<std::string>{"make", "show 30874 7", "release pages", "delete"}));
    EXPECT_EQ(manualDuplexInstructionsShown(), std::vector<std::string>{"Office"});
    resetManualDuplexInstructions();
}

TEST_F(ConfigurationEntryPoints, InstallWakesOnlyThePrintersOfTheModelThatAreNotStale) {
    auto* printer = dynamic_cast<GPeripheral*>(root->findById(kPrinterPeripheralId));
    ASSERT_NE(printer, nullptr);
    printer->configuration()->insert(new GValueAttribute(1, kFirstQueryFlagId));
    installDataFile("Test Model", sample::kDataFileName);
    // The flags are cached outside the driver objects; without this, values read earlier could
    // hide the flag inserted above.
    GQueryDriver::forgetCachedConfigurationFlags();
    // The file name without its extension is the driver name in the CreateDC lines below.
    setDriverKeyString("Test Model", "Driver", "PRINTDRV.DRV");
    ASSERT_TRUE(platform::installPrinter("Near", "Test Model", "LPT2:"));
    ASSERT_TRUE(platform::installPrinter("Resting", "Test Model", "LPT3:"));
    ASSERT_TRUE(platform::installPrinter("Far", "Other Model", "LPT4:"));
    const std::string stale = "TRUE";
    platform::DrvSetPrinterData("Resting", "Stale", platform::REG_SZ,
                                reinterpret_cast<const BYTE*>(stale.c_str()),
                                static_cast<DWORD>(stale.size() + 1));

    // Four printers exist by now. Resting is passed over as stale and Far for its other model,
    // which leaves Office and Near.
    EXPECT_EQ(DEVINSTALL(0, "Test Model", "LPT1:", nullptr), 1);
    std::vector<std::string> created;
    for (const std::string& line : platform::deviceContextLog()) {
        if (line.rfind("CreateDC", 0) == 0) {
            created.push_back(line);
        }
    }
    // The order in which printers are woken is not part of the rule, so the lines are sorted
    // before the comparison; Near comes before Office.
    std::sort(created.begin(), created.end());
    EXPECT_EQ(created, (std::vector<std::string>{"CreateDC PRINTDRV Near LPT2:",
                                                 "CreateDC PRINTDRV Office LPT1:"}));
}

} // namespace

namespace {

TEST_F(ConfigurationEntryPoints, InstallOnWindows3MovesTheSettingsFileWithThePort) {
    // The version decides the behaviour: on Windows 3 the settings are kept in a file named in the
    // profile.
    factory->setOSVersion(OSVersion{OSVersion::kWindows3, 0x0003000A, 0});
    const auto exists = [](const std::string& name) {
        const auto host = platform::hostPath(name);
        // A name that maps to no host path counts as a file that does not exist.
        return host && platform::fileExists(host->string());
    };
    const auto profile = [](const char* section, const char* key) {
        char buffer[261] = {};
        platform::GetProfileString(section, key, "<none>", buffer, sizeof buffer);
        return std::string(buffer);
    };
    // The device is known by its model name there. A first install makes the settings file and
    // names it in the port's section.
    EXPECT_EQ(DEVINSTALL(0, "Test Model", nullptr, "LPT1:"), 1);
    const std::string file = profile("Test Model,LPT1", "SettingsFile");
    ASSERT_NE(file, "<none>");
    EXPECT_TRUE(exists(file));

    // A port change names the same file under the new port, with the data file, and drops
    // the old section.
    EXPECT_EQ(DEVINSTALL(0, "Test Model", "LPT1:", "LPT2:"), 1);
    EXPECT_EQ(profile("Test Model,LPT2", "SettingsFile"), file);
    EXPECT_EQ(profile("Test Model,LPT2", "DataFile"),
              std::string("C:\\WINDOWS\\SYSTEM\\") + sample::kDataFileName);
    EXPECT_EQ(profile("Test Model,LPT1", "SettingsFile"), "<none>");
    EXPECT_TRUE(exists(file));

    // A removal deletes the file and the section.
    EXPECT_EQ(DEVINSTALL(0, "Test Model", "LPT2:", nullptr), 1);
    EXPECT_EQ(profile("Test Model,LPT2", "SettingsFile"), "<none>");
    EXPECT_EQ(profile("Test Model,LPT2", "DataFile"), "<none>");
    EXPECT_FALSE(exists(file));
}

TEST_F(ConfigurationEntryPoints, TheConfigurationLibraryRunsUntilThePrinterIsMarkedStale) {
    // The flag asks for the configuration run at the first query, and it must be in the tree
    // before the data file is installed.
    addDocumentValue(*root, kFirstQueryFlagId, 1);
    installDataFile("Test Model", sample::kDataFileName);
    current();
    // Without the library the run fails, and marks the printer all the same.
    EXPECT_EQ(printerString("DMCLastUpdate"), "ERROR");
    // The mark is read by its full registry path, which checks where it is stored and not only
    // that the factory can find it.
    EXPECT_EQ(factory->readMachineString(
                  "System\\CurrentControlSet\\Control\\Print\\Printers\\Office\\PrinterDriverData",
                  "Stale", "FALSE"),
              "TRUE");
    // With the value deleted, a second run would write it again and so give itself away; its
    // continued absence shows that none took place.
    factory->deletePrinterValue(driver, "DMCLastUpdate");
    current();
    EXPECT_EQ(printerString("DMCLastUpdate"), "<none>") << "a stale printer is not run again";
}

TEST_F(ConfigurationEntryPoints, ASynchronisationStoresAndPostsTheNewDefault) {
    addDocumentValue(*root, kFirstQueryFlagId, 1);
    installDataFile("Test Model", sample::kDataFileName);
    platform::setModuleFileName("C:\\WINDOWS\\SYSTEM\\PRINTDRV.DRV");
    maker::resetDmcStandIns();
    // The library is registered in the directory of the module file name set above, beside the
    // driver itself.
    maker::registerDmcLibrary("C:\\WINDOWS\\SYSTEM");
    Bytes out(1100, 0);
    // One call does it all: it runs the library, stores the new default, marks the printer stale
    // and still fills the caller's buffer.
    EXPECT_EQ(extDeviceMode(&out, nullptr, kOut), 1);
    const auto posted = std::count(platform::windowLog().begin(), platform::windowLog().end(),
                                   "PostMessage 65535 27 0 Office");
    EXPECT_EQ(posted, 1) << "the device-mode change goes to every window";
    EXPECT_EQ(factory->getPrinterNumber(driver, "ConfigAttempt", 0), 1u);
    EXPECT_EQ(factory->getPrinterString(driver, "Stale", "FALSE"), "TRUE");
    maker::resetDmcStandIns();
}

TEST_F(ConfigurationEntryPoints, ThePrivateBlockGoesOnlyWhereItFits) {
    GWin95QueryDriver query("Office", "Test Model", "LPT1:");
    struct Case {
        std::uint16_t dmSize;
        std::size_t bufferSize;
        std::int16_t answer;
        std::uint16_t driverExtra;
    };
    // The 150-byte block must end within both the buffer and 1100 bytes: 68 + 150 = 218 and 950 +
    // 150 = 1100 just fit, while 951 gives 1101 and 148 + 150 = 298 exceeds 297. A public size of
    // 20 is refused though there is room. The private size is the larger of 150 and 1100 less the
    // public size, so 68 gives 1032 even in a buffer of 218.
    for (const Case& c : {Case{148, 1100, 1, 952}, Case{68, 218, 1, 1032}, Case{950, 1100, 1, 150},
                          Case{951, 1100, -1, 0}, Case{1000, 1100, -1, 0}, Case{148, 297, -1, 0},
                          Case{20, 1100, -1, 0}}) {
        Bytes out(c.bufferSize, 0xEE);
        kitEncodeU16(out.data() + gdi::devmode::kDmSize, c.dmSize);
        // The copy is taken after the size is written, so that a refused call is compared with
        // exactly what it was given.
        Bytes before = out;
        EXPECT_EQ(
            query.writePrivateBlock(out.data(), static_cast<DWORD>(out.size()), nullptr, 0, 0x100A),
            c.answer)
            << c.dmSize << " " << c.bufferSize;
        if (c.answer != 1) {
            EXPECT_EQ(out, before) << c.dmSize << " " << c.bufferSize;
            continue;
        }
        EXPECT_EQ(word(out, gdi::devmode::kDmDriverExtra), c.driverExtra);
        EXPECT_EQ(Bytes(out.begin() + c.dmSize, out.begin() + c.dmSize + 8),
                  hexBytes("58515851 9600 0000"));
        // The last byte of the block has to be zero and no longer the filler, which shows that the
        // zeros reach to its end.
        EXPECT_EQ(out.at(c.dmSize + 150 - 1), 0);
    }
    // The plain query driver has no private block: it answers 0, neither done nor refused.
    GWin16QueryDriver plain("Office", "Test Model", "LPT1:");
    Bytes out(1100, 0);
    kitEncodeU16(out.data() + gdi::devmode::kDmSize, 148);
    EXPECT_EQ(plain.writePrivateBlock(out.data(), 1100, nullptr, 0, 0x100A), 0);
}

TEST_F(ConfigurationEntryPoints, ARequeriedDriverTakesTheNewDevicesNames) {
    std::uint32_t key = 0;
    GQueryDriver* first = server->getQueryDriver(device("Office", "Test Model"), key);
    ASSERT_NE(first, nullptr);
    // Once released, the object is free for the next request, even one for another printer and
    // port.
    server->releaseQueryDriver(key);
    GQueryDriver* again =
        server->getQueryDriver(new GWin16DriverIdentifier("Other", "Test Model", "LPT2:"), key);
    // The same object now carries the new names, so a pointer kept after its release may come to
    // describe a different printer.
    ASSERT_EQ(again, first) << "the cached object is reused";
    EXPECT_EQ(again->printerName(), "Other");
    EXPECT_EQ(again->portName(), "LPT2:");
    server->releaseQueryDriver(key);
}

} // namespace

namespace {

TEST_F(ConfigurationEntryPoints, AnUpdateFromThePrinterRunsTheExtensionModulesOverTheHostBlock) {
    StatusProvider provider;
    ASSERT_EQ(GCommProviderRegistry::instance().registerProvider(&provider, "Status"), 0);
    std::uint32_t key = 0;
    GWin95QueryDriver* query = filedDriver(key);
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->updateConfigurationFromPrinter(1), 0) << "the flag keeps the modules out";
    EXPECT_TRUE(propertySheetLog().empty());

    // The modules' own answer is not passed on: 5 from them still gives 1.
    propertySheetScript().configToSettingsAnswer = 5;
    EXPECT_EQ(query->updateConfigurationFromPrinter(0), 1);
    EXPECT_EQ(propertySheetLog(), (std::vector<std::string>{"config 56"}));
    const Bytes& block = lastConfigToSettingsBlock();
    ASSERT_EQ(block.size(), 56u);
    EXPECT_EQ(word(block, 0), 56);
    // The 26 bytes from 18 to 44 are the caller's part and stay zero. The references are 32-bit
    // values on both sides of it, the last at 52 ending the 56 bytes.
    EXPECT_EQ(Bytes(block.begin() + 18, block.begin() + 44), Bytes(26, 0));
    std::vector<std::uint32_t> references;
    for (const std::size_t offset : {2, 6, 10, 44, 48, 52}) {
        references.push_back(kitDecodeU32(block.data() + offset));
        EXPECT_NE(references.back(), 0u) << offset;
    }
    // Sorting puts equal values side by side, so finding no adjacent pair proves that the six
    // references differ.
    std::sort(references.begin(), references.end());
    EXPECT_EQ(std::adjacent_find(references.begin(), references.end()), references.end());

    // A status channel makes the edited settings say so.
    std::unique_ptr<SheetRequest> request = query->makeSheetRequest(0);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(settingValue(request->settings(), kAgentUpdateStatusId), 1);
    // The registry holds a pointer to the local provider, so the entry must go before the test
    // returns.
    GCommProviderRegistry::instance().unregisterProvider("Status");
}

} // namespace

namespace {

TEST_F(ConfigurationEntryPoints, AutomaticConfigurationStampsWhatThePrinterReported) {
    addDocumentValue(*root, kSecondQueryFlagId, 1);
    addDocumentValue(*root, kUpdateOnOpenId, 1);
    StatusProvider provider;
    ASSERT_EQ(GCommProviderRegistry::instance().registerProvider(&provider, "Status"), 0);
    maker::resetMiniInstaller();
    maker::registerMiniInstaller();
    struct Case {
        std::int16_t reported;
        const char* lastUpdate;
        const char* updateType;
    };
    // A reported status of 2 counts as success and stamps the date and Auto; 1 stamps FAILED. In
    // that second round the type goes from the Auto left behind back to Default, because the
    // deleted LastUpdated lets the first-call stamp run again.
    for (const Case& c : {Case{2, "12/ 27/ 2026", "Auto"}, Case{1, "FAILED", "Default"}}) {
        factory->deletePrinterValue(driver, "EACLastUpdate");
        factory->deletePrinterValue(driver, "LastUpdated");
        ASSERT_TRUE(factory->setPrinterNumber(driver, "QxrdbUpdateRequest", 1));
        provider.reportedStatus = c.reported;
        installDataFile("Test Model", sample::kDataFileName);
        // Destroying the server drops the filed driver, so the next call loads the settings anew
        // and counts as a first call. The fixture's pointer is replaced because the old server is
        // gone.
        GDriverServer::destroyInstance();
        server = GDriverServer::createInstance();
        current();
        EXPECT_EQ(printerString("EACLastUpdate"), c.lastUpdate) << c.reported;
        EXPECT_EQ(printerString("LastUpdateType"), c.updateType) << c.reported;
        EXPECT_EQ(maker::miniInstaller().calls.back(), "KillMiniInstaller Office 1")
            << "the object is deleted after use";
    }
    GCommProviderRegistry::instance().unregisterProvider("Status");
    maker::resetMiniInstaller();
}

} // namespace

namespace {

TEST_F(ConfigurationEntryPoints, AutomaticConfigurationStampsWhatTheAgentBroughtBack) {
    maker::resetAgent();
    addDocumentValue(*root, kSecondQueryFlagId, 1);
    addDocumentValue(*root, kUpdateOnOpenId, 1);
    // The printer objects accept the sample's model; the sample's status says "updated"
    // from an earlier run.
    auto* printer = dynamic_cast<GPeripheral*>(root->findById(kPrinterPeripheralId));
    // The printer objects are looked up under the configuration itself, not in the document
    // settings that the two flags above went into.
    MPersistent* objects = findSetting(printer->configuration(), kFeederConfigurationId);
    ASSERT_NE(objects, nullptr);
    auto* accepted = new GAttributeComposite(kAcceptedModelsId);
    accepted->insert(new GStringAttribute("QX Lumotype K4410", 0));
    objects->insert(accepted);
    objects->insert(new GStringAttribute("", kReportedModelId));
    GNRAProvider provider;
    ASSERT_EQ(GCommProviderRegistry::instance().registerProvider(&provider,
                                                                 GNRAProvider::kRegisteredName),
              0);
    maker::resetMiniInstaller();
    maker::registerMiniInstaller();
    struct Case {
        bool agentRuns;
        const char* reportedModel; // null: the agent fills in nothing
        const char* lastUpdate;
        const char* updateType;
    };
    // Success needs both a running agent and a model among the accepted ones. An agent that
    // reports nothing and an agent that is not running end in the same stamps.
    for (const Case& c :
         {Case{true, "QX Lumotype K4410", "12/ 27/ 2026", "Auto"},
          Case{true, nullptr, "FAILED", "Default"}, Case{false, nullptr, "FAILED", "Default"}}) {
        // The agent is shared between rounds: stopping it and emptying its table keeps the model
        // reported in the first round out of the other two.
        maker::stopAgent();
        maker::agent().table.clear();
        if (c.agentRuns) {
            maker::startAgent();
        }
        if (c.reportedModel != nullptr) {
            maker::agent().table["MODEL_NAME"] = maker::agentText(c.reportedModel);
        }
        // All three stamps are removed, so that what is read after the call was written in this
        // round.
        factory->deletePrinterValue(driver, "EACLastUpdate");
        factory->deletePrinterValue(driver, "LastUpdated");
        factory->deletePrinterValue(driver, "LastUpdateType");
        ASSERT_TRUE(factory->setPrinterNumber(driver, "QxrdbUpdateRequest", 1));
        installDataFile("Test Model", sample::kDataFileName);
        GDriverServer::destroyInstance();
        server = GDriverServer::createInstance();
        current();
        const std::string label = std::to_string(c.agentRuns) + " " +
                                  (c.reportedModel != nullptr ? c.reportedModel : "-");
        EXPECT_EQ(printerString("EACLastUpdate"), c.lastUpdate) << label;
        EXPECT_EQ(printerString("LastUpdateType"), c.updateType) << label;
        // The request is cleared whether the update succeeded or failed, so a failure is not tried
        // again at each call; the default 7 would show a value that had gone missing.
        EXPECT_EQ(factory->getPrinterNumber(driver, "QxrdbUpdateRequest", 7), 0u) << label;
    }
    GCommProviderRegistry::instance().unregisterProvider(GNRAProvider::kRegisteredName);
    maker::resetMiniInstaller();
    maker::resetAgent();
}

} // namespace
