// The copy of what the printer reported about its installed options into the sheet's settings.
#include "ui/InstalledOptionCopy.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "command/GPeripheral.h"
#include "driver/UiHostBlock.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "media/GBin.h"
#include "media/GPaperHandlingDevice.h"
#include "platform/win16/FarReferenceTable.h"

namespace {

// The least that makes a peripheral object possible; the tests need it only to carry the reported
// configuration.
class PlainPeripheral : public GPeripheral {
public:
    using GPeripheral::GPeripheral;
    PlainPeripheral* newSpecies() const override { return new PlainPeripheral; }
    PlainPeripheral* copy() const override { return new PlainPeripheral(*this); }
    std::uint32_t pipelineTraits() const override { return 0; }
};

// A device of one variant (key 1) holding a bin per id, and further variants up to `variants`.
GPaperHandlingDevice* device(const std::string& name, std::int16_t id, std::int16_t optional,
                             std::int16_t installed, std::initializer_list<std::int16_t> bins,
                             std::uint16_t variants = 1) {
    auto* made = new GPaperHandlingDevice(name, id, optional, installed, 1, 0, 0);
    // Each variant gets its own bins with the same names and ids, so a copy that walked all
    // variants would list every name more than once.
    for (std::uint16_t key = 1; key <= variants; ++key) {
        auto* variant = new GAttributeComposite(0);
        for (const std::int16_t bin : bins) {
            variant->insert(new GBin(name + " " + std::to_string(bin), bin, 0));
        }
        made->insertMember(key, GCountedSmrtPtr<MPersistent>(variant));
    }
    // The highest key is the default, so the variant count doubles as the value expected later: a
    // stacker with 2 variants must report 2.
    made->setDefaultMember(variants);
    return made;
}

class InstalledOptionCopyTest : public ::testing::Test {
protected:
    // Builds the two sides of the copy: a device tree whose printer holds the reported
    // configuration, and sheet settings that hold the installed options. The host block links to
    // both by reference, as copyInstalledOptions receives nothing else.
    void SetUp() override {
        auto* printer = new PlainPeripheral(kPrinterPeripheralId);
        reported = new GAttributeComposite(kFeederConfigurationId);
        printer->configuration()->insert(reported);
        deviceTree.insert(printer);

        installed = new GAttributeComposite(kInstalledOptionsId);
        for (const std::int32_t id :
             {kAgentUpdateStatusId, kWorkSpaceInstalledId, kDuplexUnitInstalledId,
              kCollationInstalledId, kHardDiskInstalledId, kEnvelopeFeederId, kOutputBinOptionId,
              kMainDeviceDefaultId, kJobRetentionInstalledId}) {
            // -1 marks an option as untouched, since no report below contains that value.
            installed->insert(new GValueAttribute(-1, id));
        }
        installed->insert(new GStringAttribute("old", kTrayDeviceNameId));
        installed->insert(new GStringAttribute("old", kBinDeviceNameId));
        auto* names = new GAttributeComposite(kReportedBinNamesId);
        // An old entry that a full copy must drop and not merely add to.
        names->insert(new GStringAttribute("stale", 0));
        installed->insert(names);
        auto* forms = new GAttributeComposite(kUserFormsId);
        installed->insert(forms);
        settings.insert(installed);

        auto& table = platform::FarReferenceTable::global();
        // The block holds 32-bit references, not pointers, so both trees must be entered in the
        // global table before their references are written into it.
        references = {table.add(&settings, uihost::kSettingsKind),
                      table.add(&deviceTree, uihost::kSettingsKind)};
        block.setField32(uihost::kSettingsOffset, references[0]);
        block.setField32(uihost::kDeviceTreeOffset, references[1]);
    }
    void TearDown() override {
        // The table is global and outlives the test, while the trees are members that die with it.
        // Without the removal, it would keep references to destroyed objects.
        for (const FARREF reference : references) {
            platform::FarReferenceTable::global().remove(reference);
        }
    }

    // -99 means that the setting is missing, which keeps it apart from -1, an option present but
    // not written.
    std::int16_t value(std::int32_t id) const { return settingValue(installed, id).value_or(-99); }
    std::string text(std::int32_t id) const { return settingTextOr(installed, id, "none"); }
    std::vector<std::string> binNames() const {
        std::vector<std::string> names;
        forEachMember(findSetting(installed, kReportedBinNamesId), [&](const MPersistent& name) {
            // Gives text and id as one string, such as "Stacker 4@0". The cast is unchecked, so
            // the container may hold only string attributes.
            names.push_back(static_cast<const GStringAttribute&>(name).value() + "@" +
                            std::to_string(name.objectId()));
        });
        return names;
    }
    // Fills in a complete report; only the mode varies, so differences between the tests come from
    // the mode alone.
    void report(std::int16_t mode) {
        reported->insert(new GValueAttribute(mode, kAgentUpdateStatusId));
        // The work space is a range from 0 to 64 whose current value is 12, and that value is what
        // gets copied.
        reported->insert(new GRangeAttribute(0, 64, 1, 12, kWorkSpaceId));
        reported->insert(new GValueAttribute(1, kDuplexUnitId));
        reported->insert(new GValueAttribute(1, kCollateAvailableId));
        reported->insert(new GValueAttribute(2, kHardDiskCountId));
        reported->insert(new GValueAttribute(1, kJobStorageAvailableId));
        auto* forms = new GAttributeComposite(kUserFormsId);
        forms->insert(new GStringAttribute("Form", 0));
        reported->insert(forms);
        // The order of the devices matters. The stacker comes before the sorter to show that the
        // first optional output device wins, the input unit that is not installed comes after the
        // one that is and must not replace its name, and the fixed device comes last because its
        // default counts only there.
        auto* devices = new GAttributeComposite(kPaperHandlingDevicesId);
        devices->insert(device("Tray unit", GPaperHandlingDevice::kInputDevice, 1, 1, {}));
        devices->insert(
            device("Stacker", GPaperHandlingDevice::kOutputDevice, 1, 1, {3, 4, 17, 18}, 2));
        devices->insert(device("Sorter", GPaperHandlingDevice::kOutputDevice, 1, 1, {5}, 3));
        devices->insert(device("Not fitted", GPaperHandlingDevice::kInputDevice, 1, 0, {}));
        devices->insert(device("Main", GPaperHandlingDevice::kInputDevice, 0, 1, {1, 2}, 3));
        reported->insert(devices);
    }

    // The trees are members, while reported and installed are plain pointers into them that SetUp
    // fills in.
    GAttributeComposite deviceTree{kDeviceTreeId};
    GAttributeComposite settings{0};
    GAttributeComposite* reported = nullptr;
    GAttributeComposite* installed = nullptr;
    // Declared before the block, which takes its address and size when it is constructed. It
    // starts zeroed, so both references are 0 until SetUp writes them.
    std::array<std::uint8_t, uihost::kSize> bytes{};
    uihost::UiHostBlock block{bytes.data(), bytes.size()};
    std::vector<FARREF> references;
};

TEST_F(InstalledOptionCopyTest, AReportedConfigurationFillsTheInstalledOptions) {
    report(2);
    EXPECT_EQ(copyInstalledOptions(block), 0);
    EXPECT_EQ(value(kAgentUpdateStatusId), 2);
    EXPECT_EQ(value(kWorkSpaceInstalledId), 12);
    EXPECT_EQ(value(kDuplexUnitInstalledId), 1);
    EXPECT_EQ(value(kCollationInstalledId), 1);
    // The report counts two hard disks, but the option only says whether one is installed, so 2
    // becomes 1.
    EXPECT_EQ(value(kHardDiskInstalledId), 1);
    // No envelope feeder is among the reported devices, so the option is written as 0 and does not
    // keep its -1.
    EXPECT_EQ(value(kEnvelopeFeederId), 0);
    EXPECT_EQ(value(kJobRetentionInstalledId), 1);
    EXPECT_EQ(text(kTrayDeviceNameId), "Tray unit");
    // The first optional output device walked gives name, default variant and bins 4 to 17.
    EXPECT_EQ(text(kBinDeviceNameId), "Stacker");
    EXPECT_EQ(value(kOutputBinOptionId), 2);
    // Bins 3 and 18 fall just outside the range and are left out, the old "stale" entry is gone,
    // and each name appears once although both variants hold the bin.
    EXPECT_EQ(binNames(), (std::vector<std::string>{"Stacker 4@0", "Stacker 17@0"}));
    // The last device is the fixed one with three variants: its default is tray 1.
    EXPECT_EQ(value(kMainDeviceDefaultId), 3);
    const MPersistent* forms = findSetting(installed, kUserFormsId);
    ASSERT_NE(forms, nullptr);
    EXPECT_EQ(settingTextOr(forms, 0, ""), "Form");
    EXPECT_NE(forms, findSetting(reported, kUserFormsId)) << "a copy, not the reported one";
}

TEST_F(InstalledOptionCopyTest, ModeOneCopiesOnlyTheModeAndJobRetention) {
    // The report is as complete as in mode 2, so the values that stay at -1 show that the mode
    // holds the copy back and not a lack of data.
    report(1);
    copyInstalledOptions(block);
    EXPECT_EQ(value(kAgentUpdateStatusId), 1);
    EXPECT_EQ(value(kJobRetentionInstalledId), 1);
    for (const std::int32_t id : {kWorkSpaceInstalledId, kDuplexUnitInstalledId,
                                  kHardDiskInstalledId, kEnvelopeFeederId, kMainDeviceDefaultId}) {
        EXPECT_EQ(value(id), -1) << id;
    }
    EXPECT_EQ(text(kBinDeviceNameId), "old");
    EXPECT_EQ(binNames(), (std::vector<std::string>{"stale@0"}));
}

TEST_F(InstalledOptionCopyTest, MissingOrMistypedPartsAreLeftAlone) {
    // Mode 2 without the range: the work space stays; the last device walked is optional, so
    // tray 1 stays; a work space reported as a plain value is not a range.
    reported->insert(new GValueAttribute(2, kAgentUpdateStatusId));
    reported->insert(new GValueAttribute(30, kWorkSpaceId));
    auto* devices = new GAttributeComposite(kPaperHandlingDevicesId);
    // The fixed device has two variants and would give a tray default if it came last. With the
    // stacker after it, the setting keeps its -1.
    devices->insert(device("Main", GPaperHandlingDevice::kInputDevice, 0, 1, {1}, 2));
    devices->insert(device("Stacker", GPaperHandlingDevice::kOutputDevice, 1, 1, {4}));
    reported->insert(devices);
    // Takes away the target for the bin names: the copy must pass over it and still write the
    // device's name.
    delete installed->removeById(kReportedBinNamesId);
    copyInstalledOptions(block);
    EXPECT_EQ(value(kWorkSpaceInstalledId), -1);
    EXPECT_EQ(value(kMainDeviceDefaultId), -1);
    EXPECT_EQ(text(kBinDeviceNameId), "Stacker");
    // Nothing was reported about job storage, so the option keeps its -1 and is not set to 0.
    EXPECT_EQ(value(kJobRetentionInstalledId), -1);

    // No printer peripheral, or no settings: nothing to copy into or from.
    uihost::UiHostBlock empty(bytes.data(), bytes.size());
    empty.setField32(uihost::kDeviceTreeOffset, 0);
    EXPECT_EQ(copyInstalledOptions(empty), 0);
    // Four bytes cannot hold two 32-bit references, so the call must return 0 without finding both
    // trees.
    std::array<std::uint8_t, 4> tooShort{};
    EXPECT_EQ(copyInstalledOptions(uihost::UiHostBlock(tooShort.data(), tooShort.size())), 0);
}

} // namespace
