/*
 * Looks for a setting that rules out printing on another paper and posts at most one message per
 * pass. The changed keys play no part, since the tests work on the owner's present state.
 */
#include "ui/GFitToLetterConstraint.h"

#include "foundation/SettingIds.h"
#include "ui/ConstraintRules.h"
#include "ui/GGuardian.h"
#include "ui/GPaperSizeFeature.h"

void GFitToLetterConstraint::reset() {
    resetRestriction(*this, kFitToLetterStateId, kFitToLetterMessageId);
}

void GFitToLetterConstraint::check(const std::vector<std::int32_t>&, std::int16_t) {
    const GSettingsAccessor settings = owner().settingsAccessor();
    std::int16_t message = 0;
    // The order ranks the conflicts: 2 pages per sheet together with a scale of 50 gives 5109, not
    // 5108.
    if (settingValue16(settings, kPagesPerSheetId) != 1) {
        message = 5109;
    } else if (trueTypeBitmapsBlock(owner())) {
        message = 5110;
    } else if (settingValue16(settings, kBookletId) != 0) {
        message = 5115;
    } else if (settingValue16(settings, kScaleId) != 100) {
        message = 5108;
    } else if (GPaperSizeFeature(owner()).isOutsideLimits(0)) {
        // Paper id 0: the current paper.
        message = 11013;
    }
    if (message != 0) {
        postRestriction(*this, kFitToLetterStateId, kFitToLetterMessageId, message);
    }
}
