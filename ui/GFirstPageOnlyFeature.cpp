/*
 * Value model that also tells whether a watermark is chosen; a missing name and an empty one both
 * count as none.
 */
#include "ui/GFirstPageOnlyFeature.h"

#include "foundation/SettingIds.h"
#include "ui/GGuardian.h"

#include <string>

GFirstPageOnlyFeature::GFirstPageOnlyFeature(GGuardian& owner)
    : GValueFeature(owner, kWatermarkNoneId) {}

bool GFirstPageOnlyFeature::hasWatermark() {
    std::string name;
    return owner().settingsAccessor().getString(kWatermarkNameId, name) && !name.empty();
}
