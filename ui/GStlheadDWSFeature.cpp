/*
 * Translates between the memory items of a list and the work space stored in the settings, with
 * kItems as the one table for both directions. A stored 1800 gives item 5, and setting item 5
 * stores 1800 again.
 */
#include "ui/GStlheadDWSFeature.h"

#include "foundation/SettingIds.h"
#include "ui/ExpandableModels.h"
#include "ui/GGuardian.h"

// The smallest size must stay first, as the restricted list and both fallbacks take the front
// entry.
const std::vector<GStlheadDWSFeature::Item> GStlheadDWSFeature::kItems = {
    {7069, 1, 200},  {7084, 2, 600},  {7070, 3, 1000},
    {7071, 5, 1800}, {7072, 8, 3400}, {7085, 20, 6600}};

std::vector<GStlheadDWSFeature::Item> GStlheadDWSFeature::offeredItems() {
    if (!isExpandableModel(*this)) {
        return {kItems.front()};
    }
    return kItems;
}

std::int16_t GStlheadDWSFeature::item() {
    const std::int16_t stored = settingValue(kWorkSpaceInstalledId);
    for (const Item& entry : kItems) {
        if (entry.workSpace == stored) {
            return entry.item;
        }
    }
    // Values must match exactly: a stored 1801 is shown as item 1.
    return kItems.front().item;
}

void GStlheadDWSFeature::setItem(std::int16_t item) {
    std::int16_t workSpace = kItems.front().workSpace;
    for (const Item& entry : kItems) {
        if (entry.item == item) {
            workSpace = entry.workSpace;
        }
    }
    owner().settingsAccessor().setInt(kWorkSpaceInstalledId, workSpace);
}

bool GStlheadDWSFeature::wasChanged() {
    return owner().settingsAccessor().wasSelected(kWorkSpaceInstalledId);
}
