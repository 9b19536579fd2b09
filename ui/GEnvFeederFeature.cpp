/*
 * Value model that passes the settings to the host after each write, even when the base reports
 * that nothing was written.
 */
#include "ui/GEnvFeederFeature.h"

#include "foundation/SettingIds.h"
#include "ui/GGuardian.h"

GEnvFeederFeature::GEnvFeederFeature(GGuardian& owner) : GValueFeature(owner, kEnvelopeFeederId) {}

bool GEnvFeederFeature::setValue(std::int16_t value) {
    const bool written = GValueFeature::setValue(value);
    owner().applySettingsToHost();
    return written;
}
