/*
 * Answers for the enhancement value together with the resolution it depends on, so that a dialog
 * can redraw the one when the other changes.
 */
#include "ui/GREtFeature.h"

#include "foundation/SettingIds.h"
#include "ui/GGuardian.h"
#include "ui/GResolutionFeature.h"

GREtFeature::GREtFeature(GGuardian& owner) : GValueFeature(owner, kEnhancementId) {}

std::int16_t GREtFeature::uiState() {
    return settingValue(kEnhancementStateId);
}

bool GREtFeature::wasChanged() {
    const GSettingsAccessor settings = owner().settingsAccessor();
    return settings.wasSelected(kXResolutionId) || settings.wasSelected(kYResolutionId) ||
           settings.wasSelected(kBitsPerPixelId) || GValueFeature::wasChanged();
}

std::int16_t GREtFeature::resolutionChoice() {
    // enterChild moves the accessor into the group, so a local one is used.
    GSettingsAccessor group = owner().settingsAccessor();
    const bool entered = group.enterChild(kResolutionId);
    const auto read = [&](std::int32_t key, std::int32_t fallback) {
        return entered ? group.getIntOr(key, fallback) : fallback;
    };
    // A missing group gives k600; 1200 by 1200 without a bits value gives kCrispel1200.
    return GResolutionFeature::choiceOf(read(kXResolutionId, 600), read(kYResolutionId, 600),
                                        read(kBitsPerPixelId, 1));
}
