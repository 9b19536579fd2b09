/*
 * Restricts the watermark details while the watermark flag is 0 and the paper page's state or the
 * host option asks for it.
 */
#include "ui/GWatermarkFontConstraint.h"

#include "foundation/SettingIds.h"
#include "ui/GGuardian.h"

void GWatermarkFontConstraint::reset() {
    owner().uiStateAccessor().setInt(kWatermarkAccessMessageId, 0);
    clearKey(kWatermarkAccessStateId);
}

void GWatermarkFontConstraint::check(const std::vector<std::int32_t>&, std::int16_t) {
    const std::int32_t flag = owner().settingsAccessor().getIntOr(kWatermarkFlagId, 0);
    GSettingsAccessor state = owner().uiStateAccessor();
    std::int32_t restricted = 0;
    // Without a stored state the host option is not consulted.
    if (state.getInt(kCustomSizeButtonStateId, restricted) && restricted == 0 &&
        owner().hostOption8() == 1) {
        restricted = 1;
    }
    // Nothing is cleared here when the restriction ends; reset does that.
    if (restricted != 0 && flag == 0) {
        raiseTo(kWatermarkAccessStateId, 1);
        state.setInt(kWatermarkAccessMessageId, kMessage);
    }
}
