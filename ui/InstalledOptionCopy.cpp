/*
 * Carries the printer's reported configuration over into the installed options of the settings.
 * Both ends are looked up first, and nothing is written unless both exist. The update status is
 * copied first, then the larger set of options and device names if that status is 2, and last the
 * job storage value. The helpers pass over a missing source or target, so an incomplete tree is
 * copied as far as it goes.
 */
#include "ui/InstalledOptionCopy.h"

#include "command/GPeripheral.h"
#include "driver/UiHostBlock.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/GStringAttribute.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "media/GBin.h"
#include "media/GPaperHandlingDevice.h"

#include <string>

namespace {

// The configuration mode that says the printer itself reported its options.
constexpr std::int16_t kReportedByPrinter = 2;
// The bins of an output accessory that the installed options list by name.
constexpr std::int16_t kFirstListedBin = 4;
constexpr std::int16_t kLastListedBin = 17;

void copyValue(const MPersistent* reported, std::int32_t from, MPersistent* installed,
               std::int32_t to) {
    MPersistent* target = findSetting(installed, to);
    // A source without a value leaves the target as it was instead of setting it to 0.
    if (const std::optional<std::int16_t> value = settingValue(reported, from);
        value.has_value() && target != nullptr) {
        setAttributeValue(target, *value);
    }
}

void setValue(MPersistent* installed, std::int32_t id, std::int16_t value) {
    if (MPersistent* target = findSetting(installed, id); target != nullptr) {
        setAttributeValue(target, value);
    }
}

void setText(MPersistent* installed, std::int32_t id, const std::string& text) {
    if (auto* target = findSettingAs<GStringAttribute>(installed, id); target != nullptr) {
        target->setValue(text);
    }
}

// The names of the accessory's bins 4 to 17, in the device's order, as the list 314.
void listBinNames(const GPaperHandlingDevice& device, MPersistent* installed) {
    MPersistent* list = findSetting(installed, kReportedBinNamesId);
    if (list == nullptr || !list->isComposite()) {
        return;
    }
    // Emptied before refilling, so that a repeated copy does not pile up the same names.
    list->clear();
    forEachMember(&device, [&](const MPersistent& member) {
        const auto* bin = dynamic_cast<const GBin*>(&member);
        // Both limits are included: bins 4 and 17 are listed, 3 and 18 are not.
        if (bin != nullptr && bin->id() >= kFirstListedBin && bin->id() <= kLastListedBin) {
            list->insert(new GStringAttribute(bin->name(), 0));
        }
    });
}

// Steps of a configuration the printer reported: work space, two-sided unit, copies, user
// forms, hard disk, and the optional devices that are installed.
void copyReportedOptions(const MPersistent* reported, MPersistent* installed) {
    // The work space is read as a range attribute, and only its current value is passed on.
    if (const auto* workSpace = findSettingAs<GRangeAttribute>(reported, kWorkSpaceId);
        workSpace != nullptr) {
        setValue(installed, kWorkSpaceInstalledId, workSpace->value());
    }
    copyValue(reported, kDuplexUnitId, installed, kDuplexUnitInstalledId);
    copyValue(reported, kCollateAvailableId, installed, kCollationInstalledId);
    // The forms are replaced as a whole, and only where the installed options already have them.
    if (const MPersistent* forms = findSetting(reported, kUserFormsId);
        forms != nullptr && findSetting(installed, kUserFormsId) != nullptr) {
        installed->replaceById(kUserFormsId, forms);
    }
    // The count becomes a yes or no flag: 2 disks give 1 and 0 disks give 0. Without a count the
    // flag keeps its value.
    if (const std::optional<std::int16_t> disks = settingValue(reported, kHardDiskCountId)) {
        setValue(installed, kHardDiskInstalledId, *disks > 0 ? 1 : 0);
    }
    // Cleared first, because the walk below writes a name only when it finds a matching device;
    // otherwise the name of a removed device would remain.
    setText(installed, kTrayDeviceNameId, {});
    setText(installed, kBinDeviceNameId, {});
    setValue(installed, kEnvelopeFeederId, 0);

    // Only the first optional output accessory and the first optional paper source walked
    // give their names; the names stand for "still empty".
    std::string accessoryName;
    std::string sourceName;
    const GPaperHandlingDevice* last = nullptr;
    bool any = false;
    forEachMember(findSetting(reported, kPaperHandlingDevicesId), [&](const MPersistent& member) {
        any = true;
        const auto* device = dynamic_cast<const GPaperHandlingDevice*>(&member);
        // Set before the filter, so it follows every member, including those passed over, and ends
        // as null when the final member is no paper handling device.
        last = device;
        if (device == nullptr || device->isOptional() == 0 || device->isInstalled() == 0) {
            return;
        }
        // A device with an empty name leaves the string empty, so the next one of its kind is
        // still taken and overwrites what this one stored.
        if (device->id() == GPaperHandlingDevice::kOutputDevice && accessoryName.empty()) {
            accessoryName = device->name();
            setText(installed, kBinDeviceNameId, accessoryName);
            setValue(installed, kOutputBinOptionId,
                     static_cast<std::int16_t>(device->defaultMember()));
            listBinNames(*device, installed);
        } else if (device->id() == GPaperHandlingDevice::kInputDevice && sourceName.empty()) {
            sourceName = device->name();
            setText(installed, kTrayDeviceNameId, sourceName);
        }
    });
    // Looks at the final member of the walk alone: its default is stored if it is not optional and
    // has at least two members. If an optional device comes last, the main device's default stays
    // unchanged.
    if (any && last != nullptr && last->isOptional() == 0 && last->memberCount() > 1) {
        setValue(installed, kMainDeviceDefaultId, static_cast<std::int16_t>(last->defaultMember()));
    }
}

} // namespace

std::int16_t copyInstalledOptions(const uihost::UiHostBlock& block) {
    // A missing peripheral, or one of another class, leaves the pointer null; the reported
    // configuration is then null too and the copy ends below.
    const auto* printer =
        dynamic_cast<const GPeripheral*>(findSetting(block.deviceTree(), kPrinterPeripheralId));
    const MPersistent* reported =
        printer != nullptr ? findSetting(printer->configuration(), kFeederConfigurationId)
                           : nullptr;
    MPersistent* installed = findSetting(block.settingsRoot(), kInstalledOptionsId);
    if (reported == nullptr || installed == nullptr) {
        return 0;
    }
    // The configuration mode: the printer's update status.
    copyValue(reported, kAgentUpdateStatusId, installed, kAgentUpdateStatusId);
    // A missing status is an empty optional, which does not equal 2, so the larger copy is
    // skipped.
    if (settingValue(reported, kAgentUpdateStatusId) == kReportedByPrinter) {
        copyReportedOptions(reported, installed);
    }
    // Outside the status check, so it is copied even when the printer did not report its options.
    copyValue(reported, kJobStorageAvailableId, installed, kJobRetentionInstalledId);
    return 0;
}
