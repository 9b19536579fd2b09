/*
 * Ties one mode setting to two separate states, so the whole-page and the graphics button can be
 * disabled independently; whether the choice exists comes from the device data.
 */
#include "ui/GRasterizationFeature.h"

#include "foundation/SettingIds.h"
#include "ui/GGuardian.h"

GRasterizationFeature::GRasterizationFeature(GGuardian& owner)
    : GValueFeature(owner, kRasterModeId) {}

std::int16_t GRasterizationFeature::uiState() {
    return settingValue(kPageRasterStateId);
}

std::int16_t GRasterizationFeature::isOffered() {
    return static_cast<std::int16_t>(
        owner().deviceDataAccessor().getIntOr(kRasterModeOfferedId, 0));
}

std::int16_t GRasterizationFeature::rasterGraphicsState() {
    return settingValue(kGraphicsRasterStateId);
}
