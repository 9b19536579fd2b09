/*
 * Translates the binding edge between the stored form and the one the page shows, and ties
 * booklets to two-sided printing. value() and setValue() apply the same exchange, so a value
 * written and read back under one orientation is unchanged.
 */
#include "ui/GDuplexFeature.h"

#include "foundation/SettingIds.h"
#include "ui/GGuardian.h"
#include "ui/GSettingsAccessor.h"

namespace {

// The other binding edge for 1 and 2, any other value as it is.
std::int16_t otherEdge(std::int16_t value) {
    // 3 - 1 gives 2 and 3 - 2 gives 1, so applying it twice restores the value.
    return value == 1 || value == 2 ? static_cast<std::int16_t>(3 - value) : value;
}

} // namespace

GDuplexFeature::GDuplexFeature(GGuardian& owner)
    : GValueFeature(owner, kDuplexId), booklet_(owner) {}

std::int16_t GDuplexFeature::uiState() {
    return settingValue(kDuplexStateId);
}

bool GDuplexFeature::isPortrait() const {
    std::int32_t angle = 0;
    owner().settingsAccessor().getInt(kOrientationId, angle);
    return angle == 0 || angle == 180;
}

std::int16_t GDuplexFeature::value() {
    const std::int16_t stored = GValueFeature::value();
    return isPortrait() ? otherEdge(stored) : stored;
}

bool GDuplexFeature::setValue(std::int16_t value) {
    if (value == 0) {
        // No booklet without two-sided printing.
        booklet_.setValue(0);
    }
    // At angle 0 a shown 2 is stored as 1; at 90 it is stored as 2.
    return GValueFeature::setValue(isPortrait() ? otherEdge(value) : value);
}

bool GDuplexFeature::wasChanged() {
    return GValueFeature::wasChanged() || owner().settingsAccessor().wasSelected(kBookletId);
}
