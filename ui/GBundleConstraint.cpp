/*
 * Marks the printer variant as the user's own configuration when one of the options it fixes has
 * changed.
 */
#include "ui/GBundleConstraint.h"

#include "foundation/SettingIds.h"
#include "ui/GGuardian.h"
#include "ui/WorkList.h"

#include <algorithm>
#include <array>

namespace {

// The installed options a variant fixes.
constexpr std::array<std::int32_t, 8> kInstalledOptions = {
    kManualDuplexEnabledId, kTrayDeviceNameId,      kWorkSpaceInstalledId, kFormsAsBinsId,
    kDimmMassStorageId,     kDuplexUnitInstalledId, kInstalledMemoryId,    kScaleFromLargePaperId};

} // namespace

void GBundleConstraint::check(const std::vector<std::int32_t>& changedKeys, std::int16_t) {
    const auto changed = [&](std::int32_t key) { return workListHas(changedKeys, key); };
    // Choosing a variant may change these options in the same pass; without this test the new
    // choice would be overwritten at once.
    if (!changed(kModelBundleId) &&
        std::any_of(kInstalledOptions.begin(), kInstalledOptions.end(), changed)) {
        owner().settingsAccessor().setInt(kModelBundleId, kUserConfiguration);
    }
}
