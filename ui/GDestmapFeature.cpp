/*
 * Links the regions of a printer picture to the output bin setting; a region's number is the
 * stored bin value itself, so reading and writing need no conversion.
 */
#include "ui/GDestmapFeature.h"

#include "foundation/SettingIds.h"
#include "ui/GGuardian.h"

std::int16_t GDestmapFeature::hasChanged() {
    const GSettingsAccessor settings = owner().settingsAccessor();
    // One selected key among the five is enough to report a change.
    for (const std::int32_t key :
         {kBinId, kEnvelopeFeederId, kTrayDeviceNameId, kMainDeviceDefaultId, kBinDeviceNameId}) {
        if (settings.wasSelected(key)) {
            return 1;
        }
    }
    return 0;
}

void GDestmapFeature::regionSeedPoint(std::int16_t region, platform::POINT& seed) {
    seed = region == 1 ? platform::POINT{103, 68} : platform::POINT{0, 0};
}

std::int16_t GDestmapFeature::selectedRegion() {
    return settingValue(kBinId);
}

void GDestmapFeature::selectRegion(std::int16_t region) {
    owner().settingsAccessor().setInt(kBinId, region);
}
