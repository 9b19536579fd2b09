/*
 * Weighs the raster mode against the options that exclude it, then posts states that disable
 * choices and message ids that explain them. A pass of check finds at most one excluding option,
 * and from it and the mode either changes a setting, disables choices or does nothing. It posts
 * only nonzero ids, so clearing old ones depends on reset.
 */
#include "ui/GRasterConstraint.h"

#include "foundation/SettingIds.h"
#include "ui/GGuardian.h"
#include "ui/WorkList.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

// Raster modes of the rasterization setting.
constexpr std::int16_t kGraphicsAsRaster = 2;
constexpr std::int16_t kPageAsRaster = 3;

// The settings whose change runs the rule (booklet and fitting, which it reads too, are not
// among them).
constexpr std::array<std::int32_t, 8> kWatched = {
    kPagesPerSheetId,    kWatermarkNameId,    kRasterModeId,  kScaleId,
    kScaledResolutionId, kTrueTypeAsBitmapId, kEnhancementId, kTextAsBlackId};

} // namespace

// Takes back the ids and states that check posts, but not its changes to the raster mode and
// text-as-black settings.
void GRasterConstraint::reset() {
    GSettingsAccessor state = owner().uiStateAccessor();
    state.setInt(kTextAsBlackMessageId, 0);
    state.setInt(kPageRasterMessageId, 0);
    state.setInt(kGraphicsRasterMessageId, 0);
    clearKey(kTextAsBlackStateId);
    clearKey(kPageRasterStateId);
    clearKey(kGraphicsRasterStateId);
}

void GRasterConstraint::check(const std::vector<std::int32_t>& changedKeys, std::int16_t flag) {
    const auto changed = [&](std::int32_t key) { return workListHas(changedKeys, key); };
    if (flag == 0 && std::none_of(kWatched.begin(), kWatched.end(), changed)) {
        return;
    }
    GSettingsAccessor settings = owner().settingsAccessor();
    // A missing page count reads as 0, which is not 1 and so excludes raster; a missing scale does
    // the same against 100.
    const std::int32_t pages = settings.getIntOr(kPagesPerSheetId, 0);
    const std::int32_t mode = settings.getIntOr(kRasterModeId, 0);
    const std::int32_t textAsBlack = settings.getIntOr(kTextAsBlackId, 0);
    std::string watermark;
    settings.getString(kWatermarkNameId, watermark);
    const std::int32_t scale = settings.getIntOr(kScaleId, 0);
    const std::int32_t booklet = settings.getIntOr(kBookletId, 0);
    const std::int32_t fit = settings.getIntOr(kFitToSizeId, 0);

    // The first option that excludes raster: its message.
    std::int16_t excluded = 0;
    // The first match wins: 2 pages at scale 50 give 14122, not 14124.
    if (pages != 1) {
        excluded = kPagesPerSheetMessage;
    } else if (!watermark.empty()) {
        excluded = kWatermarkMessage;
    } else if (scale != 100) {
        excluded = kScaleMessage;
    } else if (booklet != 0) {
        excluded = kBookletMessage;
    } else if (fit != 0) {
        excluded = kFitMessage;
    }

    // A on the graphics-as-raster choice, B on the page-as-raster choice and on text in black.
    std::int16_t a = 0;
    std::int16_t b = 0;
    if (mode == kPageAsRaster || mode == kGraphicsAsRaster) {
        // With mode 3 and a watermark, the mode becomes 0 and the pass ends before it posts a
        // state or message.
        if (excluded != 0) {
            // Back to automatic; the next pass (the mode changed) posts the reason.
            settings.setInt(kRasterModeId, 0);
            return;
        }
        // The whole page as raster wins over text in black, which is switched off and disabled;
        // 14123 goes to all three message ids.
        if (mode == kPageAsRaster) {
            settings.setInt(kTextAsBlackId, 0);
            a = b = kPageRasterMessage;
            raiseTo(kTextAsBlackStateId, 1);
        } else if (textAsBlack == 1) {
            // Mode 2 stays allowed with text in black: only the whole-page choice is disabled, and
            // a stays 0.
            b = kTextAsBlackMessage;
            raiseTo(kPageRasterStateId, 1);
        }
    } else if (excluded != 0) {
        // Both raster choices share the reason. The text-as-black id receives it too, though that
        // option is not disabled here.
        a = b = excluded;
        raiseTo(kPageRasterStateId, 1);
        raiseTo(kGraphicsRasterStateId, 1);
    } else if (textAsBlack == 1) {
        b = kTextAsBlackMessage;
        raiseTo(kPageRasterStateId, 1);
    }
    GSettingsAccessor state = owner().uiStateAccessor();
    if (b != 0) {
        state.setInt(kTextAsBlackMessageId, b);
        state.setInt(kPageRasterMessageId, b);
    }
    if (a != 0) {
        state.setInt(kGraphicsRasterMessageId, a);
    }
}
