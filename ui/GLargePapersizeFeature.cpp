/*
 * Writes a paper scaling switch and, when it is turned off, first falls back to the default paper
 * if the current size is outside the limits.
 */
#include "ui/GLargePapersizeFeature.h"

#include "foundation/SettingIds.h"
#include "ui/GGuardian.h"
#include "ui/GPaperSizeFeature.h"

GLargePapersizeFeature::GLargePapersizeFeature(GGuardian& owner)
    : GValueFeature(owner, kScaleFromLargePaperId) {}

bool GLargePapersizeFeature::setValue(std::int16_t value) {
    if (value == 0) {
        GPaperSizeFeature paper(owner());
        if (paper.isOutsideLimits(0)) {
            GSettingsAccessor settings = owner().settingsAccessor();
            // Done before the switch itself is written below.
            settings.setInt(kPaperSizeId, owner().defaultPaperSize());
            settings.setInt(kFitToSizeId, 0);
        }
    }
    return GValueFeature::setValue(value);
}
