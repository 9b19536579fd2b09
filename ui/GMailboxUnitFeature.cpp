/*
 * Keeps the name of the optional output unit in the settings and lists the units to choose from. A
 * successful write of a different name also resets the output choices that depended on the old
 * unit.
 */
#include "ui/GMailboxUnitFeature.h"

#include "foundation/SettingIds.h"
#include "media/GPaperHandlingDevice.h"
#include "ui/GGuardian.h"
#include "ui/OptionalUnitList.h"
#include "ui/UIHelpers.h"

namespace {

constexpr UINT kNoUnitText = 11150;
constexpr std::int16_t kTopBin = 1;

} // namespace

std::string GMailboxUnitFeature::unitName() {
    std::string name;
    owner().settingsAccessor().getString(kBinDeviceNameId, name);
    return name;
}

void GMailboxUnitFeature::setUnitName(const std::string& name) {
    GSettingsAccessor settings = owner().settingsAccessor();
    // Read before the write; afterwards unitName() would give the new name and no change could be
    // noticed.
    const std::string old = unitName();
    // A tree without the name (or with another kind under its key) changed no unit.
    if (settings.setString(kBinDeviceNameId, name) && name != old) {
        settings.setInt(kBinId, kTopBin);
        settings.setInt(kStaplingId, 0);
        owner().uiStateAccessor().setInt(kOutputChoiceKey, 0);
    }
    // Runs even when the name is unchanged or could not be written.
    owner().applySettingsToHost();
}

bool GMailboxUnitFeature::unitList(std::vector<std::string>& texts,
                                   std::vector<std::string>& names) {
    return optionalUnitList(
        owner(), GPaperHandlingDevice::kOutputDevice,
        [](const std::string& name) { return name.empty() ? resourceString(kNoUnitText) : name; },
        texts, names);
}

bool GMailboxUnitFeature::wasChanged() {
    return owner().settingsAccessor().wasSelected(kBinDeviceNameId);
}
