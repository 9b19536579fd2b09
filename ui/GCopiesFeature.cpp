/*
 * Ties the range feature's shared logic to the copy count and its range.
 */
#include "ui/GCopiesFeature.h"

#include "foundation/SettingIds.h"

GCopiesFeature::GCopiesFeature(GGuardian& owner)
    : GRangeFeature(owner, kCopyCountId, kCopyRangeId) {}

std::int16_t GCopiesFeature::uiState() {
    return settingValue(kCopiesStateId);
}
