/*
 * Stores whether manual two-sided printing is allowed and drops the two-sided choice when no way
 * to print it remains.
 */
#include "ui/GManualDuplexFeature.h"

#include "foundation/SettingIds.h"
#include "ui/GGuardian.h"
#include "ui/GSettingsAccessor.h"

GManualDuplexFeature::GManualDuplexFeature(GGuardian& owner)
    : GValueFeature(owner, kManualDuplexEnabledId) {}

bool GManualDuplexFeature::setValue(std::int16_t value) {
    const bool written = GValueFeature::setValue(value);
    if (value == 0 && settingValue(kDuplexUnitInstalledId) == 0) {
        owner().settingsAccessor().setInt(kDuplexId, 0);
    }
    // Comes after the possible reset so that the host gets both changes.
    owner().applySettingsToHost();
    return written;
}
