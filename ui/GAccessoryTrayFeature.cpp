/*
 * Stands in for a tray the printers lack: the kind read or passed in has no effect on the result,
 * while the change test and the last choice do use the accessors.
 */
#include "ui/GAccessoryTrayFeature.h"

#include "foundation/SettingIds.h"
#include "ui/GGuardian.h"

#include <string>

std::int16_t GAccessoryTrayFeature::trayKind() {
    std::string text;
    owner().settingsAccessor().getString(kTrayDeviceNameId, text);
    return 0;
}

void GAccessoryTrayFeature::setTrayKind(std::int16_t) {
    owner().settingsAccessor().setString(kTrayDeviceNameId, std::string());
}

std::int16_t GAccessoryTrayFeature::lastChoice() {
    return static_cast<std::int16_t>(owner().uiStateAccessor().getIntOr(kLastChoiceKey, 0));
}

// After this, lastChoice answers 4 and not its default of 0.
void GAccessoryTrayFeature::resetLastChoice() {
    owner().uiStateAccessor().setInt(kLastChoiceKey, kFirstKind);
}

bool GAccessoryTrayFeature::wasChanged() {
    return owner().settingsAccessor().wasSelected(kTrayDeviceNameId);
}
