#include "win16/GWin16Driver.h"

#include "command/GState.h"
#include "driver/MassStorageFonts.h"
#include "foundation/GFileSettingsManager.h"
#include "foundation/GResourceMapping.h"
#include "foundation/GResourceMappingList.h"
#include "job/GCustomMediaSize.h"
#include "platform/kit/KitClassRegistry.h"
#include "platform/win16/FileSystem.h"
#include "platform/win16/Profile.h"
#include "tests/support/SampleModelData.h"
#include "tests/win16/ServicesFactoryFixture.h"
#include "win16/ClassStartupTable.h"
#include "win16/GWin16DeviceMode.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <vector>

namespace {

// The Windows driver base of the sample model, without a job of its own.
class Win16TestDriver : public GWin16Driver {
public:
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

std::int16_t valueIn(const MPersistent* composite, std::int32_t id) {
    std::int16_t value = -999;
    const MPersistent* member = composite != nullptr ? composite->findById(id) : nullptr;
    return GDriver::attributeValue(member, value) ? value : -999;
}

std::vector<std::int32_t> memberIds(const MPersistent& composite) {
    std::vector<std::int32_t> ids;
    for (auto it = composite.createIterator(); it->advance();) {
        ids.push_back(it->current()->objectId());
    }
    return ids;
}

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
    for (const Case& c : {Case{300, true, 0x402C}, Case{9, true, 23}, Case{255, false, 0},
                          Case{static_cast<std::int16_t>(0xC0FF), true, -1},
                          Case{static_cast<std::int16_t>(0xC100), false, 0}}) {
        id = 0;
        EXPECT_EQ(win16->mapSystemToDriverId(c.from, id), c.mapped) << c.from;
        if (c.mapped) {
            EXPECT_EQ(id, c.to) << c.from;
        }
    }
    for (const Case& c : {Case{0x402C, true, 300}, Case{0x4000, true, 256},
                          Case{0x43E7, true, 1255}, Case{23, true, 9}, Case{0x43E8, false, 0},
                          Case{0x1234, true, 0x43E8 - 0x3F00}}) {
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
    EXPECT_EQ(base->objectId(), 0x168);
    const MPersistent* job = base->findById(0x16A);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->findById(0x103), nullptr) << "the media is replaced";
    EXPECT_EQ(valueIn(job, 0x104), win16->defaultPaperSize());
    EXPECT_EQ(valueIn(job, 0x110), win16->defaultPaperSize());
    EXPECT_EQ(valueIn(base->findById(0x16B), 0x101), 1);
    for (const std::int32_t id : {0x16C, 0x16D, 0x16E, 0x170, 0x11B}) {
        EXPECT_NE(base->findById(id), nullptr) << id;
    }
}

TEST_F(GWin16DriverTest, BaseModelNameSelectsItsEntry) {
    win16->printerConfiguration()->findById(369)->insert(sample::namedEntry("", 14));
    struct Case {
        const char* model;
        std::int16_t entry; // -999: none selected
    } cases[] = {
        {"QX Lumotype K4410 Series PCL6", 13},
        {"QX Lumotype K4410 SERIES", 13},
        {"QX Lumotype K4410 pcl6", 13},
        {"QX Lumotype K4410 PCL 6 Series", -999}, // "series" is looked for first
        {"Series 5", 14},                       // a match at the start leaves an empty name
        {"pcl", 14},
        {"QX Lumotype", -999},
    };
    for (const Case& c : cases) {
        Win16TestDriver driver(c.model);
        driver.printerConfiguration()->findById(369)->insert(sample::namedEntry("", 14));
        std::unique_ptr<MPersistent> base(driver.createBaseSettings());
        EXPECT_EQ(valueIn(base.get(), 361), c.entry) << c.model;
    }
    // A stored base name wins over the model name.
    ASSERT_TRUE(factory->setPrinterString(*win16, "Base", "Draft"));
    std::unique_ptr<MPersistent> base(win16->createBaseSettings());
    EXPECT_EQ(valueIn(base.get(), 361), 12);
}

TEST_F(GWin16DriverTest, ProfileSectionDropsTheColonOfThePort) {
    EXPECT_EQ(win16->profileSection(), "Office,LPT1");
    EXPECT_EQ(Win16TestDriver(sample::kModelName, "FILE").profileSection(), "Office,FILE");
    EXPECT_EQ(Win16TestDriver(sample::kModelName, "A:B:").profileSection(), "Office,A:B");
}

TEST_F(GWin16DriverTest, StoringBaseSettingsKeepsFourMembersApartAndPutsThemBack) {
    ASSERT_EQ(win16->loadDeviceMode(nullptr, 0, {}), 1);
    std::unique_ptr<MPersistent> base(win16->createBaseSettings());
    delete base->removeById(0x170);
    ASSERT_EQ(win16->storeBaseSettings(*base), 1);

    const std::vector<std::int32_t> ids = memberIds(*base);
    ASSERT_GE(ids.size(), 4u);
    EXPECT_EQ(std::vector<std::int32_t>(ids.end() - 4, ids.end()),
              (std::vector<std::int32_t>{0x11B, 0x170, 0x16E, 0x16D}));
    EXPECT_EQ(base->findById(0x170)->entries(), 0) << "an empty state set stands in";

    const MPersistent* taken = win16->deviceMode()->settings();
    ASSERT_NE(taken, nullptr);
    for (const std::int32_t id : {0x11B, 0x170, 0x16E, 0x16D}) {
        EXPECT_EQ(taken->findById(id), nullptr) << id;
    }
    EXPECT_EQ(taken->serialNumber(), 0u);
    EXPECT_EQ(taken->findById(0x16A)->serialNumber(), 0u);

    std::unique_ptr<GSettingsManager> manager(win16->settingsManager({}));
    std::unique_ptr<MPersistent> standIn(manager->getObject(0x170));
    ASSERT_NE(dynamic_cast<GState*>(standIn.get()), nullptr);
    EXPECT_EQ(standIn->entries(), 0);
    std::unique_ptr<MPersistent> stored(manager->getObject(0x16E));
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored->findById(0x114), nullptr);
}

TEST_F(GWin16DriverTest, DocumentSettingsAddTheCustomSizeAndFollowTheCompletenessRule) {
    ASSERT_EQ(win16->loadDeviceMode(nullptr, 0, {}), 1);
    win16->setDeviceModeState(-1);
    std::unique_ptr<MPersistent> document(win16->createDocumentSettings());
    EXPECT_EQ(win16->deviceModeState() & 1, 0);
    const MPersistent* sizes = document->findById(0x114);
    ASSERT_NE(sizes, nullptr);
    ASSERT_EQ(sizes->entries(), 1);
    const auto* custom = dynamic_cast<const GCustomMediaSize*>(sizes->createIterator()->advance()
                                                                   ? sizes->findById(0)
                                                                   : nullptr);
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->sizeId(), 0x4000);
    EXPECT_EQ(custom->unit(), GCustomMediaSize::kMicrometres);
    EXPECT_EQ(custom->dimensions(), (GMediaDimensions{210000, 297000}));
    EXPECT_TRUE(custom->name().empty());

    // A stored object missing: it comes from the base settings and is stored again.
    ASSERT_TRUE(factory->deletePrinterValue(*win16, "368"));
    document.reset(win16->createDocumentSettings());
    EXPECT_NE(document->findById(0x170), nullptr);
    EXPECT_EQ(document->findById(0x114)->entries(), 1) << "the settings are kept";
    std::unique_ptr<GSettingsManager> manager(win16->settingsManager({}));
    EXPECT_NE(std::unique_ptr<MPersistent>(manager->getObject(0x170)), nullptr);

    // Without installed options the settings are the base settings.
    ASSERT_TRUE(factory->deletePrinterValue(*win16, "365"));
    document.reset(win16->createDocumentSettings());
    EXPECT_EQ(document->objectId(), 0x168);
    EXPECT_EQ(document->findById(0x114)->entries(), 0);
}

TEST_F(GWin16DriverTest, LoadingFollowsTheStoredDefaultAndTheDefaultsOnlyFlag) {
    ASSERT_EQ(win16->loadDeviceMode(nullptr, 0, {}), 1);
    EXPECT_FALSE(win16->deviceMode()->startedFromDefault());
    EXPECT_EQ(win16->defaultsOnly(), 0);
    EXPECT_TRUE(hasValue("Default DevMode")) << "the base settings became the default";

    // Second load without DEVMODE: rebuilt from the stored default ("fresh").
    ASSERT_EQ(win16->loadDeviceMode(nullptr, 0, {}), 1);
    EXPECT_TRUE(win16->deviceMode()->startedFromDefault());
    EXPECT_EQ(win16->defaultsOnly(), 1);
    EXPECT_EQ(win16->deviceModeState(), -1);

    // Third: the device mode is replaced and nothing else happens.
    win16->setDeviceModeState(0);
    ASSERT_EQ(win16->loadDeviceMode(nullptr, 0, {}), 1);
    EXPECT_EQ(win16->deviceModeState(), 0);
    EXPECT_EQ(win16->defaultsOnly(), 1);

    // The device mode's own image answers at once; another DEVMODE rebuilds.
    std::vector<std::uint8_t> image(GWin16DeviceMode::kImageSize);
    ASSERT_EQ(win16->deviceMode()->writeImage(image.data(), image.size()), 1);
    ASSERT_EQ(win16->loadDeviceMode(image.data(), image.size(), {}), 1);
    EXPECT_EQ(win16->deviceModeState(), 0);
    EXPECT_EQ(win16->defaultsOnly(), 1);
    image[46] = 9; // A4
    ASSERT_EQ(win16->loadDeviceMode(image.data(), image.size(), {}), 1);
    EXPECT_EQ(win16->deviceModeState(), -1);
    EXPECT_EQ(win16->defaultsOnly(), 0);
    EXPECT_EQ(win16->deviceMode()->publicRecord().dmPaperSize, 9);
}

TEST_F(GWin16DriverTest, ADevModeSetsPaperOrientationAndResolution) {
    ASSERT_EQ(win16->loadDeviceMode(nullptr, 0, {}), 1);
    std::vector<std::uint8_t> image(GWin16DeviceMode::kImageSize);
    ASSERT_EQ(win16->deviceMode()->writeImage(image.data(), image.size()), 1);
    image[44] = 2;                 // landscape
    image[46] = 9;                 // A4
    image[58] = 0x2C, image[59] = 1; // 300
    image[64] = 0x2C, image[65] = 1;
    ASSERT_EQ(win16->loadDeviceMode(image.data(), image.size(), {}), 1);
    const GWin16DeviceMode& mode = *win16->deviceMode();
    EXPECT_EQ(valueIn(mode.settings(), 0x104), 23);
    EXPECT_EQ(valueIn(mode.settings(), 0x109), 90);
    EXPECT_EQ(mode.xResolution(), 300);
    EXPECT_EQ(mode.yResolution(), 300);
    EXPECT_EQ(mode.publicRecord().dmOrientation, 2);
    EXPECT_EQ(mode.publicRecord().dmSize, 148);
    EXPECT_EQ(mode.publicRecord().dmDriverExtra, 952);
    EXPECT_TRUE(mode.isIdenticalTo(image.data(), image.size()));
}

TEST_F(GWin16DriverTest, BadDevModesFailWithoutHarm) {
    ASSERT_EQ(win16->loadDeviceMode(nullptr, 0, {}), 1);
    std::vector<std::uint8_t> good(GWin16DeviceMode::kImageSize);
    ASSERT_EQ(win16->deviceMode()->writeImage(good.data(), good.size()), 1);
    struct Case {
        const char* what;
        std::size_t offset; // patched 16-bit word, or none
        std::uint16_t word;
        std::size_t size; // bytes handed in
    } cases[] = {
        {"shorter than the size fields", 0, 0, 40},
        {"driver data beyond the buffer", 0, 0, 148},
        {"public part too small", 36, 60, 1100},
        {"public part beyond the buffer", 36, 1200, 1100},
        {"unknown paper code", 46, 77, 1100},
        {"orientation 3", 44, 3, 1100},
        {"orientation 0", 44, 0, 1100},
        {"print quality 0", 58, 0, 1100},
        {"print quality negative", 58, 0xFFFC, 1100},
        {"y resolution 0", 64, 0, 1100},
        {"y resolution negative", 64, 0x8000, 1100},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bad(good.begin(), good.begin() + std::min(c.size, good.size()));
        if (c.offset != 0) {
            bad[c.offset] = static_cast<std::uint8_t>(c.word);
            bad[c.offset + 1] = static_cast<std::uint8_t>(c.word >> 8);
        }
        EXPECT_EQ(win16->loadDeviceMode(bad.data(), static_cast<std::uint32_t>(bad.size()), {}), 0)
            << c.what;
        EXPECT_EQ(win16->deviceMode()->xResolution(), sample::kResolution) << c.what;
    }
    EXPECT_EQ(win16->loadDeviceMode(good.data(), static_cast<std::uint32_t>(good.size()), {}), 1);
}

TEST_F(GWin16DriverTest, StoredSlotStatesAndSettingsObjectsAreRestoredWithoutInstalledOptions) {
    useWindows3();
    // A stored default device mode, and installed options only in the printer values, not in
    // the settings file.
    std::unique_ptr<MPersistent> base(win16->createBaseSettings());
    ASSERT_TRUE(factory->saveObject(*win16, "Default DevMode", *base));
    GAttributeComposite installed(0x16D);
    ASSERT_TRUE(factory->saveObject(*win16, "365", installed));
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
    EXPECT_EQ(win16->restoreSettingsObject(0x16D), 0);
    EXPECT_EQ(win16->restoreNamedSettingsObject("QuicksetPool"), 0);
    EXPECT_EQ(win16->restoreNamedSettingsObject("Missing"), 0);
    EXPECT_EQ(win16->loadDeviceMode(nullptr, 0, {}), 1);
}

TEST_F(GWin16DriverTest, StoredSettingsObjectsComeBackInTheCurrentShape) {
    // An object of an older shape: a member the defaults do not know, one missing.
    GAttributeComposite stored(0x16E);
    stored.insert(new GValueAttribute(5, 0x333));
    ASSERT_TRUE(factory->saveObject(*win16, "QuicksetPool", stored));
    EXPECT_EQ(win16->restoreNamedSettingsObject("QuicksetPool"), 1);
    std::unique_ptr<MPersistent> restored(factory->loadNamedObject(*win16, "QuicksetPool", 0));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->findById(0x333), nullptr);
    EXPECT_NE(restored->findById(0x114), nullptr);
}

TEST_F(GWin16DriverTest, SettingsFileIsNamedOnceInTheProfile) {
    useWindows3();
    const std::string name = win16->settingsFile({});
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(C:\\WINDOWS\\QXB[0-9A-Z]{5}\.PSD)"))) << name;
    EXPECT_EQ(win16->settingsFile({}), name);
    char buffer[261] = {};
    platform::GetProfileString("Office,LPT1", "SettingsFile", "", buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), name);

    // A private profile of its own gets a file of its own.
    ASSERT_EQ(win16->setProfileName("C:\\WINDOWS\\PRINTER.INI"), 1);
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
