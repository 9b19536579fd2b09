/*
 * Drives the enable entry of the Win16 print driver object and checks what follows from it: the
 * graphics information, the bytes of the PDEVICE, the page metrics, the stored-job dialog, the
 * device mode and the storage fonts. The tests adjust the sample printer's templates or
 * configuration, make a driver on it, and then either inquire, which needs no device, or enable
 * the device and question the driver. Buffers filled with 0xEE show whether a refused call wrote
 * anything. Settings made through platform calls, such as the application flags, the focus window
 * or the profile, act beside the printer and are made before the call that reads them.
 */
#include "tests/win16/PrintDriverFixture.h"

#include "config/GWin16DeviceMode.h"
#include "driver/MassStorageFonts.h"
#include "driver/TimedDialogSeam.h"
#include "fonts/GDeviceFontListComposite.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "platform/kit/KitClassRegistry.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/CompanionModules.h"
#include "platform/win16/Profile.h"
#include "platform/win16/WindowFunctions.h"
#include "platform/win16/gdi/DevMode.h"
#include "platform/win16/gdi/DrawingStyles.h"
#include "platform/win16/gdi/GdiInfo.h"
#include "tests/support/HexBytes.h"
#include "tests/support/MSDFontFile.h"
#include "win16/ClassStartupTable.h"

#include <gtest/gtest.h>

namespace {

TEST_F(Win16PrintDriverTest, InquiryOnAFreshObjectReportsTheVectorCapabilities) {
    auto driver = makeDriver();
    std::int16_t answer = 0;
    const std::vector<std::uint8_t> info = inquire(*driver, &answer);
    // The answer is the size of the information block in bytes, the same 110 that the short buffer
    // test misses by one.
    EXPECT_EQ(answer, 110);
    // Letter at 600 dpi in portrait, imageable 8 x 10.5 inches.
    EXPECT_EQ(info, hexBytes("0004 0200 cb00 0a01 c012 9c18 0100 0100 ffff ffff"
                             "2001 ffff 0001 0a00 ff03 f200 ff01 1941 0500 b966"
                             "6400 6400 8d00 2003 fe00 fe00 5802 a8fd ec09 ec09"
                             "5802 a8fd 6400 6400 5802 a8fd e803 e803 5802 a8fd"
                             "a005 a005 5802 a8fd 5802 5802 0100 0401 0000 0000"
                             "0000 0000 0000 0000 0000"));
    // An inquiry only reports; it must work on an object that was not enabled and must not create
    // the device.
    EXPECT_EQ(driver->device(), nullptr);
}

TEST_F(Win16PrintDriverTest, RasterOnlyValuesFollowTheRasterMode) {
    struct Case {
        int mode;
        std::int16_t curves, lines, polygonals, clip;
    };
    // Mode 3 is the raster-only one: curves, lines and clipping are reported as 0, and polygonals
    // keep just 8, the scanline bit of GDI. With nothing else offered, GDI has to break drawings
    // down itself. Mode 1 reports the full vector abilities.
    for (const Case& c : {Case{3, 0, 0, 8, 0}, Case{1, 0x3FF, 0xF2, 0x1FF, 5}}) {
        // Each mode gets its own printer, so the raster setting of the round before is not still
        // in the configuration.
        Printer local;
        rasterMode(local, c.mode);
        auto driver = makeDriver(local);
        ASSERT_EQ(enableDevice(*driver), 1) << c.mode;
        // A successful enable marks the PDEVICE with 1 in its first word but does not begin a job,
        // so the job state is still the ended one.
        EXPECT_EQ(kitDecodeU16(pdevice.data()), 1u);
        EXPECT_EQ(driver->jobState(), GPrintDriver::kEnded);
        std::vector<std::uint8_t> info(gdi::info::kSize);
        ASSERT_EQ(driver->fillGdiInfo(info.data(), info.size()), gdi::info::kSize);
        EXPECT_EQ(word(info, gdi::info::kDpCurves), c.curves) << c.mode;
        EXPECT_EQ(word(info, gdi::info::kDpLines), c.lines) << c.mode;
        EXPECT_EQ(word(info, gdi::info::kDpPolygonals), c.polygonals) << c.mode;
        EXPECT_EQ(word(info, gdi::info::kDpClip), c.clip) << c.mode;
        EXPECT_EQ(driver->rasterOnly(0), c.mode == 3);
        EXPECT_EQ(driver->bandHandler().banding(), c.mode == 3)
            << "bands are set up for a raster job";
    }
}

TEST_F(Win16PrintDriverTest, StyleLengthAndColoursOfAOneBitJob) {
    resolution(printer, 1200, 1200);
    auto driver = makeDriver();
    std::vector<std::uint8_t> info = inquire(*driver);
    // The style length grows with the resolution, 400 for each 300 dpi: 1200 / 300 * 400 is 1600.
    EXPECT_EQ(word(info, gdi::info::kDpStyleLen), 1600);
    EXPECT_EQ(word(info, gdi::info::kDpBitsPixel), 1) << "one bit per pixel";
    EXPECT_EQ(word(info, gdi::info::kDpNumColors), 256) << "two colours are reported as 256";
    EXPECT_EQ(word(info, gdi::info::kDpLogPixelsX), 1200);
    EXPECT_EQ(word(info, gdi::info::kDpLogPixelsY), 1200);
}

TEST_F(Win16PrintDriverTest, TwoColoursWhenTheSettingsAskForThem) {
    // Without this setting a one-bit job reports 256 colours; with it the true count of two is
    // given.
    printer.documentTemplate->insert(value(0x249, 1));
    auto driver = makeDriver();
    EXPECT_EQ(word(inquire(*driver), gdi::info::kDpNumColors), 2) << "text as black";
}

TEST_F(Win16PrintDriverTest, ApplicationFlagClampsTo300WhenThePrinterHasIt) {
    // The flag lowers both axes from 600 to 300, and the style length is worked out after the
    // clamp, so it is 400 and not 800.
    platform::setAppFlagsAnswer(0x2);
    auto driver = makeDriver();
    const std::vector<std::uint8_t> info = inquire(*driver);
    EXPECT_EQ(word(info, gdi::info::kDpLogPixelsX), 300);
    EXPECT_EQ(word(info, gdi::info::kDpLogPixelsY), 300);
    EXPECT_EQ(word(info, gdi::info::kDpStyleLen), 400);
}

TEST_F(Win16PrintDriverTest, NoClampWithout300InTheResolutionList) {
    platform::setAppFlagsAnswer(0x2);
    // The list is exchanged for one that holds 600 alone. The flag is set as before, so the
    // missing 300 entry is what keeps the resolution at 600.
    delete printer.configuration->removeById(kResolutionListId);
    auto* only = new GAttributeComposite(kResolutionListId);
    only->insert(SamplePrinterConfiguration::resolutionPair(0xCF, 600, 600));
    printer.configuration->insert(only);
    auto driver = makeDriver();
    EXPECT_EQ(word(inquire(*driver), gdi::info::kDpLogPixelsX), 600);
}

TEST_F(Win16PrintDriverTest, EnableStylesAndShortBuffers) {
    auto driver = makeDriver();
    EXPECT_EQ(driver->enable(pdevice.data(), pdevice.size(), 7, nullptr, 0), 0);
    // Nine bytes are one short of the PDEVICE, so a device enable is refused.
    EXPECT_EQ(driver->enable(pdevice.data(), 9, gdi::enable::kEnableDevice, nullptr, 0), 0);
    // One byte less than the block needs. The fill pattern would show even a partial write, as the
    // size must be checked before anything is stored.
    std::vector<std::uint8_t> info(109, 0xEE);
    EXPECT_EQ(
        driver->enable(info.data(), info.size(), gdi::enable::kInquireInformation, nullptr, 0), 0);
    EXPECT_EQ(info, std::vector<std::uint8_t>(109, 0xEE)) << "a short buffer stays untouched";
    // The key is an input: the information style reads the 32-bit value at offset 2 of the
    // PDEVICE, so it has to be in place before the call.
    kitEncodeU32(pdevice.data() + 2, 0x12345678);
    EXPECT_EQ(
        driver->enable(pdevice.data(), pdevice.size(), gdi::enable::kEnableInformation, nullptr, 0),
        1);
    EXPECT_EQ(kitDecodeU16(pdevice.data()), 1u);
    EXPECT_EQ(driver->driverKey(), 0x12345678u);
}

TEST_F(Win16PrintDriverTest, ScalesFollowTheResolutionWhenAsked) {
    printer.jobTemplate->insert(value(kScaledResolutionId, 1));
    auto driver = makeDriver();
    ASSERT_EQ(enableDevice(*driver), 1);
    // The two scales differ at equal resolutions, so a mix-up of the axes would show here.
    EXPECT_EQ(driver->xScale(), 2);
    EXPECT_EQ(driver->yScale(), 4);
}

TEST_F(Win16PrintDriverTest, PageMetricsOfTheImageableAreaOrOfThePaperLessTheMargins) {
    auto driver = makeDriver();
    ASSERT_EQ(enableDevice(*driver), 1);
    std::int16_t mmX = 0, mmY = 0, pxX = 0, pxY = 0;
    // The imageable 8 by 10.5 inches at 300 dpi make 2400 by 3150 pixels. In millimetres they are
    // 203.2 and 266.7, and both are cut, not rounded, to 203 and 266.
    ASSERT_EQ(driver->pageMetrics(300, 300, mmX, mmY, pxX, pxY), 1);
    EXPECT_EQ(pxX, 2400);
    EXPECT_EQ(pxY, 3150);
    EXPECT_EQ(mmX, 203);
    EXPECT_EQ(mmY, 266);
    EXPECT_EQ(driver->pageMetrics(1200, 1200, mmX, mmY, pxX, pxY), 0) << "no media at 1200";
    // A zero or negative resolution is refused with 0, like one that has no media.
    EXPECT_EQ(driver->pageMetrics(0, 600, mmX, mmY, pxX, pxY), 0);
    EXPECT_EQ(driver->pageMetrics(-600, -600, mmX, mmY, pxX, pxY), 0);
}

TEST_F(Win16PrintDriverTest, EdgeToEdgePageIsThePaperLessTwiceTheMargins) {
    printer.jobTemplate->insert(value(kEdgeToEdgeId, 1));
    auto driver = makeDriver();
    ASSERT_EQ(enableDevice(*driver), 1);
    std::int16_t mmX = 0, mmY = 0, pxX = 0, pxY = 0;
    ASSERT_EQ(driver->pageMetrics(600, 600, mmX, mmY, pxX, pxY), 1);
    // 0.25 and 0.5 inch at the device mode's 600 dpi off each side of 5100 x 6600.
    EXPECT_EQ(pxX, 5100 - 300);
    // Half an inch at 600 dpi is 300 pixels, taken off at the top and at the bottom.
    EXPECT_EQ(pxY, 6600 - 600);
}

TEST_F(Win16PrintDriverTest, ResolutionsOfZeroOrBelowNeverDivideByZero) {
    // Such resolutions are reported as they stand. The style length divides by the fixed 300
    // first, so 0 gives 0 and -600 gives -2 * 400, which is -800.
    for (const int dpi : {0, -600}) {
        Printer local;
        resolution(local, dpi, dpi);
        auto driver = makeDriver(local);
        const std::vector<std::uint8_t> info = inquire(*driver);
        EXPECT_EQ(word(info, gdi::info::kDpStyleLen), dpi / 300 * 400) << dpi;
        EXPECT_EQ(word(info, gdi::info::kDpLogPixelsX), dpi) << dpi;
    }
}

TEST_F(Win16PrintDriverTest, NoCapabilityCompositeGivesNoGraphicsInformation) {
    delete printer.configuration->removeById(kCapabilitiesId);
    auto driver = makeDriver();
    // The start value of -1 makes sure that the 0 checked below was really answered by the call.
    std::int16_t answer = -1;
    const std::vector<std::uint8_t> info = inquire(*driver, &answer);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(info, std::vector<std::uint8_t>(110, 0xEE));
}

TEST_F(Win16PrintDriverTest, StoredJobNotificationShowsTheTimedDialog) {
    // The user name is what makes the driver show the dialog; without one the notification answers
    // 1 and shows nothing.
    printer.jobTemplate->insert(new GStringAttribute("maria", kStorageUserId));
    auto driver = makeDriver();
    ASSERT_EQ(enableDevice(*driver), 1);
    // The window that has the focus when the notification is made becomes the parent of the
    // dialog, so it is set before the call.
    platform::setFocusWindow(7);
    EXPECT_EQ(driver->notifyStoredJob(), 1);
    ASSERT_EQ(timedDialogRequests().size(), 1u);
    const TimedDialogRequest& shown = timedDialogRequests()[0];
    EXPECT_EQ(shown.templateId, 11540);
    EXPECT_EQ(shown.seconds, 20);
    EXPECT_EQ(shown.strings[0], "Office");
    EXPECT_EQ(shown.strings[1], "LPT1:");
    EXPECT_EQ(shown.strings[2], "maria");
    EXPECT_EQ(shown.parent, 7);
    EXPECT_EQ(driver->storedJobWord(), 0);
    // A result of 0 stands for a dialog that could not be made. The driver then sets the stored
    // job word, which stayed 0 after the dialog that was shown.
    setTimedDialogResult(0);
    driver->notifyStoredJob();
    EXPECT_EQ(driver->storedJobWord(), 1) << "a dialog not made sets the notification flag";
}

TEST_F(Win16PrintDriverTest, TheStoredJobDialogIsTheInstalledSeams) {
    struct RefusingDialog : TimedDialogSeam {
        std::int16_t run(const TimedDialogRequest& request) const override {
            templates.push_back(request.templateId);
            return 0;
        }
        // The seam's run is const, so the record of the calls has to be mutable.
        mutable std::vector<std::uint16_t> templates;
    } seam;
    printer.jobTemplate->insert(new GStringAttribute("maria", kStorageUserId));
    auto driver = makeDriver();
    ASSERT_EQ(enableDevice(*driver), 1);
    TimedDialogSeam::install(&seam);
    driver->notifyStoredJob();
    // The seam is a local object, so it is taken out again before the test ends; a later dialog
    // would otherwise call an object that is gone. The checks wait until after this line.
    TimedDialogSeam::install(nullptr);
    EXPECT_EQ(seam.templates, std::vector<std::uint16_t>{11540});
    EXPECT_TRUE(timedDialogRequests().empty()) << "the recorder saw nothing";
    EXPECT_EQ(driver->storedJobWord(), 1);
}

TEST_F(Win16PrintDriverTest, NoStoredJobDialogWithoutUserName) {
    auto driver = makeDriver();
    ASSERT_EQ(enableDevice(*driver), 1);
    // The answer is 1 with or without a dialog, so the empty list of requests is the real check.
    EXPECT_EQ(driver->notifyStoredJob(), 1);
    EXPECT_TRUE(timedDialogRequests().empty());
}

TEST_F(Win16PrintDriverTest, GraphicsInformationOfTheDefaultPaperWhenThePageIsNotFound) {
    // The default paper depends on the country in the profile; 44 is the United Kingdom, where it
    // is A4.
    platform::WriteProfileString("Intl", "iCountry", "44");
    MPersistent* pool = printer.configuration->findById(kMediaPoolId);
    pool->insert(new GMedia("A4", {4960, 7016}, {4760, 6816}, {100, 100}, 0, 23, 600, 600, 191, 0,
                            nullptr, nullptr));
    auto driver = makeDriver();
    ASSERT_EQ(enableDevice(*driver), 1) << "on Letter";
    // The enable had to find Letter, so the media entries are taken out only afterwards. They
    // share one id, and each call removes a single entry, hence the repeated line.
    delete pool->removeById(kMediaId);
    delete pool->removeById(kMediaId);
    std::vector<std::uint8_t> info(gdi::info::kSize);
    ASSERT_EQ(driver->fillGdiInfo(info.data(), info.size()), gdi::info::kSize);
    // The sizes follow from the pixels at 600 dpi: 4760 / 600 * 25.4 is 201.5 and 6816 / 600 *
    // 25.4 is 288.5, both cut to whole millimetres.
    EXPECT_EQ(word(info, gdi::info::kDpHorzSize), 201) << "A4, the default paper of the country";
    EXPECT_EQ(word(info, gdi::info::kDpVertSize), 288);
    EXPECT_EQ(word(info, gdi::info::kDpHorzRes), 4760);
    EXPECT_EQ(word(info, gdi::info::kDpVertRes), 6816);
}

TEST_F(Win16PrintDriverTest, EnableTakesTheApplicationsDeviceMode) {
    // The stored settings objects come back: the document settings are the device mode's.
    KitClassRegistry classes;
    registerStartupClasses(classes);
    const KitClassRegistry::Scope scope(classes);
    printer.configuration->findById(kMediaPoolId)
        ->insert(new GMedia("A4", {4960, 7016}, {4760, 6816}, {100, 100}, 0, 23, 600, 600, 191, 0,
                            nullptr, nullptr));
    auto driver = makeDriver();
    // An application's public part that asks for A4.
    std::vector<std::uint8_t> a4(gdi::devmode::kPublicSize, 0);
    kitEncodeU16(a4.data() + gdi::devmode::kDmSpecVersion, 0x400);
    kitEncodeU16(a4.data() + gdi::devmode::kDmSize, gdi::devmode::kPublicSize);
    // Only the paper size is marked as set, so the zeros in the other fields are not a request for
    // anything.
    kitEncodeU32(a4.data() + gdi::devmode::kDmFields, gdi::devmode::kPaperSizeField);
    kitEncodeU16(a4.data() + gdi::devmode::kDmPaperSize, 9);
    ASSERT_EQ(driver->enable(pdevice.data(), pdevice.size(), gdi::enable::kEnableDevice, a4.data(),
                             a4.size()),
              1);
    GWin16DeviceMode* mode = driver->deviceMode();
    // The device mode counts papers in the Windows way, where A4 is 9, while the settings use the
    // number of the media entry, 23. The import has to translate between the two.
    EXPECT_EQ(settingValue(mode->settings(), kPaperSizeId).value_or(-1), 23);
    EXPECT_EQ(settingValue(driver->documentSettings(), kPaperSizeId).value_or(-1), 23)
        << "the document settings are made from the imported ones";

    // The driver's own image comes back: taken at once.
    std::vector<std::uint8_t> own(1100);
    ASSERT_EQ(mode->copyTo(own.data(), 1100), 1);
    // The state is put to 0 beforehand so that a 0 after the enable shows that taking the driver's
    // own image did not change it. The device mode object stays the same one too.
    driver->setDeviceModeState(0);
    ASSERT_EQ(driver->enable(pdevice.data(), pdevice.size(), gdi::enable::kEnableDevice, own.data(),
                             own.size()),
              1);
    EXPECT_EQ(driver->deviceMode(), mode);
    EXPECT_EQ(driver->deviceModeState(), 0);

    // Its settings area corrupted, asking for Letter: the public fields are taken.
    kitEncodeU16(own.data() + gdi::devmode::kDmPaperSize, 1);
    // The exclusive or with a value that is not zero changes each of these 32 bytes, so the
    // settings area no longer matches what the driver wrote. The paper was 23 until now, so the 1
    // below can only come from the public field.
    for (std::size_t i = 198; i < 230; ++i) {
        own[i] ^= 0xA5;
    }
    ASSERT_EQ(driver->enable(pdevice.data(), pdevice.size(), gdi::enable::kEnableDevice, own.data(),
                             own.size()),
              1);
    EXPECT_EQ(settingValue(driver->deviceMode()->settings(), kPaperSizeId).value_or(-1), 1);
    EXPECT_EQ(settingValue(driver->documentSettings(), kPaperSizeId).value_or(-1), 1);
}

TEST_F(Win16PrintDriverTest, DeviceModesOfAnyShapeNeverCrashEnable) {
    auto driver = makeDriver();
    std::vector<std::uint8_t> tiny(10, 0xFF);
    // The buffer is too short even for the size fields, so the enable must refuse it by its length
    // before reading them.
    EXPECT_EQ(driver->enable(pdevice.data(), pdevice.size(), gdi::enable::kEnableDevice,
                             tiny.data(), tiny.size()),
              0);
    EXPECT_EQ(pdevice, (std::array<std::uint8_t, 10>{})) << "the PDEVICE stays as it was";
    // The size fields of a whole public part, but only 40 bytes given.
    std::vector<std::uint8_t> header(40, 0);
    kitEncodeU16(header.data() + gdi::devmode::kDmSpecVersion, 0x400);
    kitEncodeU16(header.data() + gdi::devmode::kDmSize, gdi::devmode::kPublicSize);
    EXPECT_EQ(driver->enable(pdevice.data(), pdevice.size(), gdi::enable::kEnableDevice,
                             header.data(), header.size()),
              0);
    EXPECT_EQ(pdevice, (std::array<std::uint8_t, 10>{}));
    std::vector<std::uint8_t> devMode(1100, 0);
    kitEncodeU16(devMode.data() + gdi::devmode::kDmSize, gdi::devmode::kPublicSize);
    // The public part fits, but 5000 bytes of driver data cannot follow in a buffer of 1100. Sizes
    // stated in the device mode are held against the length that was passed in.
    kitEncodeU16(devMode.data() + gdi::devmode::kDmDriverExtra, 5000);
    EXPECT_EQ(driver->enable(pdevice.data(), pdevice.size(), gdi::enable::kEnableDevice,
                             devMode.data(), devMode.size()),
              0)
        << "driver data beyond the buffer";
}

} // namespace

namespace {

// Enabling a device context brings the printer's storage fonts into "AddedFonts" and into the
// configuration's device font list; a second enable with the same file changes nothing.
TEST_F(Win16PrintDriverTest, EnableBringsInTheFontsOfTheStorageDevices) {
    KitClassRegistry classes;
    registerStartupClasses(classes);
    const KitClassRegistry::Scope scope(classes);
    // A font file with the stamp 7 and a single font, so that the list read back later can be told
    // by both.
    const std::vector<std::uint8_t> file =
        msdFontFile(7, {{"Alpha", "S1", 700, 1, 0x21, 2, 0, {101, 5}}});
    ASSERT_TRUE(writeMSDFontFile("C:\\FONTS\\DIMM2.FNT", file));
    auto* configured = new GDeviceFontListComposite;
    // The two lists show both sides of the clean-up: the one for a storage device that is not
    // present has to go, and the one that has nothing to do with storage devices has to stay.
    configured->insert(new GDeviceFontList(416)); // a ROM add-on no longer there
    configured->insert(new GDeviceFontList(500)); // not a storage device
    printer.own->insert(configured);
    auto driver = makeDriver();
    // The driver finds the font file through this printer string. The string and the device state
    // are stored for the driver, so they come after it is made but before the enable that reads
    // them.
    ASSERT_TRUE(factory->setPrinterString(*driver, "DIMMFonts2", "C:\\FONTS\\DIMM2.FNT"));
    setMassStorageDeviceState(*driver, 7, 1);

    ASSERT_EQ(enableDevice(*driver), 1);
    const MPersistent* fonts = driver->printerConfiguration()->findById(kDeviceFontListId);
    ASSERT_NE(fonts, nullptr);
    EXPECT_TRUE(isMassStorageFontsEnabled(*driver));
    // The loaded object belongs to the caller, and the stored and list pointers point into it, so
    // it is kept until the comparisons at the end are done.
    std::unique_ptr<MPersistent> added(factory->loadNamedObject(*driver, "AddedFonts", 0));
    auto* stored = dynamic_cast<GDeviceFontListComposite*>(added.get());
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->count(), 1);
    const auto* list = dynamic_cast<const GDeviceFontList*>(stored->findById(423));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->stamp(), 7u);
    ASSERT_EQ(list->descriptions().size(), 1u);
    EXPECT_EQ(list->descriptions()[0].faceName(), "Alpha");
    EXPECT_EQ(fonts->findById(416), nullptr);
    EXPECT_NE(fonts->findById(500), nullptr);
    ASSERT_NE(fonts->findById(423), nullptr);
    // The new list must be the same in both places, in the stored object and in the configuration.
    EXPECT_TRUE(fonts->findById(423)->isEqualTo(*list));

    // A deep copy is kept because the second enable may rebuild the list in the configuration. The
    // fonts pointer is fetched again afterwards for the same reason.
    const std::unique_ptr<MPersistent> before(fonts->deepCopy());
    ASSERT_EQ(enableDevice(*driver), 1);
    fonts = driver->printerConfiguration()->findById(kDeviceFontListId);
    ASSERT_NE(fonts, nullptr);
    const std::unique_ptr<MPersistent> again(factory->loadNamedObject(*driver, "AddedFonts", 0));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isEqualTo(*stored));
    EXPECT_TRUE(fonts->isEqualTo(*before));
    // The classes are taken out while the registry and its scope still exist.
    unregisterStartupClasses(classes);
}

} // namespace
