/*
 * Turns a click on the printer picture into a tray number, gives the point a tray's highlight is
 * filled from, and reads or writes the tray of the page part being edited. The part chosen in the
 * UI state leads through partTray to the setting keys, which selectedRegion reads and selectRegion
 * writes, so both agree on where a part's tray is stored. hasChanged covers the part choice as
 * well as the settings.
 */
#include "ui/GSourcemapFeature.h"

#include "foundation/SettingIds.h"
#include "ui/GGuardian.h"
#include "ui/GMarbonisFirstOtherAndCoverPagesFeature.h"

namespace {

using Pages = GMarbonisFirstOtherAndCoverPagesFeature;

// The bounds are relative to the picture's origin, so a point must have the origin taken off
// before it is tested.
struct Area {
    std::int16_t tray;
    platform::RECT bounds;
};

// In the order tested: the areas overlap.
constexpr Area kTray6{6, {7, 72, 90, 110}};
// A point (43, 100) lies in the areas of trays 6, 1 and 3 and counts as 6; (43, 112) is below the
// first area and counts as 1.
constexpr Area kTray1{1, {10, 81, 89, 136}};
constexpr Area kTray3{3, {8, 98, 92, 159}};

bool inside(const platform::RECT& r, platform::POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The tray setting of a part and, for a cover, the setting that switches it on (0: none); a
// tray key of 0 for a part outside 0 to 4.
struct PartTray {
    std::int32_t trayKey;
    std::int32_t coverKey;
};

PartTray partTray(std::int16_t part) {
    switch (part) {
    case Pages::kFirstPage:
        return {kPaperSourceId, 0};
    case Pages::kOtherPages:
        return {kOtherSourceId, 0};
    case Pages::kBackCover:
        return {kBackCoverSourceId, kBackCoverChoiceId};
    case Pages::kFrontCover:
        return {kFrontCoverSourceId, kFrontCoverOnId};
    case Pages::kLastPage:
        return {kLastPageSourceId, 0};
    default:
        return {0, 0};
    }
}

// A cover chosen by its tray takes paper of its own.
constexpr std::int16_t kCoverOwnSource = 2;

} // namespace

std::int16_t GSourcemapFeature::hasChanged() {
    const GSettingsAccessor settings = owner().settingsAccessor();
    // The part choice is kept in the UI state and the rest in the settings, hence two accessors.
    if (owner().uiStateAccessor().wasSelected(kPagePartChoiceId)) {
        return 1;
    }
    for (const std::int32_t id :
         {kPaperSourceId, kOtherSourceId, kBackCoverSourceId, kFrontCoverOnId, kFrontCoverSourceId,
          kBackCoverChoiceId, kMainDeviceDefaultId, kEnvelopeFeederId, kTrayDeviceNameId,
          kBinDeviceNameId, kModelBundleId, kDifferentFirstPageId, kLastPageSourceId}) {
        if (settings.wasSelected(id)) {
            return 1;
        }
    }
    return 0;
}

void GSourcemapFeature::regionSeedPoint(std::int16_t region, platform::POINT& seed) {
    switch (region) {
    case 1:
        seed = {43, 108};
        break;
    case 3:
        seed = {43, 131};
        break;
    case 6:
    case 18:
        seed = {43, 92};
        break;
    default:
        seed = {0, 0};
        break;
    }
}

std::int16_t GSourcemapFeature::hitTest(platform::POINT point) {
    if (settingValue(kSourceListStateId) == 1) {
        return -1;
    }
    // The origin packs x in the low word and y in the high word. The casts to INT16 keep the sign,
    // so a low word of 0xFFF6 is an x of -10 and a click at x 33 becomes 43.
    const DWORD at = origin();
    const platform::POINT relative{static_cast<INT16>(point.x - INT16(at & 0xFFFF)),
                                   static_cast<INT16>(point.y - INT16(at >> 16))};
    if (inside(kTray6.bounds, relative)) {
        return kTray6.tray;
    }
    if (inside(kTray1.bounds, relative)) {
        return kTray1.tray;
    }
    // The lower unit's area only while the unit is installed.
    if ((pictureState() & kLowerSource) != 0 && inside(kTray3.bounds, relative)) {
        return kTray3.tray;
    }
    return -1;
}

std::int16_t GSourcemapFeature::selectedRegion() {
    GSettingsAccessor state = owner().uiStateAccessor();
    state.addIntIfMissing(kPagePartChoiceId, Pages::kFirstPage);
    const PartTray tray = partTray(static_cast<std::int16_t>(state.getIntOr(kPagePartChoiceId, 0)));
    // A cover key of 0 marks a part that cannot be switched off. A cover counts as on at any value
    // but 0, not just at the 2 that selectRegion writes.
    if (tray.trayKey == 0 || (tray.coverKey != 0 && settingValue(tray.coverKey) == 0)) {
        return 0;
    }
    return settingValue(tray.trayKey);
}

void GSourcemapFeature::selectRegion(std::int16_t region) {
    const PartTray tray = partTray(settingValue(kPagePartChoiceId));
    if (tray.trayKey == 0) {
        return;
    }
    GSettingsAccessor settings = owner().settingsAccessor();
    settings.setInt(tray.trayKey, region);
    // A click on tray 3 for the front cover writes 3 to its source and 2 to its switch; without
    // the second write a cover that was off would still be reported as 0.
    if (tray.coverKey != 0) {
        settings.setInt(tray.coverKey, kCoverOwnSource);
    }
}
