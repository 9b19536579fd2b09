/*
 * Holds page count, border and page order as 16-bit values of one settings group, which group()
 * enters afresh for each read or write. The change test and the UI state are asked outside that
 * group.
 */
#include "ui/GNUpFeature.h"

#include "foundation/SettingIds.h"
#include "ui/ChoiceListFill.h"
#include "ui/GGuardian.h"
#include "ui/GSettingsAccessor.h"

GNUpFeature::GNUpFeature(GGuardian& owner) : GValueFeature(owner, kPagesPerSheetId) {}

std::int16_t GNUpFeature::uiState() {
    return settingValue(kPagesPerSheetStateId);
}

GSettingsAccessor GNUpFeature::group() const {
    GSettingsAccessor settings = owner().settingsAccessor();
    if (!settings.enterChild(kNUpId)) {
        // Without the group nothing is read or written.
        return GSettingsAccessor(nullptr, &owner());
    }
    return settings;
}

// The 0 set beforehand is the answer when getInt finds nothing to store, so an absent page count
// reads as 0, not as 1.
std::int16_t GNUpFeature::groupValue(std::int32_t key) const {
    std::int32_t value = 0;
    group().getInt(key, value);
    return static_cast<std::int16_t>(value);
}

bool GNUpFeature::setGroupValue(std::int32_t key, std::int16_t value) {
    return group().setInt(key, value);
}

bool GNUpFeature::setValue(std::int16_t value) {
    return setGroupValue(kPagesPerSheetId, value);
}

std::int16_t GNUpFeature::value() {
    return groupValue(kPagesPerSheetId);
}

// Border and order count as changes too, so that a wrapper showing all three refreshes when one of
// them alone was written. The selection is asked of the plain settings accessor, not of group().
bool GNUpFeature::wasChanged() {
    const GSettingsAccessor settings = owner().settingsAccessor();
    return GValueFeature::wasChanged() || settings.wasSelected(kDrawBordersId) ||
           settings.wasSelected(kPageOrderId);
}

bool GNUpFeature::bordersOn() {
    return groupValue(kDrawBordersId) == 1;
}

void GNUpFeature::setBorders(std::int16_t on) {
    setGroupValue(kDrawBordersId, on);
}

std::int16_t GNUpFeature::pageOrder() {
    return groupValue(kPageOrderId);
}

void GNUpFeature::setPageOrder(std::int16_t order) {
    setGroupValue(kPageOrderId, order);
}

void GNUpFeature::pagesPerSheetChoices(std::vector<std::int16_t>& choices) const {
    choices = {1, 2, 4, 6, 9, 16};
}

void GNUpFeature::pageOrderChoices(std::vector<std::int16_t>& choices) const {
    choices = {0, 1};
    if (layoutChoiceCount() > 2) {
        choices.push_back(2);
        choices.push_back(3);
    }
}
