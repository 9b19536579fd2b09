/*
 * Supplies the scale as a range setting and works out the percentage that follows from printing on
 * another paper. The derived percentage is kept apart from the stored scale: it is computed from
 * the settings and the media list at each call and never written back.
 */
#include "ui/GScaleFeature.h"

#include "foundation/SettingIds.h"
#include "media/GMedia.h"
#include "ui/GGuardian.h"

#include <algorithm>

GScaleFeature::GScaleFeature(GGuardian& owner) : GRangeFeature(owner, kScaleId, kScaleRangeId) {}

std::int16_t GScaleFeature::uiState() {
    return settingValue(kScaleStateId);
}

// Wider than the base test because the percentage shown also depends on these settings, so a
// change of one of them has to refresh the page too.
bool GScaleFeature::wasChanged() {
    const GSettingsAccessor settings = owner().settingsAccessor();
    return GRangeFeature::wasChanged() || settings.wasSelected(kSecondPaperSizeId) ||
           settings.wasSelected(kFitCompanionId) || settings.wasSelected(kFitToSizeId);
}

bool GScaleFeature::fitActive() {
    return settingValue(kFitToSizeId) == 1;
}

std::int16_t GScaleFeature::fitPercent() {
    const GSettingsAccessor settings = owner().settingsAccessor();
    const auto document = static_cast<std::int16_t>(settings.getIntOr(kPaperSizeId, 0));
    const auto target = static_cast<std::int16_t>(settings.getIntOr(kSecondPaperSizeId, 0));
    const auto orientation = static_cast<std::int16_t>(settings.getIntOr(kOrientationId, 0));
    if (settings.getIntOr(kFitCompanionId, 0) == 0) {
        return 100;
    }
    const auto resolution = static_cast<std::uint16_t>(owner().lowestSquareResolution());
    const GSettingsAccessor device = owner().deviceDataAccessor();
    // Copied at once: a second lookup may replace the media of a custom size.
    const GMedia* documentMedia = device.mediaSize(document, orientation, resolution);
    if (documentMedia == nullptr) {
        return 100;
    }
    const GPoint from = documentMedia->paperSize();
    const GMedia* targetMedia = device.mediaSize(target, orientation, resolution);
    if (targetMedia == nullptr || from.x == 0 || from.y == 0) {
        return 100;
    }
    const GPoint to = targetMedia->paperSize();
    // Widened before the multiplication and truncated by the division: from 2000 by 3000 to 1000
    // by 2000 gives 50 and 66, and the smaller, 50, fits on both axes.
    const std::int32_t wx = std::int32_t(to.x) * 100 / from.x;
    const std::int32_t wy = std::int32_t(to.y) * 100 / from.y;
    return static_cast<std::int16_t>(std::min(wx, wy));
}
