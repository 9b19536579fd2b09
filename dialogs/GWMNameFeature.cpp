/*
 * Reads and changes which stored watermark the job uses, by name, directly in the guardian's
 * settings. Selecting a name also updates the factory kind and, where needed, the print mode, so
 * the three settings agree. The iteration keeps its own position in this object, and
 * restartIteration has to precede a new pass.
 */
#include "dialogs/GWMNameFeature.h"

#include "dialogs/WatermarkCollection.h"
#include "foundation/MPersistent.h"
#include "foundation/SettingIds.h"
#include "ui/GGuardian.h"
#include "ui/UIHelpers.h"

namespace {

constexpr UINT kNoneText = 11060;

} // namespace

std::int16_t GWMNameFeature::count() const {
    const MPersistent* list = watermarks::collection(owner());
    return list != nullptr ? static_cast<std::int16_t>(list->entries()) : 0;
}

// Returns 0 at the end and then leaves both outputs untouched. Only a position is kept between
// calls.
std::int16_t GWMNameFeature::nextWatermark(std::string& name, std::int16_t& unmarked) {
    const MPersistent* next = watermarks::nextEntry(owner(), position_);
    if (next == nullptr) {
        return 0;
    }
    name = *watermarks::entryName(*next);
    unmarked = watermarks::isUnmarked(*next);
    return 1;
}

bool GWMNameFeature::selectionChanged() const {
    return owner().settingsAccessor().wasSelected(kWatermarkNameId);
}

bool GWMNameFeature::collectionChanged() const {
    return owner().settingsAccessor().wasSelected(kWatermarkListId);
}

void GWMNameFeature::selectByName(const std::string& text) {
    GSettingsAccessor group = watermarks::selection(owner());
    std::string name = text;
    if (text == resourceString(kNoneText)) {
        name.clear();
        // Only the no-watermark mode is replaced when a name is chosen; another mode already set
        // stays.
        group.setInt(kWatermarkNoneId, watermarks::kNoWatermark);
    } else if (group.getIntOr(kWatermarkNoneId, watermarks::kEveryPage) ==
               watermarks::kNoWatermark) {
        group.setInt(kWatermarkNoneId, watermarks::kEveryPage);
    }
    setFactoryKind(name);
    group.setString(kWatermarkNameId, name);
}

void GWMNameFeature::setFactoryKind(const std::string& name) {
    watermarks::selection(owner()).setInt(kWatermarkKindId, watermarks::factoryKind(name));
}

// Reading may write: a name without a stored entry is cleared here and also in the settings,
// through validateSelection.
void GWMNameFeature::selectedName(std::string& name) {
    watermarks::selection(owner()).getString(kWatermarkNameId, name);
    if (validateSelection(name) == 0) {
        name.clear();
    }
}

std::int16_t GWMNameFeature::validateSelection(const std::string& name) {
    if (watermarks::findByName(owner(), name) != nullptr) {
        return 1;
    }
    selectByName("");
    return 0;
}
