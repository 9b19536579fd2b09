/*
 * Decides on every pass whether booklet printing is possible and records the outcome as a state
 * level and a message id. check() looks at the duplex hardware first, then asks conflictMessage()
 * for a reason, and restrict() carries the refusal into both the UI state and the settings.
 */
#include "ui/GBookletConstraint.h"

#include "foundation/SettingIds.h"
#include "ui/ConstraintRules.h"
#include "ui/GGuardian.h"

namespace {

constexpr std::int16_t kLongEdge = 2;
constexpr std::int16_t kBookletBin = 4;

} // namespace

void GBookletConstraint::reset() {
    resetRestriction(*this, kBookletStateId, kBookletMessageId);
}

void GBookletConstraint::restrict(std::int16_t level) {
    raiseTo(kBookletStateId, level);
    GSettingsAccessor settings = owner().settingsAccessor();
    // Two-sided printing is touched only on the pass that switches booklet printing off. Later
    // passes find 0 here and leave the user's duplex choice alone.
    if (settings.getIntOr(kBookletId, 0) != 0) {
        settings.setInt(kBookletId, 0);
        if (settings.getIntOr(kDuplexId, 0) != 0) {
            settings.setInt(kDuplexId, kLongEdge);
        }
    }
}

std::int16_t GBookletConstraint::conflictMessage() {
    const GSettingsAccessor settings = owner().settingsAccessor();
    const std::int16_t paper = settingValue16(settings, kPaperSizeId);
    const std::int16_t backCover = settingValue16(settings, kBackCoverChoiceId);
    // The order of the tests decides which reason is reported: with scale 90 and stapling on, the
    // result is 5108, not 5117.
    if (settingValue16(settings, kDuplexId) == 0) {
        return kNoHelpMessage;
    }
    if (settingValue16(settings, kScaleId) != 100) {
        return 5108;
    }
    if (settingValue16(settings, kStaplingId) == 1) {
        return 5117;
    }
    if (settingValue16(settings, kPagesPerSheetId) != 1) {
        return 5109;
    }
    if (trueTypeBitmapsBlock(owner())) {
        return 5110;
    }
    if (settingValue16(settings, kFitToSizeId) == 1) {
        return 5135;
    }
    if (paper != 1 && paper != 6 && paper != 23) {
        return 5116;
    }
    if (backCover == 1 || backCover == 2) {
        return 5168;
    }
    return 0;
}

void GBookletConstraint::check(const std::vector<std::int32_t>&, std::int16_t) {
    GSettingsAccessor settings = owner().settingsAccessor();
    if (settings.getIntOr(kDuplexUnitInstalledId, 0) == 0 &&
        settings.getIntOr(kManualDuplexEnabledId, 0) == 0) {
        // This return also skips the sheet order below, which keeps its last value.
        restrict(2);
        return;
    }
    if (const std::int16_t message = conflictMessage(); message != 0) {
        restrict(1);
        owner().uiStateAccessor().setInt(kBookletMessageId, message);
    } else {
        clearKey(kBookletStateId);
    }
    settings.setInt(kBookletSheetOrderId, settings.getIntOr(kBinId, 0) == kBookletBin ? 1 : 0);
}
