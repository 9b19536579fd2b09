/*
 * Reads the straight paper path setting afresh on each call, as a number.
 */
#include "ui/GImageDisplayFeature.h"

#include "foundation/SettingIds.h"

std::int16_t GImageDisplayFeature::straightPath() const {
    return settingValue(kStraightPaperPathId);
}
