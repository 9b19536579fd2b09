/*
 * Stores whether the duplex unit is installed and drops the two-sided choice when no way to print
 * it remains.
 */
#include "ui/GMarbonisDuplexerUnitFeature.h"

#include "foundation/SettingIds.h"
#include "ui/GGuardian.h"

GMarbonisDuplexerUnitFeature::GMarbonisDuplexerUnitFeature(GGuardian& owner)
    : GValueFeature(owner, kDuplexUnitInstalledId) {}

bool GMarbonisDuplexerUnitFeature::setValue(std::int16_t value) {
    const bool written = GValueFeature::setValue(value);
    if (value == 0 && settingValue(kManualDuplexEnabledId) == 0) {
        owner().settingsAccessor().setInt(kDuplexId, 0);
    }
    // Reports the write of the unit's own setting, not the reset.
    return written;
}
