/*
 * Binds the general value feature to the installed-memory setting.
 */
#include "ui/GTervikTotalMemoryFeature.h"

#include "foundation/SettingIds.h"

GTervikTotalMemoryFeature::GTervikTotalMemoryFeature(GGuardian& owner)
    : GValueFeature(owner, kInstalledMemoryId) {}
