/*
 * Looks for a setting that rules out sending TrueType fonts as bitmaps, then disables the choice
 * and records the message that explains why. reset takes back the state and the message, and check
 * only adds to them, so a reset has to come before a new pass.
 */
#include "ui/GTTConstraint.h"

#include "foundation/SettingIds.h"
#include "ui/ConstraintRules.h"
#include "ui/GGuardian.h"

namespace {

constexpr std::int16_t kPageAsRaster = 3;

} // namespace

void GTTConstraint::reset() {
    owner().uiStateAccessor().setInt(kTrueTypeAsBitmapMessageId, 0);
    clearKey(kTrueTypeAsBitmapStateId);
}

bool GTTConstraint::hasBitmapCapability() const {
    return hasTrueTypeBitmapCapability(owner());
}

void GTTConstraint::check(const std::vector<std::int32_t>&, std::int16_t) {
    GSettingsAccessor settings = owner().settingsAccessor();
    std::int16_t message = 0;
    if (hasBitmapCapability()) {
        if (settings.getIntOr(kRasterModeId, 0) == kPageAsRaster) {
            message = kPageRasterMessage;
        }
    } else if (settings.getIntOr(kScaleId, 0) != 100) {
        // The first conflict found supplies the message: a scale of 50 together with a booklet
        // reports the scale. A missing scale reads as 0 and so counts as a conflict too.
        message = kScaleMessage;
    } else if (settings.getIntOr(kPagesPerSheetId, 0) != 1) {
        message = kPagesPerSheetMessage;
    } else if (settings.getIntOr(kFitToSizeId, 0) == 1) {
        message = kFitMessage;
    } else if (settings.getIntOr(kBookletId, 0) != 0) {
        message = kBookletMessage;
    }
    // Without a conflict nothing is written here.
    if (message != 0) {
        raiseTo(kTrueTypeAsBitmapStateId, 1);
        owner().uiStateAccessor().setInt(kTrueTypeAsBitmapMessageId, message);
        settings.setInt(kDeviceTrueTypeAsBitmapId, 0);
    }
}
