/*
 * Takes the collation-installed setting as its value, judges its state by installed memory alone,
 * and writes collate as a separate setting.
 */
#include "ui/GQuorixFeature.h"

#include "foundation/SettingIds.h"
#include "ui/GGuardian.h"

namespace {

constexpr std::int16_t kQuorixMemory = 96;

} // namespace

GQuorixFeature::GQuorixFeature(GGuardian& owner) : GValueFeature(owner, kCollationInstalledId) {}

std::int16_t GQuorixFeature::uiState() {
    // 95 gives 1, 96 gives 0.
    return settingValue(kInstalledMemoryId) < kQuorixMemory ? 1 : 0;
}

void GQuorixFeature::setCollate(std::int16_t value) {
    owner().settingsAccessor().setInt(kCollateId, value == 1 ? 1 : 0);
}
