/*
 * Decides by a linear search of a fixed id list. The stored 14118 is never looked up itself: with
 * preset 8002 the answer is true, with a preset outside the list false.
 */
#include "ui/ExpandableModels.h"

#include "foundation/SettingIds.h"
#include "ui/GFeature.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr std::int16_t kUserConfiguration = 14118;
constexpr std::array<std::int16_t, 6> kExpandableModels = {8001, 8002, 8003, 8006, 8007, 8010};

} // namespace

bool isExpandableModel(GFeature& feature) {
    std::int16_t model = feature.settingValue(kModelBundleId);
    if (model == kUserConfiguration) {
        model = feature.settingValue(kSettingPresetChoiceId);
    }
    return std::find(kExpandableModels.begin(), kExpandableModels.end(), model) !=
           kExpandableModels.end();
}
