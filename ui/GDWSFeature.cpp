/*
 * Reports whether the work space or the installed memory changed, and supplies a memory size that
 * is above zero.
 */
#include "ui/GDWSFeature.h"

#include "foundation/SettingIds.h"
#include "ui/GGuardian.h"

namespace {

constexpr std::int16_t kSmallestMemory = 32;

} // namespace

GDWSFeature::GDWSFeature(GGuardian& owner) : GValueFeature(owner, kWorkSpaceInstalledId) {}

bool GDWSFeature::checkChanges() {
    const GSettingsAccessor settings = owner().settingsAccessor();
    // Each call overwrites the flag, so an earlier memory change must be handled before the next
    // call.
    memoryChanged_ = settings.wasSelected(kInstalledMemoryId) ? 1 : 0;
    return settings.wasSelected(kWorkSpaceInstalledId);
}

std::int16_t GDWSFeature::memorySize() {
    const std::int16_t memory = settingValue(kInstalledMemoryId);
    return memory > 0 ? memory : kSmallestMemory;
}
