/*
 * Presents several cover settings as one option by translating the page kind in the UI state into
 * a settings key. Reads and writes go through that translation at the moment of the call, so
 * selecting another kind redirects the option without copying a value. The restriction state comes
 * from the UI state too.
 */
#include "ui/GCoversFeature.h"

#include "foundation/SettingIds.h"
#include "ui/GGuardian.h"
#include "ui/GMarbonisFirstOtherAndCoverPagesFeature.h"

GCoversFeature::GCoversFeature(GGuardian& owner) : GValueFeature(owner, kBackCoverChoiceId) {}

std::int32_t GCoversFeature::selectedKey() {
    switch (settingValue(kPagePartChoiceId)) {
    case 2:
        return kBackCoverChoiceId;
    case 3:
        return kFrontCoverOnId;
    case 5:
        return kFrontCoverId;
    case 6:
        return kBackCoverId;
    default:
        return 0;
    }
}

std::int16_t GCoversFeature::uiState() {
    const std::int16_t kind = settingValue(kPagePartChoiceId);
    // These kinds have no cover key, so the state is 2 whatever the restriction entry holds.
    if (kind == 0 || kind == 1 || kind == 4) {
        return 2;
    }
    return settingValue(kCoversStateId);
}

bool GCoversFeature::setValue(std::int16_t value) {
    const std::int32_t key = selectedKey();
    return key != 0 && owner().settingsAccessor().setInt(key, value);
}

std::int16_t GCoversFeature::value() {
    const std::int32_t key = selectedKey();
    return key != 0 ? settingValue(key) : 0;
}

bool GCoversFeature::wasChanged() {
    const GSettingsAccessor settings = owner().settingsAccessor();
    // Every cover key is tested, not just the selected one.
    for (const std::int32_t key : {kDifferentFirstPageId, kBackCoverChoiceId, kFrontCoverOnId,
                                   kFrontCoverId, kBackCoverId}) {
        if (settings.wasSelected(key)) {
            return true;
        }
    }
    return false;
}

bool GCoversFeature::hasFormToTrayAssignments() {
    return GMarbonisFirstOtherAndCoverPagesFeature::hasFormAssignments(owner()) != 0;
}
