/*
 * Value model of one setting whose control state is read from a separate UI-state key.
 */
#include "ui/GEnablePaperTypeFeature.h"

#include "foundation/SettingIds.h"

GEnablePaperTypeFeature::GEnablePaperTypeFeature(GGuardian& owner)
    : GValueFeature(owner, kFormsAsBinsId) {}

std::int16_t GEnablePaperTypeFeature::uiState() {
    return settingValue(kFormsAsBinsStateId);
}
