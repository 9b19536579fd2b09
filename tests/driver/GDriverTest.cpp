/*
 * Exercises the driver base class through TestDriver, first without data and then over the sample
 * model. The sample fixture moves the stored composites out of a root into the driver. Lookups
 * then lead from the device tree to the printer peripheral, on to its configuration and to the
 * members there, and a gap on that path must end in null, 0 or an empty string. The remaining
 * tests build small trees of their own for id mappings, user forms, paper size kinds and the
 * copying of values between composites.
 */
#include "driver/GDriver.h"

#include "command/GPrinter.h"
#include "driver/GExtensionHost.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/GResourceMapping.h"
#include "foundation/GResourceMappingList.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MAssociationList.h"
#include "foundation/MPersistentAssociation.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "tests/support/SampleModelData.h"
#include "tests/support/TestDriver.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

GAttributeComposite* composite(std::int32_t id) {
    return new GAttributeComposite(id);
}

// Takes pairs of id and value, although GValueAttribute wants the value first: {266, 11} becomes
// the attribute 266 with the value 11. Values are cut to 16 bits, so they must fit.
GAttributeComposite* withValues(std::int32_t id,
                                std::initializer_list<std::pair<int, int>> values) {
    GAttributeComposite* result = composite(id);
    for (auto [attribute, value] : values) {
        result->insert(new GValueAttribute(static_cast<std::int16_t>(value), attribute));
    }
    return result;
}

TEST(GDriverTest, ConstructionLeavesEverythingEmpty) {
    TestDriver driver;
    EXPECT_EQ(driver.printerName(), "Office");
    EXPECT_EQ(driver.appFlags(), 0u);
    EXPECT_EQ(driver.deviceTree(), nullptr);
    EXPECT_EQ(driver.idMappings(), nullptr);
    EXPECT_EQ(driver.osTrayMap(), nullptr);
    EXPECT_EQ(driver.userFormMappings(), nullptr);
    // The one object that exists from the start; the device tree, the mapping lists and what is
    // found through them stay null until data is set.
    EXPECT_NE(driver.extensionHost(), nullptr);
    EXPECT_EQ(driver.printerPeripheral(), nullptr);
    EXPECT_EQ(driver.printerConfiguration(), nullptr);
    EXPECT_EQ(driver.printingLanguage(), nullptr);
    EXPECT_EQ(driver.mediaPool(), nullptr);
    EXPECT_EQ(driver.paperHandlingDevices(), nullptr);
    EXPECT_EQ(driver.resolutionValue(), 0);
    EXPECT_EQ(driver.cachedSettingValue(), 0);
    EXPECT_EQ(driver.configurationString(), "");
    EXPECT_EQ(driver.releaseMemory(), 0);
    EXPECT_EQ(driver.keepsAbsentStorageFonts(), 0);
    EXPECT_EQ(driver.passThroughValue(1, 2, 3, 4, 5), 5);
    EXPECT_EQ(driver.enumeratePaperNames(nullptr, nullptr, 0, nullptr), 0);
    EXPECT_EQ(driver.enumerateMediaNames(nullptr, nullptr, 0, nullptr), 0);
    EXPECT_EQ(driver.reservedOperation22(), 0);
}

class SampleDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::unique_ptr<MPersistentComposite> root(sample::modelRoot());
        // The root is deleted at the end of SetUp, so the composites must have left it for the
        // driver. The entry count of 0 confirms that none stays behind to be deleted with it.
        driver.takeSettingsComposites(*root);
        EXPECT_EQ(root->entries(), 0) << "every stored composite is taken";
    }
    TestDriver driver;
};

TEST_F(SampleDriverTest, LookupsFindPeripheralConfigurationAndWriter) {
    ASSERT_NE(driver.deviceTree(), nullptr);
    EXPECT_EQ(driver.deviceTree()->objectId(), kDeviceTreeId);
    ASSERT_NE(driver.idMappings(), nullptr);
    EXPECT_NE(driver.osTrayMap(), nullptr);
    EXPECT_NE(driver.userFormMappings(), nullptr);
    GPeripheral* printer = driver.printerPeripheral();
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->objectId(), kPrinterPeripheralId);
    // The same object is expected, not an equal one: changes made through either pointer reach the
    // one configuration, which later tests rely on.
    EXPECT_EQ(driver.printerConfiguration(), printer->configuration());
    ASSERT_NE(driver.printingLanguage(), nullptr);
    EXPECT_TRUE(driver.printingLanguage()->isKindOf(GPrinter::kPrintingLanguageKind));
    ASSERT_NE(driver.mediaPool(), nullptr);
    EXPECT_EQ(driver.mediaPool()->objectId(), kMediaPoolId);
    ASSERT_NE(driver.paperHandlingDevices(), nullptr);
    EXPECT_EQ(driver.paperHandlingDevices()->objectId(), kPaperHandlingDevicesId);
    EXPECT_EQ(driver.resolutionValue(), sample::kResolution);
    EXPECT_EQ(driver.configurationString(), sample::kConfigurationString);
    std::int16_t id = 0;
    EXPECT_TRUE(driver.mapSystemToDriverId(9, id));
    EXPECT_EQ(id, 23);
}

// Breaks the lookup path from its far end towards the root: first an empty configuration, then a
// peripheral of the wrong type, then no tree, and finally a root without usable composites.
TEST_F(SampleDriverTest, MissingMembersAnswerNull) {
    // Empties the configuration but keeps the object, so the configuration itself is still found
    // while its members are not.
    driver.printerConfiguration()->clear();
    EXPECT_NE(driver.printerConfiguration(), nullptr);
    EXPECT_EQ(driver.mediaPool(), nullptr);
    EXPECT_EQ(driver.paperHandlingDevices(), nullptr);
    EXPECT_EQ(driver.resolutionValue(), 0);
    EXPECT_EQ(driver.configurationString(), "");

    // Member 76 missing, or not a peripheral.
    auto* tree = composite(kDeviceTreeId);
    // The id is right but the object is a plain composite, so a lookup by id alone would wrongly
    // succeed. The configuration and the printing language hang on the peripheral and must be null
    // with it.
    tree->insert(composite(kPrinterPeripheralId));
    driver.setDeviceTree(tree);
    EXPECT_EQ(driver.printerPeripheral(), nullptr);
    EXPECT_EQ(driver.printerConfiguration(), nullptr);
    EXPECT_EQ(driver.printingLanguage(), nullptr);
    driver.setDeviceTree(nullptr);
    EXPECT_EQ(driver.printerConfiguration(), nullptr);

    // A root without the stored composites, or with mapping lists of the wrong kind.
    MPersistentComposite root(0);
    // Carries the id of the mapping list on an object of another type, which must not be accepted
    // as the list.
    root.insert(composite(kIdMappingsId));
    driver.takeSettingsComposites(root);
    EXPECT_EQ(driver.deviceTree(), nullptr);
    // SetUp had given the driver a list, so null shows that taking from a new root replaces the
    // earlier composites even when the root has no fitting one.
    EXPECT_EQ(driver.idMappings(), nullptr);
    EXPECT_EQ(driver.osTrayMap(), nullptr);
}

// The first read stores the value in the driver, and later changes to the attribute stay hidden
// until rebind drops it. The test tells the two apart only while the sample's value is not 8.
TEST_F(SampleDriverTest, CachedSettingIsKeptUntilRebind) {
    EXPECT_EQ(driver.cachedSettingValue(), sample::kCachedSetting);
    auto* setting =
        dynamic_cast<GValueAttribute*>(driver.printerConfiguration()->findById(kCachedSettingId));
    ASSERT_NE(setting, nullptr);
    setting->setValue(8);
    EXPECT_EQ(driver.cachedSettingValue(), sample::kCachedSetting) << "kept";
    driver.rebind(nullptr);
    EXPECT_EQ(driver.cachedSettingValue(), 8);
}

TEST_F(SampleDriverTest, NamedEntryIsSelectedIgnoringCase) {
    GAttributeComposite target(1);
    EXPECT_TRUE(driver.selectNamedEntry("DRAFT", target));
    ASSERT_EQ(target.entries(), 1);
    std::int16_t value = 0;
    ASSERT_TRUE(attributeValue(target.findById(361), value));
    EXPECT_EQ(value, 12);
    const auto* entries = dynamic_cast<GAttributeComposite*>(
        driver.printerConfiguration()->findById(kNamedEntriesId));
    ASSERT_NE(entries, nullptr);
    EXPECT_NE(target.findById(kBaseSettingsId), entries->members().at(1)->findById(kBaseSettingsId))
        << "a copy: the configuration keeps its own";
    // A name that is not found returns false and leaves the target as it was, with the one entry
    // from the earlier call.
    EXPECT_FALSE(driver.selectNamedEntry("Photo", target));
    EXPECT_EQ(target.entries(), 1);
}

TEST_F(SampleDriverTest, SupportedSizeListDecidesTheKind) {
    auto* sizes = new MAssociationList(kSupportedSizesId);
    // The list holds size 9 with the value 1. Size 9 is therefore of kind 1, while 1 and 0x4001
    // are not listed and become kind 2.
    sizes->insert(new MPersistentAssociation(new GValueAttribute(9, 0), new GValueAttribute(1, 0)));
    driver.printerConfiguration()->insert(sizes);
    EXPECT_EQ(driver.paperSizeKind(nullptr, 9, 0, 600, 600), 1);
    EXPECT_EQ(driver.paperSizeKind(nullptr, 1, 0, 600, 600), 2);
    EXPECT_EQ(driver.paperSizeKind(nullptr, 0x4001, 0, 600, 600), 2);
}

TEST(GDriverTest, IdMappingsWorkBothWays) {
    TestDriver driver;
    std::int16_t id = 0;
    // Without a mapping list the lookup fails instead of reading through a null pointer.
    EXPECT_FALSE(driver.mapSystemToDriverId(9, id));
    auto* mappings = new GResourceMappingList(kIdMappingsId);
    // The second argument is the system id and the third the driver id, so 9 maps to 23 one way
    // and 2 maps to 1 the other.
    mappings->add(new GResourceMapping(100, 9, 23, 0));
    mappings->add(new GResourceMapping(101, 1, 2, 0));
    driver.setIdMappings(mappings);
    EXPECT_TRUE(driver.mapSystemToDriverId(9, id));
    EXPECT_EQ(id, 23);
    EXPECT_TRUE(driver.mapDriverToSystemId(2, id));
    EXPECT_EQ(id, 1);
    // 9 occurs only as a system id, so finding it here would mean that the wrong column was
    // searched.
    EXPECT_FALSE(driver.mapDriverToSystemId(9, id));
}

TEST(GDriverTest, RemovedUserFormIsDeleted) {
    TestDriver driver;
    GAttributeComposite list(700);
    auto* form = new GStringAttribute("Form A", 1);
    list.insert(form);
    GStringAttribute other("Form B", 2);
    // This form lives on the stack and is not in the list, so it must be refused without being
    // deleted.
    EXPECT_FALSE(driver.removeUserForm(&other, list));
    // On success the form is deleted as well as taken out, so the pointer must not be used from
    // here on.
    EXPECT_TRUE(driver.removeUserForm(form, list));
    EXPECT_EQ(list.entries(), 0);
}

TEST(GDriverTest, PaperSizeKinds) {
    TestDriver driver;
    // 0x4000 and 0x7FFF are the ends of the range that gives kind 2 here; 0x7FFF is also the
    // largest 16-bit signed value. Size 1 is kind 2 in the test with a list, whereas the ordinary
    // size 9 is kind 1 here without one.
    EXPECT_EQ(driver.paperSizeKind(nullptr, 0x4000, 0, 600, 600), 2);
    EXPECT_EQ(driver.paperSizeKind(nullptr, 0x7FFF, 0, 600, 600), 2);
    EXPECT_EQ(driver.paperSizeKind(nullptr, 9, 0, 600, 600), 1) << "no supported-size list";
}

TEST(GDriverTest, PaperSizeKindForSettingsPassesOrientationAndResolution) {
    struct Recording : TestDriver {
        // Records the arguments in place of the real decision. The answer 7 is not one of the
        // kinds seen elsewhere, so getting it back shows that the result is passed on unchanged.
        std::int16_t paperSizeKind(const MPersistent*, std::int16_t size, std::int16_t orientation,
                                   std::int16_t x, std::int16_t y) override {
            seen = {size, orientation, x, y};
            return 7;
        }
        std::array<std::int16_t, 4> seen{};
    } driver;
    GAttributeComposite settings(kDocumentSettingsId);
    settings.insert(new GValueAttribute(2, kOrientationId));
    // The two resolutions differ so that a swap of x and y would be noticed.
    settings.insert(withValues(kResolutionId, {{kXResolutionId, 600}, {kYResolutionId, 300}}));
    EXPECT_EQ(driver.paperSizeKindForSettings(settings, 9), 7);
    EXPECT_EQ(driver.seen, (std::array<std::int16_t, 4>{9, 2, 600, 300}));
    GAttributeComposite empty(kDocumentSettingsId);
    // Orientation and both resolutions are missing here and must arrive as 0, while the size is
    // still passed on.
    driver.paperSizeKindForSettings(empty, 5);
    EXPECT_EQ(driver.seen, (std::array<std::int16_t, 4>{5, 0, 0, 0}));
}

// Values go from the job options to the N-up composite under the same ids. The ids cover the
// separate cases: 266 and 268 are copied, 267 has no target, and 269 has both ends but stays 0.
TEST(GDriverTest, ValuesAreCopiedByTheTable) {
    GAttributeComposite from(1);
    from.insert(withValues(kJobOptionsId, {{266, 11}, {267, 12}, {268, 13}, {269, 14}}));
    GAttributeComposite to(2);
    to.insert(withValues(kNUpId, {{266, 0}, {268, 0}, {269, 0}}));
    GDriver::copyValuesByTable(from, to);
    // The fallback -999 differs from the expected values, so a missing attribute cannot pass for a
    // copied one.
    EXPECT_EQ(settingValue(findSetting(&to, kNUpId), 266).value_or(-999), 11);
    EXPECT_EQ(settingValue(findSetting(&to, kNUpId), 268).value_or(-999), 13);
    EXPECT_EQ(settingValue(findSetting(&to, kNUpId), 269).value_or(-999), 0) << "not in the table";
    EXPECT_EQ(to.findById(kNUpId)->findById(267), nullptr) << "a missing target is not made";

    // Without the source composite nothing is written: the 11 from the first copy stays and is not
    // reset to 0.
    GAttributeComposite noSource(3);
    GDriver::copyValuesByTable(noSource, to);
    EXPECT_EQ(settingValue(findSetting(&to, kNUpId), 266).value_or(-999), 11);
}

} // namespace
