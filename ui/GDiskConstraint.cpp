/*
 * Adjusts the job storage and retention settings to the hard disk setting, acting on the disk
 * value now stored.
 */
#include "ui/GDiskConstraint.h"

#include "foundation/SettingIds.h"
#include "ui/GGuardian.h"
#include "ui/WorkList.h"

void GDiskConstraint::check(const std::vector<std::int32_t>& changedKeys, std::int16_t flag) {
    const auto changed = [&](std::int32_t key) { return workListHas(changedKeys, key); };
    if (flag == 0 && !changed(kHardDiskInstalledId) && !changed(kJobStorageAvailableId)) {
        return;
    }
    const GSettingsAccessor defaults = owner().defaultsAccessor();
    GSettingsAccessor settings = owner().settingsAccessor();
    // A missing disk setting reads as 0 and counts as no disk; values other than 0 and 1 change
    // nothing.
    const std::int32_t disk = settings.getIntOr(kHardDiskInstalledId, 0);
    if (disk == 1) {
        settings.setInt(kJobStorageAvailableId, defaults.getIntOr(kJobStorageAvailableId, 0));
    } else if (disk == 0 && defaults.getIntOr(kJobRetentionResetId, 0) != 0) {
        settings.setInt(kRetentionModeId, 0);
    }
}
