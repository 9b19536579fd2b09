/*
 * Runs the Windows driver base against a sample model, from paper ids and base settings through
 * device modes to stored options, fonts and names. The fixtures fill a class registry, make it
 * current and build the driver; the tests then work through that driver, the services factory and
 * the simulated platform. A device mode is loaded before document settings are used. Objects from
 * create, load and getObject calls are held in unique_ptr here, while pointers read from the
 * driver stay the driver's and end with it. New objects passed to insert are left to the
 * composite.
 */
#include "win16/GWin16Driver.h"
#include "foundation/SettingIds.h"

#include "command/GState.h"
#include "config/GWin16DeviceMode.h"
#include "driver/MassStorageFonts.h"
#include "fonts/GDeviceFontListComposite.h"
#include "foundation/GFileSettingsManager.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/GResourceMapping.h"
#include "foundation/GResourceMappingList.h"
#include "foundation/GStringAttribute.h"
#include "foundation/MAssociationList.h"
#include "foundation/MPersistentAssociation.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingLookup.h"
#include "media/GCustomMediaSize.h"
#include "media/GMedia.h"
#include "media/GMediaPool.h"
#include "media/GPaperHandlingDevice.h"
#include "platform/kit/KitClassRegistry.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FileSystem.h"
#include "platform/win16/Modules.h"
#include "platform/win16/Profile.h"
#include "platform/win16/gdi/DevMode.h"
#include "tests/support/MSDFontFile.h"
#include "tests/support/SampleModelData.h"
#include "tests/win16/ServicesFactoryFixture.h"
#include "win16/ClassStartupTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <vector>

namespace {

// The Windows driver base of the sample model, without a job of its own.
class Win16TestDriver : public GWin16Driver {
public:
    // The sample root is freed when the constructor ends, so whatever the driver goes on using
    // must have been taken out of it by takeSettingsComposites. The printer name is fixed as
    // "Office"; tests vary the model and the port.
    explicit Win16TestDriver(const std::string& model = sample::kModelName,
                             const std::string& port = "LPT1:") {
        setNames("Office", model, port);
        std::unique_ptr<MPersistentComposite> root(sample::modelRoot());
        takeSettingsComposites(*root);
    }
    GPrintDriver* asPrintDriver() override { return nullptr; }
    GQueryDriver* asQueryDriver() override { return nullptr; }
    void releaseJobResources() override {}
};

// Lists the object ids in iterator order, which the storing test relies on. A new iterator stands
// before the first member, so advance() has to come before current().
std::vector<std::int32_t> memberIds(const MPersistent& composite) {
    std::vector<std::int32_t> ids;
    for (auto it = composite.createIterator(); it->advance();) {
        ids.push_back(it->current()->objectId());
    }
    return ids;
}

// Gives a test a driver under its own class registry. The driver is built after the registry is
// filled and its Scope is open, and TearDown goes the other way, so the driver's life lies wholly
// within that of the scope.
class GWin16DriverTest : public ServicesFactoryTest {
protected:
    void SetUp() override {
        ServicesFactoryTest::SetUp();
        registerStartupClasses(registry);
        registry.addRows({&sample::kPeripheralRow, 1});
        scope = std::make_unique<KitClassRegistry::Scope>(registry);
        win16 = std::make_unique<Win16TestDriver>();
    }
    void TearDown() override {
        win16.reset();
        scope.reset();
        ServicesFactoryTest::TearDown();
    }
    void useWindows3() { factory->setOSVersion(OSVersion{OSVersion::kWindows3, 0x0003000A, 0}); }

    KitClassRegistry registry;
    std::unique_ptr<KitClassRegistry::Scope> scope;
    std::unique_ptr<Win16TestDriver> win16;
};

// A paper id is found in the mapping list or falls in the custom range, where the driver id is the
// system id plus 0x3F00. The second mapping has system id 0x43E8 - 0x3F00 = 1256, one more than
// the largest system id that a custom driver id gives (0x43E7 - 0x3F00 = 1255).
TEST_F(GWin16DriverTest, CustomPaperIdsMapBothWaysBeyondTheMappingList) {
    auto* mappings = new GResourceMappingList(191);
    mappings->add(new GResourceMapping(1001, 9, 23, 0));
    mappings->add(new GResourceMapping(1003, 0x43E8 - 0x3F00, 0x1234, 0));
    win16->setIdMappings(mappings);
    struct Case {
        std::int16_t from;
        bool mapped;
        std::int16_t to;
    };
    std::int16_t id = 0;
    // 300 is 0x12C, and adding 0x3F00 gives 0x402C. 255 gives 0x3FFF, just below the first custom
    // id 0x4000, and is refused. The sum is kept to 16 bits: 0xC0FF gives 0xFFFF, read as -1,
    // while 0xC100 wraps to 0 and is refused.
    for (const Case& c : {Case{300, true, 0x402C}, Case{9, true, 23}, Case{255, false, 0},
                          Case{static_cast<std::int16_t>(0xC0FF), true, -1},
                          Case{static_cast<std::int16_t>(0xC100), false, 0}}) {
        id = 0;
        EXPECT_EQ(win16->mapSystemToDriverId(c.from, id), c.mapped) << c.from;
        if (c.mapped) {
            EXPECT_EQ(id, c.to) << c.from;
        }
    }
    // The way back subtracts 0x3F00 and has an upper end as well: 0x43E7 gives 1255, but 0x43E8 is
    // refused. 0x1234 lies outside the custom range and is found in the list.
    for (const Case& c :
         {Case{0x402C, true, 300}, Case{0x4000, true, 256}, Case{0x43E7, true, 1255},
          Case{23, true, 9}, Case{0x43E8, false, 0}, Case{0x1234, true, 0x43E8 - 0x3F00}}) {
        id = 0;
        EXPECT_EQ(win16->mapDriverToSystemId(c.from, id), c.mapped) << c.from;
        if (c.mapped) {
            EXPECT_EQ(id, c.to) << c.from;
        }
    }
}

TEST_F(GWin16DriverTest, BaseSettingsComeFromTheTemplatesWithTheDefaultPaper) {
    std::unique_ptr<MPersistent> base(win16->createBaseSettings());
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->objectId(), kBaseSettingsId);
    const MPersistent* job = base->findById(kJobOptionsId);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->findById(kDefaultMediaId), nullptr) << "the media is replaced";
    // -999 is read when a setting is missing, so an absent member shows up as a mismatch instead
    // of passing unseen.
    EXPECT_EQ(settingValue(job, kPaperSizeId).value_or(-999), win16->defaultPaperSize());
    EXPECT_EQ(settingValue(job, kSecondPaperSizeId).value_or(-999), win16->defaultPaperSize());
    EXPECT_EQ(settingValue(base->findById(kPageOptionsId), kPageCopiesId).value_or(-999), 1);
    for (const std::int32_t id : {kDocumentSettingsId, kInstalledOptionsId, kDriverSettingsId,
                                  kFurtherSettingsId, kUIStateId}) {
        EXPECT_NE(base->findById(id), nullptr) << id;
    }
}

// Defaults that fit the pages to a paper of their own keep that target; other defaults fit to
// the default paper.
TEST_F(GWin16DriverTest, DefaultsThatFitToAPaperKeepTheirTarget) {
    MPersistent* job = findSetting(win16->printerPeripheral()->defaultState(), kDocumentSetId);
    ASSERT_NE(job, nullptr);
    setAttributeValue(job->findById(kSecondPaperSizeId), 23);
    for (const std::int16_t fit : {0, 1, 2}) {
        // removeById hands the member to the caller, so it is deleted here before a new one with
        // the same id goes in. Of the three values only 1 keeps paper 23; 0 and 2 lead to the
        // default paper.
        delete job->removeById(kFitToSizeId);
        job->insert(new GValueAttribute(fit, kFitToSizeId));
        std::unique_ptr<MPersistent> base(win16->createBaseSettings());
        EXPECT_EQ(settingValue(base->findById(kJobOptionsId), kSecondPaperSizeId).value_or(-999),
                  fit == 1 ? 23 : win16->defaultPaperSize())
            << fit;
    }
}

TEST_F(GWin16DriverTest, BaseModelNameSelectsItsEntry) {
    // The entry with an empty name, carrying 14, makes an empty search name visible as a result.
    // Drivers made in the loop have a sample root of their own, so they get the entry again.
    win16->printerConfiguration()->findById(kNamedEntriesId)->insert(sample::namedEntry("", 14));
    struct Case {
        const char* model;
        std::int16_t entry; // -999: none selected
    } cases[] = {
        {"QX Lumotype K4410 Series PCL6", 13},
        {"QX Lumotype K4410 SERIES", 13},
        {"QX Lumotype K4410 pcl6", 13},
        {"QX Lumotype K4410 PCL 6 Series", -999}, // "series" is looked for first
        {"Series 5", 14},                         // a match at the start leaves an empty name
        {"pcl", 14},
        {"QX Lumotype", -999},
    };
    // The model name is cut at "series" or, where that does not occur, at "pcl", both without
    // regard to case, and what stands before the cut is looked up. "QX Lumotype K4410 pcl6" thus
    // selects 13, while the fourth model is cut at "Series", keeps its "PCL 6" and finds no entry.
    for (const Case& c : cases) {
        Win16TestDriver driver(c.model);
        driver.printerConfiguration()
            ->findById(kNamedEntriesId)
            ->insert(sample::namedEntry("", 14));
        std::unique_ptr<MPersistent> base(driver.createBaseSettings());
        EXPECT_EQ(settingValue(base.get(), 361).value_or(-999), c.entry) << c.model;
    }
    // A stored base name wins over the model name.
    ASSERT_TRUE(factory->setPrinterString(*win16, "Base", "Draft"));
    std::unique_ptr<MPersistent> base(win16->createBaseSettings());
    EXPECT_EQ(settingValue(base.get(), 361).value_or(-999), 12);
}

TEST_F(GWin16DriverTest, ProfileSectionDropsTheColonOfThePort) {
    EXPECT_EQ(win16->profileSection(), "Office,LPT1");
    EXPECT_EQ(Win16TestDriver(sample::kModelName, "FILE").profileSection(), "Office,FILE");
    EXPECT_EQ(Win16TestDriver(sample::kModelName, "A:B:").profileSection(), "Office,A:B");
}

TEST_F(GWin16DriverTest, StoringBaseSettingsKeepsFourMembersApartAndPutsThemBack) {
    ASSERT_EQ(win16->loadDeviceMode(nullptr, 0, {}), 1);
    std::unique_ptr<MPersistent> base(win16->createBaseSettings());
    delete base->removeById(kFurtherSettingsId);
    // Storing takes the four members out, saves them as objects of their own, passes the rest to
    // the device mode and then puts the four back into base. Base is therefore reordered: the four
    // now follow its other members.
    ASSERT_EQ(win16->storeBaseSettings(*base), 1);

    const std::vector<std::int32_t> ids = memberIds(*base);
    ASSERT_GE(ids.size(), 4u);
    EXPECT_EQ(std::vector<std::int32_t>(ids.end() - 4, ids.end()),
              (std::vector<std::int32_t>{kUIStateId, kFurtherSettingsId, kDriverSettingsId,
                                         kInstalledOptionsId}));
    EXPECT_EQ(base->findById(kFurtherSettingsId)->entries(), 0) << "an empty state set stands in";

    const MPersistent* taken = win16->deviceMode()->settings();
    ASSERT_NE(taken, nullptr);
    for (const std::int32_t id :
         {kUIStateId, kFurtherSettingsId, kDriverSettingsId, kInstalledOptionsId}) {
        EXPECT_EQ(taken->findById(id), nullptr) << id;
    }
    EXPECT_EQ(base->serialNumber(), 0u) << "handed over with serial numbers 0";
    EXPECT_EQ(base->findById(kJobOptionsId)->serialNumber(), 0u);

    std::unique_ptr<GSettingsManager> manager(win16->settingsManager({}));
    std::unique_ptr<MPersistent> standIn(manager->getObject(kFurtherSettingsId));
    ASSERT_NE(dynamic_cast<GState*>(standIn.get()), nullptr);
    EXPECT_EQ(standIn->entries(), 0);
    std::unique_ptr<MPersistent> stored(manager->getObject(kDriverSettingsId));
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored->findById(kCustomSizesId), nullptr);
}

TEST_F(GWin16DriverTest, DocumentSettingsAddTheCustomSizeAndFollowTheCompletenessRule) {
    ASSERT_EQ(win16->loadDeviceMode(nullptr, 0, {}), 1);
    // Setting all bits first makes it visible that building the document settings clears bit 0.
    win16->setDeviceModeState(-1);
    std::unique_ptr<MPersistent> document(win16->createDocumentSettings());
    EXPECT_EQ(win16->deviceModeState() & 1, 0);
    const MPersistent* sizes = document->findById(kCustomSizesId);
    ASSERT_NE(sizes, nullptr);
    ASSERT_EQ(sizes->entries(), 1);
    // The size has object id 0 within its list, while its paper id 0x4000 is the first custom
    // driver id. The iterator only confirms that there is a member to find.
    const auto* custom = dynamic_cast<const GCustomMediaSize*>(
        sizes->createIterator()->advance() ? sizes->findById(0) : nullptr);
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->sizeId(), 0x4000);
    EXPECT_EQ(custom->unit(), GCustomMediaSize::kMicrometres);
    EXPECT_EQ(custom->dimensions(), (GMediaDimensions{210000, 297000}));
    EXPECT_TRUE(custom->name().empty());

    // A stored object missing: it comes from the base settings and is stored again.
    ASSERT_TRUE(factory->deletePrinterValue(*win16, "368"));
    // One stored object is gone, but the document is not started afresh: the missing part is
    // filled in and written back, and the custom size made before stays.
    document.reset(win16->createDocumentSettings());
    EXPECT_NE(document->findById(kFurtherSettingsId), nullptr);
    EXPECT_EQ(document->findById(kCustomSizesId)->entries(), 1) << "the settings are kept";
    std::unique_ptr<GSettingsManager> manager(win16->settingsManager({}));
    EXPECT_NE(std::unique_ptr<MPersistent>(manager->getObject(kFurtherSettingsId)), nullptr);

    // Without installed options the settings are the base settings.
    ASSERT_TRUE(factory->deletePrinterValue(*win16, "365"));
    // The installed options, stored under "365", decide the outcome. Without them the result
    // carries the id of the base settings and an empty list of custom sizes, so the custom size
    // made above is not carried over.
    document.reset(win16->createDocumentSettings());
    EXPECT_EQ(document->objectId(), kBaseSettingsId);
    EXPECT_EQ(document->findById(kCustomSizesId)->entries(), 0);
}

TEST_F(GWin16DriverTest, LoadingFollowsTheStoredDefaultAndTheDefaultsOnlyFlag) {
    // Nothing is stored yet, so the first load starts from the base settings, leaves the loaded
    // flag at 0 and stores an image as the printer's default for later loads.
    ASSERT_EQ(win16->loadDeviceMode(nullptr, 0, {}), 1);
    EXPECT_EQ(win16->deviceMode()->loadedFlag(), 0);
    EXPECT_EQ(win16->defaultsOnly(), 0);
    DWORD needed = 0;
    // Asking with no buffer and size 0 answers ERROR_MORE_DATA and reports the size needed: 148
    // bytes of public part and 952 of driver data make 1100.
    EXPECT_EQ(platform::DrvGetPrinterData("Office", platform::integerItem(1), nullptr, nullptr, 0,
                                          &needed),
              static_cast<DWORD>(platform::ERROR_MORE_DATA));
    EXPECT_EQ(needed, 1100u) << "the image of the base settings became the default";

    // Second load without DEVMODE: rebuilt from the stored default ("fresh").
    ASSERT_EQ(win16->loadDeviceMode(nullptr, 0, {}), 1);
    // The loaded flag and defaultsOnly go from 0 to 1; the state of -1 is the mark of a rebuild
    // that the steps below look for.
    EXPECT_EQ(win16->deviceMode()->loadedFlag(), 1);
    EXPECT_EQ(win16->defaultsOnly(), 1);
    EXPECT_EQ(win16->deviceModeState(), -1);

    // Third: the device mode is replaced and nothing else happens.
    win16->setDeviceModeState(0);
    ASSERT_EQ(win16->loadDeviceMode(nullptr, 0, {}), 1);
    EXPECT_EQ(win16->deviceModeState(), 0);
    EXPECT_EQ(win16->defaultsOnly(), 1);

    // The device mode's own image answers at once; another DEVMODE rebuilds.
    std::vector<std::uint8_t> image(GWin16DeviceMode::kImageSize);
    ASSERT_EQ(win16->deviceMode()->copyTo(image.data(), 1100), 1);
    ASSERT_EQ(win16->loadDeviceMode(image.data(), image.size(), {}), 1);
    EXPECT_EQ(win16->deviceModeState(), 0);
    EXPECT_EQ(win16->defaultsOnly(), 1);
    image[gdi::devmode::kDmPaperSize] = 9; // A4
    ASSERT_EQ(win16->loadDeviceMode(image.data(), image.size(), {}), 1);
    EXPECT_EQ(win16->deviceModeState(), -1);
    EXPECT_EQ(win16->defaultsOnly(), 0);
    EXPECT_EQ(win16->deviceMode()->publicRecord().dmPaperSize, 9);
}

TEST_F(GWin16DriverTest, ADevModeSetsPaperOrientationAndResolution) {
    // The printer offers both orientations and 300 dpi beside 600.
    auto* orientations = new GAttributeComposite(kOrientationListId);
    orientations->insert(new GValueAttribute(0, 1));
    orientations->insert(new GValueAttribute(90, 2));
    auto* resolutions = new GAttributeComposite(kResolutionListId);
    for (const std::int16_t dpi : {300, 600}) {
        auto* entry = new GAttributeComposite(dpi);
        entry->insert(new GValueAttribute(dpi, kXResolutionId));
        entry->insert(new GValueAttribute(dpi, kYResolutionId));
        resolutions->insert(entry);
    }
    win16->printerConfiguration()->insert(orientations);
    win16->printerConfiguration()->insert(resolutions);
    ASSERT_EQ(win16->loadDeviceMode(nullptr, 0, {}), 1);
    std::vector<std::uint8_t> image(GWin16DeviceMode::kImageSize);
    ASSERT_EQ(win16->deviceMode()->copyTo(image.data(), 1100), 1);
    image[gdi::devmode::kDmOrientation] = 2; // landscape
    image[gdi::devmode::kDmPaperSize] = 9;   // A4
    kitEncodeU16(image.data() + gdi::devmode::kDmPrintQuality, 300);
    kitEncodeU16(image.data() + gdi::devmode::kDmYResolution, 300);
    // The field bits name the members to be taken over from a DEVMODE, so the four patched above
    // are named here and no others.
    kitEncodeU32(image.data() + gdi::devmode::kDmFields,
                 gdi::devmode::kOrientationField | gdi::devmode::kPaperSizeField |
                     gdi::devmode::kPrintQualityField | gdi::devmode::kYResolutionField);
    ASSERT_EQ(win16->loadDeviceMode(image.data(), image.size(), {}), 1);
    const GWin16DeviceMode& mode = *win16->deviceMode();
    EXPECT_EQ(settingValue(mode.settings(), kPaperSizeId).value_or(-999), 23);
    EXPECT_EQ(settingValue(mode.settings(), kOrientationId).value_or(-999), 90);
    EXPECT_EQ(mode.xResolution(), 300);
    EXPECT_EQ(mode.yResolution(), 300);
    EXPECT_EQ(mode.publicRecord().dmOrientation, 2);
    EXPECT_EQ(mode.publicRecord().dmSize, 148);
    EXPECT_EQ(mode.publicRecord().dmDriverExtra, 952);
    EXPECT_EQ(mode.equals(image.data(), 1100), 0) << "the image holds the new settings";
    // Patching the public fields left the image unequal to the mode built from it. A copy made
    // afterwards is equal, so a caller that wants a matching image has to copy it out again after
    // a load.
    ASSERT_EQ(win16->deviceMode()->copyTo(image.data(), 1100), 1);
    EXPECT_EQ(mode.equals(image.data(), 1100), 1);
}

TEST_F(GWin16DriverTest, OnlyDevModesOfBadShapeFail) {
    ASSERT_EQ(win16->loadDeviceMode(nullptr, 0, {}), 1);
    std::vector<std::uint8_t> good(GWin16DeviceMode::kImageSize);
    ASSERT_EQ(win16->deviceMode()->copyTo(good.data(), 1100), 1);
    // An offset of 0 means that nothing is patched, so the first two rows differ in length alone.
    // At 148 bytes the public part is whole, but the image still announces 952 bytes of driver
    // data, which would end at 1100.
    struct Case {
        const char* what;
        std::size_t offset; // patched 16-bit word, or none
        std::uint16_t word;
        std::size_t size; // bytes handed in
        std::int16_t answer;
    } cases[] = {
        {"shorter than the short form", 0, 0, 40, 0},
        {"driver data beyond the buffer", 0, 0, 148, 0},
        {"public part too small", gdi::devmode::kDmSize, 60, 1100, 0},
        {"public part beyond the buffer", gdi::devmode::kDmSize, 1200, 1100, 0},
        // Field values are taken as far as they go.
        {"unknown paper code", gdi::devmode::kDmPaperSize, 77, 1100, 1},
        {"orientation 3", gdi::devmode::kDmOrientation, 3, 1100, 1},
        {"print quality 0", gdi::devmode::kDmPrintQuality, 0, 1100, 1},
        {"y resolution negative", gdi::devmode::kDmYResolution, 0x8000, 1100, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bad(good.begin(), good.begin() + std::min(c.size, good.size()));
        if (c.offset != 0) {
            // The word is written low byte first: 1200 is 0x04B0 and goes in as B0, 04.
            bad[c.offset] = static_cast<std::uint8_t>(c.word);
            bad[c.offset + 1] = static_cast<std::uint8_t>(c.word >> 8);
        }
        EXPECT_EQ(win16->loadDeviceMode(bad.data(), static_cast<std::uint32_t>(bad.size()), {}),
                  c.answer)
            << c.what;
        EXPECT_EQ(win16->deviceMode()->xResolution(), sample::kResolution) << c.what;
    }
    EXPECT_EQ(win16->loadDeviceMode(good.data(), static_cast<std::uint32_t>(good.size()), {}), 1);
}

TEST_F(GWin16DriverTest, StoredSlotStatesAndSettingsObjectsAreRestoredWithoutInstalledOptions) {
    useWindows3();
    // A stored default device mode, and installed options only in the printer values, not in
    // the settings file.
    GWin16DeviceMode stored(*win16);
    ASSERT_EQ(stored.storeSettings(nullptr), 1);
    ASSERT_EQ(stored.storeDefault("Office", {}, "LPT1:"), 1);
    GAttributeComposite installed(kInstalledOptionsId);
    ASSERT_TRUE(factory->saveObject(*win16, "365", installed));
    // 0x100 is 1 << 8. A set bit n turns slot n off, which leaves slots 6, 7 and 9 at 1.
    ASSERT_TRUE(factory->setPrinterNumber(*win16, "DisabledMSDs", 0x100));
    ASSERT_EQ(win16->loadDeviceMode(nullptr, 0, {}), 1);
    EXPECT_EQ(massStorageDeviceState(*win16, 6), 1);
    EXPECT_EQ(massStorageDeviceState(*win16, 7), 1);
    EXPECT_EQ(massStorageDeviceState(*win16, 8), 0) << "its bit is set";
    EXPECT_EQ(massStorageDeviceState(*win16, 9), 1);
}

TEST_F(GWin16DriverTest, CorruptStoredSettingsObjectsAreNotRestored) {
    setRaw("365", 3, {1, 2, 3, 4, 5, 6, 7, 8});
    setRaw("QuicksetPool", 3, {0xFF, 0xFF, 0xFF, 0xFF});
    // Unreadable bytes and an absent value give the same answer, 0, and the load at the end
    // succeeds all the same, so damaged stored objects do not keep a device mode from being made.
    EXPECT_EQ(win16->restoreSettingsObject(kInstalledOptionsId), 0);
    EXPECT_EQ(win16->restoreNamedSettingsObject("QuicksetPool"), 0);
    EXPECT_EQ(win16->restoreNamedSettingsObject("Missing"), 0);
    EXPECT_EQ(win16->loadDeviceMode(nullptr, 0, {}), 1);
}

TEST_F(GWin16DriverTest, StoredSettingsObjectsComeBackInTheCurrentShape) {
    // An object of an older shape: a member the defaults do not know, one missing.
    GAttributeComposite stored(kDriverSettingsId);
    stored.insert(new GValueAttribute(5, 0x333));
    ASSERT_TRUE(factory->saveObject(*win16, "QuicksetPool", stored));
    // Restoring also writes the object back under its name, so the read below sees the result: the
    // unknown member 0x333 is dropped and the absent custom sizes are filled in.
    EXPECT_EQ(win16->restoreNamedSettingsObject("QuicksetPool"), 1);
    std::unique_ptr<MPersistent> restored(factory->loadNamedObject(*win16, "QuicksetPool", 0));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->findById(0x333), nullptr);
    EXPECT_NE(restored->findById(kCustomSizesId), nullptr);
}

TEST_F(GWin16DriverTest, SettingsFileIsNamedOnceInTheProfile) {
    useWindows3();
    // The first call makes up the name and records it in the profile; later calls give the same
    // one. QXB and five characters fill the eight of a DOS file name.
    const std::string name = win16->settingsFile({});
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(C:\\WINDOWS\\QXB[0-9A-Z]{5}\.PSD)"))) << name;
    EXPECT_EQ(win16->settingsFile({}), name);
    char buffer[261] = {};
    platform::GetProfileString("Office,LPT1", "SettingsFile", "", buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), name);

    // A private profile of its own gets a file of its own.
    ASSERT_EQ(win16->setProfileName("C:\\WINDOWS\\PRINTER.INI"), 1);
    // The private profile has no name recorded yet, so a second one is made and stored there. The
    // first stays in WIN.INI, which is why clearing the profile name further down brings it back.
    const std::string own = win16->settingsFile({});
    EXPECT_NE(own, name);
    platform::GetPrivateProfileString("Office,LPT1", "SettingsFile", "", buffer, sizeof buffer,
                                      "C:\\WINDOWS\\PRINTER.INI");
    EXPECT_EQ(std::string(buffer), own);
    EXPECT_EQ(win16->setProfileName({}), 0);
    EXPECT_EQ(win16->settingsFile({}), name);

    // The settings manager keeps its objects in that file.
    std::unique_ptr<GSettingsManager> manager(win16->settingsManager({}));
    ASSERT_NE(dynamic_cast<GFileSettingsManager*>(manager.get()), nullptr);
    EXPECT_TRUE(static_cast<GFileSettingsManager&>(*manager).isOpen());
}

} // namespace

namespace {

// Takes the id first, the other way round from the GValueAttribute constructor, and narrows the
// value to 16 bits. The caller owns the result until a composite takes it.
GValueAttribute* value(std::int32_t id, int v) {
    return new GValueAttribute(static_cast<std::int16_t>(v), id);
}

GMedia* media(std::int16_t sizeId, GPoint paper, GPoint imageable, GPoint origin) {
    return new GMedia("M", paper, imageable, origin, 0, sizeId, 600, 600, kMediaId, 0, nullptr,
                      nullptr);
}

// The sample driver with its device mode and document settings made.
class DriverSettingsTest : public GWin16DriverTest {
protected:
    // The device mode is loaded before the document settings are asked for. A failed ASSERT here
    // keeps the test body from running, so tests can use the three pointers without checking them.
    void SetUp() override {
        GWin16DriverTest::SetUp();
        ASSERT_EQ(win16->loadDeviceMode(nullptr, 0, {}), 1);
        document = win16->documentSettings();
        ASSERT_NE(document, nullptr);
        configuration = win16->printerConfiguration();
        pool = dynamic_cast<GMediaPool*>(win16->mediaPool());
        ASSERT_NE(pool, nullptr);
    }
    MPersistent* document = nullptr;
    GConfiguration* configuration = nullptr;
    GMediaPool* pool = nullptr;
};

TEST_F(DriverSettingsTest, PaperSizesOfTheMediaListAndCustomSizesWithinTheLimits) {
    // With the flag false, papers of the media list count; true, used further down, restricts the
    // question to custom sizes, so that even A4 is refused.
    EXPECT_TRUE(win16->supportsPaperSize(0, 600, 600, false, sample::kSystemA4));
    EXPECT_FALSE(win16->supportsPaperSize(0, 600, 600, false, 77));
    // A custom size (driver 0x4001, system 257) is supported while it fits the limits.
    document->findById(kCustomSizesId)
        ->insert(
            new GCustomMediaSize(0x4001, "Big", GCustomMediaSize::kMicrometres, 210000, 297000, 0));
    EXPECT_TRUE(win16->supportsPaperSize(0, 600, 600, true, 257));
    // Sizes 17385 and 17384 in the pool act as the smallest and the largest allowed custom paper.
    // Both ids lie past 17383 (0x43E7), the last id of a custom size.
    pool->insert(media(17385, {100, 100}, {100, 100}, {0, 0}));
    pool->insert(media(17384, {1000, 1000}, {1000, 1000}, {0, 0}));
    GPoint smallest;
    GPoint largest;
    ASSERT_TRUE(win16->paperSizeLimits(0, 600, 600, smallest, largest));
    EXPECT_EQ(smallest, (GPoint{100, 100}));
    EXPECT_EQ(largest, (GPoint{1000, 1000}));
    // 210000 by 297000 micrometres, about 4961 by 7016 dots at 600 dpi, goes beyond the largest
    // paper. With the flag false the limits do not refuse it, and the same id is still accepted.
    EXPECT_FALSE(win16->supportsPaperSize(0, 600, 600, true, 257)) << "larger than 17384";
    EXPECT_TRUE(win16->supportsPaperSize(0, 600, 600, false, 257));
    EXPECT_FALSE(win16->supportsPaperSize(0, 600, 600, true, sample::kSystemA4));
}

TEST_F(DriverSettingsTest, MediaListCentresImageableAreasOrComesFromTheConfiguration) {
    // Margins are evened out to the larger side: left 50 and right 1000 - 50 - 800 = 150 give 150
    // twice and a width of 700. Top 20 and bottom 2000 - 20 - 1900 = 80 give 80 twice and a height
    // of 1840.
    pool->insert(media(500, {1000, 2000}, {800, 1900}, {50, 20}));
    document->insert(value(kCentredMediaId, 1));
    const auto* centred = dynamic_cast<const GMediaPool*>(win16->mediaList());
    ASSERT_NE(centred, nullptr);
    EXPECT_NE(centred, pool);
    const GMedia* odd = centred->findBySizeId(500, 0, 600, 600);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->imageableOrigin(), (GPoint{150, 80}));
    EXPECT_EQ(odd->imageableSize(), (GPoint{700, 1840}));
    EXPECT_EQ(odd->paperSize(), (GPoint{1000, 2000}));
    EXPECT_EQ(win16->mediaList(), centred) << "made once";

    auto* listed = new GMediaPool(195);
    configuration->insert(listed);
    // The configuration's list goes ahead of the centred one, although the centring flag is still
    // set and the centred list has been made.
    document->insert(value(kUseConfigurationMediaId, 1));
    EXPECT_EQ(win16->mediaList(), configuration->findById(kConfigurationMediaListId));
}

TEST_F(DriverSettingsTest, UserFormsTakeTheFirstFreeIdAndReplaceTheirName) {
    GAttributeComposite list(kUserFormsId);
    list.insert(new GCustomMediaSize(16385, "A", GCustomMediaSize::kMillimetres, 100, 100, 0));
    list.insert(new GCustomMediaSize(16387, "Mine", GCustomMediaSize::kMillimetres, 100, 100, 0));
    // The id 0 of the new form is replaced by the first free one, 16386, between the two in use.
    // The old form of that name, 16387, is dropped, so the count stays at 2.
    EXPECT_EQ(
        win16->addUserForm(
            new GCustomMediaSize(0, "Mine", GCustomMediaSize::kMillimetres, 200, 200, 0), list),
        1);
    ASSERT_EQ(list.entries(), 2);
    std::vector<std::int16_t> ids;
    forEachMember(&list, [&ids](const MPersistent& member) {
        ids.push_back(static_cast<const GCustomMediaSize&>(member).sizeId());
    });
    EXPECT_EQ(ids, (std::vector<std::int16_t>{16385, 16386})) << "the old \"Mine\" is gone";

    GAttributeComposite full(kUserFormsId);
    // Fills ids 16385 to 17383, which are all 999 that a user form can have. With none free, the
    // next call answers 0 and the count is unchanged.
    for (int id = 16385; id < 17384; ++id) {
        full.insert(new GCustomMediaSize(static_cast<std::int16_t>(id), "F",
                                         GCustomMediaSize::kMillimetres, 1, 1, 0));
    }
    EXPECT_EQ(win16->addUserForm(new GCustomMediaSize(0, "New", 1, 1, 1, 0), full), 0);
    EXPECT_EQ(full.entries(), 999);

    // The list is a local object, so the document gets a deep copy. Its two forms appear in the
    // mappings as driver ids 50 and 51 with system ids 16690 and 16691. hasUserForm asks by the
    // driver id, so 52 finds nothing.
    document->insert(list.deepCopy());
    GResourceMappingList mappings(194);
    win16->mapUserForms(mappings);
    ASSERT_NE(mappings.findByDriverId(51), nullptr);
    EXPECT_EQ(mappings.findByDriverId(51)->systemId(), 16691);
    EXPECT_EQ(mappings.findByDriverId(50)->systemId(), 16690);
    EXPECT_TRUE(win16->hasUserForm(51));
    EXPECT_FALSE(win16->hasUserForm(52));
}

TEST_F(DriverSettingsTest, ResolutionPairsAndMediaTypes) {
    auto* resolutions = new GAttributeComposite(kResolutionListId);
    auto* entry = new GAttributeComposite(0);
    entry->insert(value(kXResolutionId, 300));
    entry->insert(value(kYResolutionId, 300));
    resolutions->insert(entry);
    configuration->insert(resolutions);
    EXPECT_TRUE(win16->findResolutionPair(300, 300));
    EXPECT_FALSE(win16->findResolutionPair(300, 600));
    auto* own = new GAttributeComposite(kDocumentResolutionListId);
    auto* fine = new GAttributeComposite(0);
    fine->insert(value(kXResolutionId, 1200));
    fine->insert(value(kYResolutionId, 1200));
    own->insert(fine);
    document->insert(own);
    // With the selector at 2 the document's own list takes the place of the configuration's
    // instead of adding to it, so 300 by 300 is no longer found.
    document->insert(value(kResolutionListSelectorId, 2));
    EXPECT_TRUE(win16->findResolutionPair(1200, 1200));
    EXPECT_FALSE(win16->findResolutionPair(300, 300));

    auto* excluded = new GAttributeComposite(kExcludedMediaTypesId);
    excluded->insert(new GStringAttribute("Transparency", 0));
    configuration->insert(excluded);
    EXPECT_FALSE(win16->isMediaTypeAllowed("Transparency"));
    EXPECT_TRUE(win16->isMediaTypeAllowed("transparency"));
}

TEST_F(DriverSettingsTest, InstalledOptionsReachTheConfiguration) {
    delete configuration->removeById(kFeederConfigurationId); // the sample's own
    auto* feeder = new GAttributeComposite(kFeederConfigurationId);
    auto* devices = new GAttributeComposite(kPaperHandlingDevicesId);
    devices->insert(new GPaperHandlingDevice("Lower", 0, 1, 0, 0, 0, 0));
    devices->insert(new GPaperHandlingDevice("Upper", 1, 1, 1, 0, 0, 0));
    feeder->insert(devices);
    feeder->insert(value(201, 0));
    configuration->insert(feeder);
    configuration->insert(value(kManualDuplexEnabledId, 0));
    GAttributeComposite options(kInstalledOptionsId);
    options.insert(value(kManualDuplexEnabledId, 3));
    options.insert(value(925, 4));
    // Ids 315 and 316 hold names of installed devices. "Lower" matches a device and marks it
    // installed, "Other" matches none, and "Upper", which no option names, ends as not installed.
    options.insert(new GStringAttribute("Lower", 315));
    options.insert(new GStringAttribute("Other", 316));
    // Kept to compare pointers: applying the options without a stored tray map must leave the
    // present map in place, while the one saved further down is taken up by the second call.
    MPersistent* modelTrayMap = win16->osTrayMap();
    ASSERT_EQ(win16->applyInstalledOptions(&options), 1);
    EXPECT_EQ(settingValue(configuration, kManualDuplexEnabledId).value_or(-999), 3);
    EXPECT_EQ(settingValue(feeder, 201).value_or(-999), 4);
    std::vector<std::int16_t> installed;
    forEachMember(devices, [&installed](const MPersistent& member) {
        installed.push_back(static_cast<const GPaperHandlingDevice&>(member).isInstalled());
    });
    EXPECT_EQ(installed, (std::vector<std::int16_t>{1, 0}));
    EXPECT_EQ(win16->osTrayMap(), modelTrayMap) << "no stored tray map";

    GAttributeComposite trayMap(kTrayMapId);
    trayMap.insert(value(7, 1));
    ASSERT_TRUE(factory->saveObject(*win16, "ZOROSTrayMap", trayMap));
    ASSERT_EQ(win16->applyInstalledOptions(&options), 1);
    ASSERT_NE(win16->osTrayMap(), nullptr);
    EXPECT_EQ(win16->osTrayMap()->entries(), 1);
}

TEST_F(DriverSettingsTest, InstalledDataComparison) {
    GAttributeComposite stored(kInstalledOptionsId);
    stored.insert(value(307, 1));
    stored.insert(new GStringAttribute("Lower", 315));
    GAttributeComposite mine(kInstalledOptionsId);
    mine.insert(value(307, 1));
    mine.insert(new GStringAttribute("Lower", 315));
    // The answer is 1 when there is nothing to compare, be it nothing stored or null handed in.
    // Otherwise members are compared, numbers by value and strings with regard to case.
    EXPECT_EQ(win16->matchesInstalledData(&mine), 1) << "nothing stored";
    ASSERT_TRUE(factory->saveObject(*win16, "PhySetting", stored));
    EXPECT_EQ(win16->matchesInstalledData(&mine), 1);
    EXPECT_EQ(win16->matchesInstalledData(nullptr), 1);
    static_cast<GStringAttribute*>(mine.findById(315))->setValue("lower");
    EXPECT_EQ(win16->matchesInstalledData(&mine), 0);
    static_cast<GStringAttribute*>(mine.findById(315))->setValue("Lower");
    static_cast<GValueAttribute*>(mine.findById(307))->setValue(2);
    EXPECT_EQ(win16->matchesInstalledData(&mine), 0);
    static_cast<GValueAttribute*>(mine.findById(307))->setValue(1);

    // With "Admin" as the last update, option 927 counts too: 5 fails and 14113 passes, though the
    // stored object has no 927 at all. After "User" the same 5 does no harm.
    ASSERT_TRUE(factory->setPrinterString(*win16, "LastUpdateType", "Admin"));
    mine.insert(value(927, 5));
    EXPECT_EQ(win16->matchesInstalledData(&mine), 0);
    static_cast<GValueAttribute*>(mine.findById(927))->setValue(14113);
    EXPECT_EQ(win16->matchesInstalledData(&mine), 1);
    ASSERT_TRUE(factory->setPrinterString(*win16, "LastUpdateType", "User"));
    static_cast<GValueAttribute*>(mine.findById(927))->setValue(5);
    EXPECT_EQ(win16->matchesInstalledData(&mine), 1);
}

// A font data file of one font whose stamp is given.
void writeFontFile(const std::string& windowsName, std::uint32_t stamp) {
    // ASSERT_TRUE ends only this helper when it fails; the calling test goes on.
    ASSERT_TRUE(writeMSDFontFile(windowsName, msdFontFile(stamp, {{"Face", "S", 400}})));
}

GDeviceFontList* fontData(std::int32_t key, std::uint32_t stamp) {
    auto* list = new GDeviceFontList(key);
    list->setStamp(stamp);
    return list;
}

TEST_F(DriverSettingsTest, AddedFontsFollowTheSlotsAndTheirStamps) {
    // Slot 6 (device id 422) holds fonts; slot 0 (416) no longer does.
    writeFontFile("C:\\FONTS\\DIMM1.FNT", 7);
    // The file's stamp is 7. Slot 6 has the id 416 + 6 = 422, so this path and the slot state
    // together make its fonts present.
    ASSERT_TRUE(factory->setPrinterString(*win16, "DIMMFonts1", "C:\\FONTS\\DIMM1.FNT"));
    setMassStorageDeviceState(*win16, 6, 1);
    // Stamp 9 is above the file's 7 and is kept; the later run stores 3, which is below 7, so the
    // file's data take over. Entry 416 goes because its slot has no fonts.
    GDeviceFontListComposite stored;
    stored.insert(fontData(416, 1));
    stored.insert(fontData(422, 9));
    ASSERT_TRUE(factory->saveObject(*win16, "AddedFonts", stored));

    std::unique_ptr<MPersistent> list(win16->refreshAddedFonts());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->findById(416), nullptr) << "the absent slot's entry is removed";
    ASSERT_NE(list->findById(422), nullptr);
    EXPECT_EQ(fontDataStamp(*list->findById(422)), 9u) << "a newer stored entry stays";
    EXPECT_TRUE(isMassStorageFontsEnabled(*win16));
    std::unique_ptr<MPersistent> saved(factory->loadNamedObject(*win16, "AddedFonts", 0));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->entries(), 1);

    GDeviceFontListComposite older;
    older.insert(fontData(422, 3));
    ASSERT_TRUE(factory->saveObject(*win16, "AddedFonts", older));
    list.reset(win16->refreshAddedFonts());
    ASSERT_NE(list->findById(422), nullptr);
    EXPECT_EQ(fontDataStamp(*list->findById(422)), 7u) << "the data read replace an older entry";
}

TEST_F(DriverSettingsTest, PruningKeepsOnlyTheStorageFontsOfTheList) {
    auto* fonts = new GDeviceFontListComposite;
    // 416 and 417 are storage font ids, 500 is not. Of the storage ids, 416 is absent from the
    // list and goes, while 417 takes the list's stamp of 4 in place of 1.
    fonts->insert(fontData(416, 1));
    fonts->insert(fontData(417, 1));
    fonts->insert(fontData(500, 1));
    configuration->insert(fonts);
    ASSERT_EQ(configuration->findById(kDeviceFontListId), fonts);
    GDeviceFontListComposite list;
    list.insert(fontData(417, 4));
    win16->pruneAddedFonts(&list);
    EXPECT_EQ(fonts->findById(416), nullptr);
    ASSERT_NE(fonts->findById(417), nullptr);
    EXPECT_EQ(fontDataStamp(*fonts->findById(417)), 4u);
    EXPECT_NE(fonts->findById(500), nullptr) << "not a storage font id";
    // A null list counts as an empty one: the remaining storage font goes and the other font
    // stays.
    win16->pruneAddedFonts(nullptr);
    EXPECT_EQ(fonts->findById(417), nullptr);
    EXPECT_NE(fonts->findById(500), nullptr);
}

} // namespace

namespace {

struct PaperName {
    std::uint32_t number;
    std::int16_t id;
    std::string name;
    bool operator==(const PaperName&) const = default;
};

// Callback for the paper walk. The data pointer must be a vector of PaperName, since it is cast
// back unchecked. It answers 1 after the first name and 0 after the second, and 0 ends the walk.
std::int16_t collectPaperName(std::uint32_t number, std::int16_t id, const std::string& name,
                              void* data) {
    auto& names = *static_cast<std::vector<PaperName>*>(data);
    names.push_back({number, id, name});
    return names.size() < 2 ? 1 : 0;
}

std::int16_t collectMediaName(const std::string& name, void* data) {
    static_cast<std::vector<std::string>*>(data)->push_back(name);
    return 1;
}

TEST_F(DriverSettingsTest, PaperAndMediaNamesComeFromTheResourceModule) {
    std::vector<PaperName> papers;
    std::vector<std::string> media;
    // Names need the configuration's resource module, which is not registered yet. The two walks
    // answer differently without it, 0 for papers and 1 for media.
    EXPECT_EQ(win16->enumeratePaperNames(collectPaperName, &papers, 0, document), 0);
    EXPECT_EQ(win16->enumerateMediaNames(collectMediaName, &media, 0, document), 1);
    EXPECT_TRUE(papers.empty() && media.empty()) << "no resource module";

    platform::ModuleImage image;
    image.strings = {{1001, "A4"}, {1002, "Letter"}};
    platform::registerModule(sample::kConfigurationString, std::move(image));
    // The second name stops the walk.
    EXPECT_EQ(win16->enumeratePaperNames(collectPaperName, &papers, 0, document), 2);
    EXPECT_EQ(papers,
              (std::vector<PaperName>{{1, sample::kA4, "A4"}, {2, sample::kLetter, "Letter"}}));
    EXPECT_EQ(win16->enumerateMediaNames(collectMediaName, &media, 0, document), 1);
    EXPECT_EQ(media, (std::vector<std::string>{"A4", "Letter"}));
}

TEST_F(DriverSettingsTest, PrinterDataFillTheInstalledOptions) {
    auto* names = new MAssociationList(0x3B6);
    // Pairs an option id with the name of the printer value that supplies it. The id is the value
    // of the key attribute, whose own object id is 0.
    const auto name = [names](int id, const char* valueName) {
        names->insertAssociation(
            new MPersistentAssociation(new GValueAttribute(static_cast<std::int16_t>(id), 0),
                                       new GStringAttribute(valueName, 0)));
    };
    name(307, "TrayCount");
    name(316, "UpperName");
    name(500, "Feeders");
    configuration->insert(names);
    GAttributeComposite settings(kBaseSettingsId);
    auto* installed = new GAttributeComposite(kInstalledOptionsId);
    installed->insert(value(307, 0));
    installed->insert(new GStringAttribute("", 316));
    // The range runs from 1 to 5 and starts at 1. A printer value of 9 lies outside and leaves the
    // 1 alone; 4 is taken.
    installed->insert(new GRangeAttribute(1, 5, 1, 1, 500));
    settings.insert(installed);
    ASSERT_TRUE(factory->setPrinterNumber(*win16, "TrayCount", 3));
    ASSERT_TRUE(factory->setPrinterString(*win16, "UpperName", "Envelope"));
    ASSERT_TRUE(factory->setPrinterNumber(*win16, "Feeders", 9));
    win16->applyPrinterData(settings);
    EXPECT_EQ(settingValue(&settings, 307).value_or(-999), 3);
    EXPECT_EQ(static_cast<GStringAttribute*>(settings.findById(316))->value(), "Envelope");
    EXPECT_EQ(settingValue(&settings, 500).value_or(-999), 1) << "outside the range";
    ASSERT_TRUE(factory->setPrinterNumber(*win16, "Feeders", 4));
    win16->applyPrinterData(settings);
    EXPECT_EQ(settingValue(&settings, 500).value_or(-999), 4);
}

} // namespace
