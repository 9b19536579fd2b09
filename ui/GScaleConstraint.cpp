/*
 * Posts a restriction on the scale when another setting rules scaling out. At most one message is
 * posted per check, and a check without a match leaves an earlier restriction alone.
 */
#include "ui/GScaleConstraint.h"

#include "foundation/SettingIds.h"
#include "ui/ConstraintRules.h"
#include "ui/GGuardian.h"

void GScaleConstraint::reset() {
    resetRestriction(*this, kScaleStateId, kScaleMessageId);
}

void GScaleConstraint::check(const std::vector<std::int32_t>&, std::int16_t) {
    const GSettingsAccessor settings = owner().settingsAccessor();
    std::int16_t message = 0;
    // The order ranks the messages: two pages per sheet together with a booklet give 5109, not
    // 5115.
    if (settingValue16(settings, kPagesPerSheetId) != 1) {
        message = 5109;
    } else if (trueTypeBitmapsBlock(owner())) {
        message = 5110;
    } else if (settingValue16(settings, kBookletId) != 0) {
        message = 5115;
    } else if (settingValue16(settings, kFitToSizeId) == 1) {
        message = 5135;
    }
    if (message != 0) {
        postRestriction(*this, kScaleStateId, kScaleMessageId, message);
    }
}
