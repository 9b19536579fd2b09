/*
 * Exercises the print driver apart from its text drawing: locale and font-name tables, the guard
 * on commands sent while another is being handled, application fonts, and paths and locations read
 * from the system. A test first prepares the platform layer with a profile entry, a registry key
 * or a hook, and then asks the driver. The font tests share one route: realizeAppFont selects a
 * logical font on the application's context, the selection hook runs, and a captureFont call made
 * inside it supplies the value and bytes handed back. The final tests build the driver through the
 * factory and the driver server.
 */
#include "tests/win16/PrintDriverFixture.h"

#include "command/GDocumentEnd.h"
#include "command/GPassThroughCommand.h"
#include "driver/GDriverServer.h"
#include "platform/kit/KitClassRegistry.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/ApplicationDC.h"
#include "platform/win16/FileSystem.h"
#include "platform/win16/Profile.h"
#include "platform/win16/Registry.h"
#include "tests/support/SampleModelData.h"
#include "win16/ClassStartupTable.h"
#include "win16/GWin16DriverIdentifier.h"

#include <gtest/gtest.h>

namespace {

// The match is on exact codes, not on ranges: 214 lies between the accepted 213 and 216, and 975
// just above 974, yet both are refused. Each profile write comes before the driver that is to see
// it is built, so the value is in place whenever the driver reads it.
TEST_F(Win16PrintDriverTest, MiddleEastCountriesFromTheLocale) {
    for (const int country : {20, 212, 213, 216, 218, 961, 964, 968, 971, 972, 974}) {
        EXPECT_TRUE(GWin16PrintDriver::isMiddleEastCountry(country)) << country;
    }
    for (const int country : {0, 1, 21, 90, 98, 214, 960, 969, 970, 975}) {
        EXPECT_FALSE(GWin16PrintDriver::isMiddleEastCountry(country)) << country;
    }
    platform::WriteProfileString("Intl", "iCountry", "972");
    const Driver israel;
    EXPECT_TRUE(israel.middleEastCountry());
    EXPECT_EQ(israel.countryCode(), 972);
    platform::WriteProfileString("Intl", "iCountry", "90");
    EXPECT_FALSE(Driver().middleEastCountry());
}

// Dropping the suffix depends on family and code together: Helvetica with WE fails although WE is
// accepted for Times New Roman, and Times New Roman with XX fails on the code. In the Symbol case,
// text after the suffix is cut off too. On a false answer the name stays as it was.
TEST_F(Win16PrintDriverTest, DeviceFontFamilyNamesLoseTheirCodePageSuffix) {
    struct Case {
        const char* name;
        bool answer;
        const char* result;
    };
    for (const Case& c : {
             Case{"CG Times (WE)", true, "CG Times"},
             Case{"CG Times ", false, "CG Times "},
             Case{"Arial (W1)", true, "Arial"},
             Case{"Albertus Xb (wn)", true, "Albertus Xb"},
             Case{"univers Cd (WT)", false, "univers Cd (WT)"},
             Case{"Univers cd (WR)", true, "Univers cd"},
             Case{"Times New Roman (WE)", true, "Times New Roman"},
             Case{"Times New Roman (XX)", false, "Times New Roman (XX)"},
             Case{"Symbol (AS)", true, "Symbol"},
             Case{"Symbol (AS) more", true, "Symbol"},
             Case{"Symbol (W1)", true, "Symbol"},
             Case{"Wingdings (L$)", true, "Wingdings"},
             Case{"Wingdings (WE)", true, "Wingdings"},
             Case{"Helvetica (WE)", false, "Helvetica (WE)"},
             Case{"", false, ""},
         }) {
        std::string name = c.name;
        EXPECT_EQ(GWin16PrintDriver::deviceFontFamilyName(name), c.answer) << c.name;
        EXPECT_EQ(name, c.result) << c.name;
    }
}

GCommand* passThrough() {
    // Static bytes outlive the commands made here, whether or not a command copies them.
    static const std::uint8_t bytes[] = {1};
    return new GPassThroughCommand(bytes, 1, 767, 0);
}

TEST_F(Win16PrintDriverTest, ReentrantCommandIsDeletedAndAnswersTheJobError) {
    auto driver = makeDriver();
    driver->setDocumentPending();
    ASSERT_EQ(driver->beginOutput(), 0);
    std::vector<std::uint16_t> inner;
    // Runs inside the writer's visit, before the outer processCommand has returned, so the
    // document end it sends counts as reentrant and is refused.
    const auto reenter = [&] { inner.push_back(driver->processCommand(new GDocumentEnd(0))); };
    printer.writer->onPassThrough = reenter;
    EXPECT_EQ(driver->processCommand(passThrough()), 0);
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(inner[0], 0) << "the job error, none yet";
    EXPECT_EQ(printer.writer->commands(),
              (std::vector<std::string>{"visitDocumentStart", "visitPassThroughCommand"}))
        << "the inner command never reached the chain";

    // The first failure of the job sticks: every later answer is it.
    printer.writer->answer = 7;
    EXPECT_EQ(driver->processCommand(passThrough()), 7);
    EXPECT_EQ(driver->jobState(), GPrintDriver::kFailed);
    EXPECT_EQ(driver->jobError(), 7);
    // With the writer answering 0 again, the 7 that follows can only be the job error the driver
    // kept. The hook is set anew because it fires once: had it also run during the failing
    // command, inner would end with three answers instead of two.
    printer.writer->answer = 0;
    printer.writer->onPassThrough = reenter;
    EXPECT_EQ(driver->processCommand(passThrough()), 7);
    ASSERT_EQ(inner.size(), 2u);
    EXPECT_EQ(inner[1], 7) << "a dropped command answers the job error";
}

TEST_F(Win16PrintDriverTest, CommandOfACacheFlushPassesTheGuard) {
    auto driver = makeDriver();
    driver->setDocumentPending();
    ASSERT_EQ(driver->beginOutput(), 0);
    printer.writer->onPassThrough = [&] {
        GCommand* flushed = passThrough();
        // The inner command gets through because its own address is set as the pass token first.
        // Without this call it would be dropped as in the test before, and the second
        // visitPassThroughCommand would be missing.
        driver->cacheController().setPassToken(flushed);
        driver->processCommand(flushed);
    };
    driver->processCommand(passThrough());
    EXPECT_EQ(printer.writer->commands(),
              (std::vector<std::string>{"visitDocumentStart", "visitPassThroughCommand",
                                        "visitPassThroughCommand"}));
}

TEST_F(Win16PrintDriverTest, ApplicationFontIsCapturedThroughTheApplicationContext) {
    auto driver = makeDriver();
    const platform::HDC dc = platform::createApplicationDC();
    // Starts in a mode other than MM_TEXT, so that both the switch during the selection and the
    // return afterwards can be seen.
    platform::SetMapMode(dc, 8);
    std::array<std::uint8_t, 90> physical{};
    std::vector<std::uint8_t> selected;
    platform::setFontSelectionHook([&](platform::HDC, platform::HFONT font) {
        EXPECT_TRUE(driver->isRealizingFont());
        EXPECT_EQ(platform::GetMapMode(dc), platform::MM_TEXT);
        selected = *platform::fontLogicalFont(font);
        driver->captureFont(0x4711, physical.data(), physical.size());
        return true;
    });
    driver->setApplicationDC(dc);
    GAppFontRequest request;
    request.height = -100;
    request.weight = 700;
    request.faceName = "Arial";
    request.kind = 1;
    const std::uint8_t* font = nullptr;
    EXPECT_EQ(driver->realizeAppFont(request, GPoint{1, -1}, font), 0x4711u);
    EXPECT_EQ(font, physical.data());
    EXPECT_FALSE(driver->isRealizingFont());
    EXPECT_EQ(platform::GetMapMode(dc), 8) << "the map mode is restored";
    ASSERT_EQ(selected.size(), platform::kLogFontSize);
    // Fields of the 16-bit LOGFONT are read at their byte offsets: height 0, escapement 4, weight
    // 8, face name 18. A height of -100 read as unsigned is 65536 - 100 = 0xFF9C. The direction
    // (1, -1) is -45 degrees, which becomes 315 and is stored as 3150.
    EXPECT_EQ(kitDecodeU16(selected.data()), 0xFF9Cu);
    EXPECT_EQ(kitDecodeU16(selected.data() + 4), 3150u) << "315 degrees in tenths";
    EXPECT_EQ(kitDecodeU16(selected.data() + 8), 700u);
    EXPECT_STREQ(reinterpret_cast<const char*>(selected.data() + 18), "Arial");

    // A value that was not captured comes back unchanged. The captured one is given up: the answer
    // is 0, the caller's variable is zeroed and the logical font is deleted.
    std::uint32_t other = 5;
    EXPECT_EQ(driver->releaseAppFont(other), 5u);
    std::uint32_t captured = 0x4711;
    EXPECT_EQ(driver->releaseAppFont(captured), 0u);
    EXPECT_EQ(captured, 0u);
    EXPECT_EQ(platform::liveFontCount(), 0u);
}

// Kind 1 takes the angle of the direction with y counted upwards, so (0, 5) gives 90 degrees, (0,
// -5) gives 270 and a zero direction gives 0. In the kind 3 case the factor doubles 45 degrees to
// 90. Kind 4 takes the request's own angle, 30.5 degrees as 305, and kind 0 stays level even for
// (1, 1).
TEST_F(Win16PrintDriverTest, EscapementFollowsTheKindOfTheRequest) {
    struct Case {
        std::int16_t kind;
        GPoint direction;
        float factor;
        float angle;
        std::int16_t tenths;
    };
    auto driver = makeDriver();
    const platform::HDC dc = platform::createApplicationDC();
    driver->setApplicationDC(dc);
    std::array<std::uint8_t, 82> physical{};
    std::int16_t escapement = -1;
    std::int16_t orientation = -1;
    platform::setFontSelectionHook([&](platform::HDC, platform::HFONT font) {
        const std::vector<std::uint8_t>& selected = *platform::fontLogicalFont(font);
        escapement = static_cast<std::int16_t>(kitDecodeU16(selected.data() + 4));
        orientation = static_cast<std::int16_t>(kitDecodeU16(selected.data() + 6));
        driver->captureFont(1, physical.data(), physical.size());
        return true;
    });
    for (const Case& c : {Case{1, {1, 1}, 1.0f, 0.0f, 450}, Case{1, {0, 5}, 1.0f, 0.0f, 900},
                          Case{1, {0, -5}, 1.0f, 0.0f, 2700}, Case{1, {0, 0}, 1.0f, 0.0f, 0},
                          Case{3, {1, 1}, 2.0f, 0.0f, 900}, Case{2, {1, 0}, 1.0f, 0.0f, 900},
                          Case{4, {1, 0}, 1.0f, 30.5f, 305}, Case{0, {1, 1}, 1.0f, 0.0f, 0}}) {
        GAppFontRequest request;
        request.kind = c.kind;
        request.factor = c.factor;
        request.angle = c.angle;
        const std::uint8_t* font = nullptr;
        ASSERT_EQ(driver->realizeAppFont(request, c.direction, font), 1u) << c.kind;
        EXPECT_EQ(escapement, c.tenths) << c.kind << " " << c.direction.x << "," << c.direction.y;
        EXPECT_EQ(orientation, c.tenths) << c.kind;
        std::uint32_t value = 1;
        driver->releaseAppFont(value);
    }
}

// The buffer is one byte shorter than the 82 bytes accepted in the test before. The selection
// itself succeeds, so the 0 and the null pointer come from captureFont turning the size down.
TEST_F(Win16PrintDriverTest, TooSmallPhysicalFontIsNotCaptured) {
    auto driver = makeDriver();
    const platform::HDC dc = platform::createApplicationDC();
    driver->setApplicationDC(dc);
    std::array<std::uint8_t, 81> physical{};
    platform::setFontSelectionHook([&](platform::HDC, platform::HFONT) {
        driver->captureFont(9, physical.data(), physical.size());
        return true;
    });
    const std::uint8_t* font = nullptr;
    EXPECT_EQ(driver->realizeAppFont(GAppFontRequest{}, GPoint{}, font), 0u);
    EXPECT_EQ(font, nullptr);
    EXPECT_FALSE(driver->isRealizingFont());
}

TEST_F(Win16PrintDriverTest, FailedSelectionLeavesNoCapture) {
    auto driver = makeDriver();
    const platform::HDC dc = platform::createApplicationDC();
    driver->setApplicationDC(dc);
    platform::setFontSelectionHook([](platform::HDC, platform::HFONT) { return false; });
    // Starts non-null so that the null afterwards shows the driver cleared it on failure.
    const std::uint8_t* font = reinterpret_cast<const std::uint8_t*>(1);
    EXPECT_EQ(driver->realizeAppFont(GAppFontRequest{}, GPoint{}, font), 0u);
    EXPECT_EQ(font, nullptr);
    EXPECT_EQ(platform::liveFontCount(), 0u);
}

TEST_F(Win16PrintDriverTest, HelpFileBesideTheDriverModule) {
    auto driver = makeDriver();
    platform::setModuleFileName("C:\\WINDOWS\\SYSTEM\\QXDRV.DRV");
    EXPECT_EQ(driver->helpFilePath(), "C:\\WINDOWS\\SYSTEM\\LUMOHELP.HLP");
    platform::setModuleFileName("QXDRV.DRV");
    EXPECT_EQ(driver->helpFilePath(), "LUMOHELP.HLP");
}

// An unknown printer leaves the caller's string alone, a known printer without the value empties
// it, and one with the value fills it.
TEST_F(Win16PrintDriverTest, PrinterLocationFromThePrintersKey) {
    std::string text = "unchanged";
    GWin16PrintDriver::printerLocation("Nowhere", text);
    EXPECT_EQ(text, "unchanged");
    platform::HKEY key = 0;
    ASSERT_EQ(platform::RegCreateKey(platform::HKEY_LOCAL_MACHINE,
                                     "System\\CurrentControlSet\\Control\\Print\\Printers\\Office",
                                     &key),
              0);
    GWin16PrintDriver::printerLocation("Office", text);
    EXPECT_EQ(text, "") << "no Location value";
    // sizeof counts the closing zero, so 8 bytes are stored for 7 characters, and the text read
    // back ends before that zero.
    const char location[] = "Room 12";
    platform::RegSetValueEx(key, "Location", platform::REG_SZ,
                            reinterpret_cast<const BYTE*>(location), sizeof location);
    platform::RegCloseKey(key);
    GWin16PrintDriver::printerLocation("Office", text);
    EXPECT_EQ(text, "Room 12");
}

TEST_F(Win16PrintDriverTest, Windows95FactoryMakesThePrintDriverOfADevice) {
    const GWin16DriverIdentifier device("Office", "Test Model", "LPT1:");
    // The class-qualified call skips virtual dispatch, so GWin95ServicesFactory itself builds the
    // driver and not an override in the fixture's factory.
    std::unique_ptr<GPrintDriver> made(factory->GWin95ServicesFactory::createPrintDriver(device));
    auto* driver = dynamic_cast<GWin95PrintDriver*>(made.get());
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->printerName(), "Office");
    EXPECT_EQ(driver->modelName(), "Test Model");
    EXPECT_EQ(driver->portName(), "LPT1:");
}

TEST_F(ServicesFactoryTest, TheRegistryGivesAWindowsPrintDriverItsModelData) {
    KitClassRegistry classes;
    const KitClassRegistry::Scope scope{classes};
    registerStartupClasses(classes);
    classes.add(sample::kPeripheralRow);
    // The model data has to be on disk before the server is asked for the driver, whose
    // configuration string is checked against it below.
    const std::unique_ptr<MPersistentComposite> root(sample::modelRoot());
    ASSERT_TRUE(sample::writeModelDataFile(
        home() / "c" / "WINDOWS" / "SYSTEM" / sample::kDataFileName, *root));
    factory->printDriverMaker = [this](const GDriverIdentifier& device) {
        return factory->GWin95ServicesFactory::createPrintDriver(device);
    };
    GDriverServer* server = GDriverServer::createInstance();
    ASSERT_NE(server, nullptr);
    std::uint32_t key = 0;
    // The test does not delete this driver. It gives it back through the key filled in here, and
    // does so before the server is destroyed.
    GPrintDriver* driver = server->getPrintDriver(
        new GWin16DriverIdentifier("Office", sample::kModelName, "LPT1:"), key);
    ASSERT_NE(dynamic_cast<GWin95PrintDriver*>(driver), nullptr);
    EXPECT_EQ(driver->configurationString(), sample::kConfigurationString);
    EXPECT_NE(driver->idMappings(), nullptr);
    server->releasePrintDriver(key);
    GDriverServer::destroyInstance();
}

} // namespace
