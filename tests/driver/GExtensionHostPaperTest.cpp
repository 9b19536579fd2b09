#include "command/GCommandComposite.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GPageStart.h"
#include "command/GPassThroughCommand.h"
#include "foundation/GConfiguration.h"
#include "foundation/GResourceMapping.h"
#include "foundation/GResourceMappingList.h"
#include "foundation/GSelectionString.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MAssociationList.h"
#include "foundation/SettingIds.h"
#include "media/GBin.h"
#include "media/GPaperHandlingDevice.h"
#include "media/GTray.h"
#include "platform/kit/KitClassRegistry.h"
#include "platform/win16/PrinterData.h"
#include "tests/driver/ExtensionHostFixture.h"
#include "tests/support/SampleModelDriver.h"
#include "win16/ClassStartupTable.h"

#include <gtest/gtest.h>

namespace {

using extension::BinEntry;
using extension::TrayEntry;
using extension::WORD;

// The sample printer with the host's stored lists and empty installed-option names.
class PaperDriver : public SampleModelDriver {
public:
    PaperDriver() : SampleModelDriver(0) {}
    // The temporary HostDriver is gone when this returns, so the settings it creates must not
    // depend on it.
    MPersistent* createDocumentSettings() override { return HostDriver().createDocumentSettings(); }
};

// Tray 19 becomes driver tray 51, the last one accepted, and is stored with the language value 7.
// Tray 20 would be 52 and is left out.
const TrayEntry kTrays[] = {{"Tray 19", 19, 7}, {"Tray 20", 20, 8}};
// Bin 29 becomes member 70 of its device but key 59 of the bin map. Bin 30 would be 71 and 60 and
// is left out.
const BinEntry kBins[] = {{"Bin 29", 29, "BIN29"}, {"Bin 30", 30, "BIN30"}};

class ExtensionPaper : public ExtensionHostTest {
protected:
    void SetUp() override {
        ExtensionHostTest::SetUp();
        ASSERT_TRUE(platform::installPrinter("Office", "Test Model", "LPT1:"));
        registerStartupClasses(classes);
        paper = std::make_unique<PaperDriver>();
        // The bin pool is member 90 of the feeder configuration 228.
        GConfiguration* configuration = paper->printerConfiguration();
        configuration->findById(kFeederConfigurationId)
            ->insert(configuration->removeById(kPaperHandlingDevicesId));
        module = std::make_unique<ExtensionModuleStandIn>("paper.dll");
        module->trays = {{"Extra trays", 2, kTrays}};
        module->bins = {{"Extra bins", 2, kBins}};
    }
    void TearDown() override {
        // The printer owns the host that calls the module, so it goes first.
        paper.reset();
        module.reset();
        ExtensionHostTest::TearDown();
    }
    // Hides the fixture's own host, so that the tests reach the one belonging to the sample
    // printer.
    GExtensionHost& host() { return *paper->extensionHost(); }
    template <class T> std::unique_ptr<T> stored(const char* name) {
        // The caller owns the loaded object. The result is null when the object is not a T, so it
        // has to be tested before use.
        return std::unique_ptr<T>(dynamic_cast<T*>(factory->loadNamedObject(*paper, name, 0)));
    }
    // The sample printer has no map of these kinds: stored ones stand in.
    void storeMaps() {
        ASSERT_TRUE(factory->saveObject(*paper, "ZOROSTrayMap", GResourceMappingList(84)));
        ASSERT_TRUE(factory->saveObject(*paper, "ZORPDLTrayMap", MAssociationList(85)));
        ASSERT_TRUE(factory->saveObject(*paper, "ZORPJLBinMap", MAssociationList(93)));
    }
    // The extension's device of that id in the stored bin pool, null when there is none.
    std::unique_ptr<GPaperHandlingDevice> storedDevice(std::int16_t id) {
        const auto composite = stored<GAttributeComposite>("ZORBinPool");
        for (std::uint16_t i = 0; composite != nullptr && i < composite->entries(); ++i) {
            const auto* device =
                dynamic_cast<const GPaperHandlingDevice*>(composite->members().at(i));
            // The pool can hold devices of the printer with the same id, so the name has to start
            // with "Extra" as well.
            if (device != nullptr && device->id() == id && device->name().rfind("Extra", 0) == 0) {
                // The loaded pool is destroyed on return, so the caller gets a copy of the device.
                return std::make_unique<GPaperHandlingDevice>(*device);
            }
        }
        return nullptr;
    }
    std::string option(std::int32_t id) {
        const std::string* name = settingText(paper->documentSettings(), id);
        return name != nullptr ? *name : "<none>";
    }

    KitClassRegistry classes;
    // Declared after the registry it refers to, so that it is also destroyed before it.
    KitClassRegistry::Scope scope{classes};
    std::unique_ptr<PaperDriver> paper;
    std::unique_ptr<ExtensionModuleStandIn> module;
};

TEST_F(ExtensionPaper, TraysUpToNineteenAreInstalledWithTheirMapsAndTheOptionName) {
    storeMaps();
    module->info.flags = extension::kAddsTrays;
    ASSERT_EQ(host().registerExtension("paper.dll"), 0);
    // The trays are installed as a device with id 0, the bins as one with id 1.
    const std::unique_ptr<GPaperHandlingDevice> device = storedDevice(0);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->isOptional(), 1);
    const auto* tray = dynamic_cast<const GTray*>(device->findMember(51));
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->objectId(), 82);
    EXPECT_EQ(device->findMember(52), nullptr) << "tray 20 lies beyond driver tray 51";

    const auto trays = stored<GResourceMappingList>("ZOROSTrayMap");
    ASSERT_NE(trays, nullptr);
    const GResourceMapping* mapping = trays->findByDriverId(51);
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(mapping->systemId(), 307);
    EXPECT_EQ(mapping->nameStringId(), 10569);
    EXPECT_EQ(trays->findByDriverId(52), nullptr);
    const auto languageTrays = stored<MAssociationList>("ZORPDLTrayMap");
    ASSERT_NE(languageTrays, nullptr);
    const GValueAttribute key(51, 0);
    // The 7 is the third field of the entry for tray 19, found under driver tray 51.
    EXPECT_EQ(settingValue(languageTrays->findValue(&key), 0), 7);
    EXPECT_EQ(option(315), "Extra trays");

    // Unregistering has to undo each place that registering wrote to: the pool, both tray maps and
    // the option name.
    ASSERT_EQ(host().unregisterExtension("paper.dll"), 0);
    EXPECT_EQ(storedDevice(0), nullptr);
    EXPECT_EQ(stored<GResourceMappingList>("ZOROSTrayMap")->findByDriverId(51), nullptr);
    EXPECT_EQ(stored<MAssociationList>("ZORPDLTrayMap")->findValue(&key), nullptr);
    EXPECT_EQ(option(315), "");
}

TEST_F(ExtensionPaper, TheOptionNamesAreSetOnlyWhenEmptyAndResetOnlyWhenTheirOwn) {
    storeMaps();
    module->info.flags = extension::kAddsTrays | extension::kAddsBins;
    // Setting 315 names the tray option and 316 the bin option. Filling 315 beforehand shows that
    // registering leaves a name already there.
    const GStringAttribute lower("Lower", 315);
    paper->documentSettings()->replaceById(315, &lower);
    ASSERT_EQ(host().registerExtension("paper.dll"), 0);
    EXPECT_EQ(option(315), "Lower");
    EXPECT_EQ(option(316), "Extra bins");
    ASSERT_EQ(host().unregisterExtension("paper.dll"), 0);
    // "Lower" is not the name of the extension's device and stays, whereas 316 still holds "Extra
    // bins" and is emptied.
    EXPECT_EQ(option(315), "Lower");
    EXPECT_EQ(option(316), "");
}

TEST_F(ExtensionPaper, BinsUpToTwentyNineAreInstalledInThePoolAndThePjlMap) {
    storeMaps();
    module->info.flags = extension::kAddsBins;
    ASSERT_EQ(host().registerExtension("paper.dll"), 0);
    const std::unique_ptr<GPaperHandlingDevice> device = storedDevice(1);
    ASSERT_NE(device, nullptr);
    EXPECT_NE(dynamic_cast<const GBin*>(device->findMember(70)), nullptr);
    EXPECT_EQ(device->findMember(71), nullptr);
    const auto bins = stored<MAssociationList>("ZORPJLBinMap");
    ASSERT_NE(bins, nullptr);
    // The map is keyed by 59 and not by 70, the id that the same bin has in the pool.
    const GValueAttribute key(59, 0);
    const auto* pjl = dynamic_cast<const GSelectionString*>(bins->findValue(&key));
    ASSERT_NE(pjl, nullptr);
    EXPECT_EQ(pjl->text(), "BIN29");
    const GValueAttribute beyond(60, 0);
    EXPECT_EQ(bins->findValue(&beyond), nullptr);
}

TEST_F(ExtensionPaper, MissingMapsAnswer7Or8ByTheCombinationRule) {
    // storeMaps is left out on purpose here, so neither the tray maps nor the bin map can be used.
    module->info.flags = extension::kAddsTrays | extension::kAddsBins;
    EXPECT_EQ(host().registerExtension("paper.dll"), extension::kNoTrayMap)
        << "the sample's tray map is no mapping list; trays come first";
    // The pool is written before the maps are looked up, so a missing map does not take the device
    // back.
    EXPECT_NE(storedDevice(0), nullptr) << "the devices stay in the pool";
    // With no trays asked for, the tray map does not matter and the missing bin map decides the
    // answer.
    ExtensionModuleStandIn other("bins.dll", "Bins only");
    other.info.flags = extension::kAddsBins;
    other.bins = module->bins;
    EXPECT_EQ(host().registerExtension("bins.dll"), extension::kNoBinMap);
    ExtensionModuleStandIn none("none.dll", "Nothing");
    EXPECT_EQ(host().registerExtension("none.dll"), 0) << "neither kind asked for";
    ExtensionModuleStandIn failing("failing.dll", "Failing");
    failing.info.flags = extension::kAddsTrays;
    failing.trays = module->trays;
    // A failure reported by the module itself is handed on unchanged.
    failing.devicesAnswer = 4;
    EXPECT_EQ(host().registerExtension("failing.dll"), 4);
}

} // namespace

namespace {

using ExtensionOnSamplePrinter = ExtensionPaper;

TEST_F(ExtensionOnSamplePrinter, ThePclXLWriterGivesLanguage12AndReceivesThePageBytes) {
    WORD answer = 0;
    // The settings are empty, so the answer to question 10 has to come from the printer and not
    // from them.
    const std::unique_ptr<MPersistent> settings(node(0));
    EXPECT_EQ(host().answerForSettings(10, &answer, settings.get()), 0);
    EXPECT_EQ(answer, extension::kLanguagePclXL);

    ExtensionModuleStandIn pages("pages.dll", "Pages", "pages.job");
    pages.capability = extension::kAfterPageStart;
    pages.answers = {{512, "bytes"}};
    ASSERT_EQ(host().registerExtension("pages.dll"), 0);
    GDocumentStart start;
    host().startJob(start);
    const GCommandPtr page(new GPageStart());
    const GCommandPtr answered = host().appendExtensionData(page, false);
    auto* composite = dynamic_cast<GCommandComposite*>(answered.get());
    ASSERT_NE(composite, nullptr);
    // The composite holds the page command at index 0 and the module's bytes after it.
    ASSERT_EQ(composite->entries(), 2);
    const auto* bytes =
        dynamic_cast<const GPassThroughCommand*>(composite->asComposite()->members().at(1));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->flags(), 767);
    GDocumentEnd end;
    host().endJob(end);
}

} // namespace
