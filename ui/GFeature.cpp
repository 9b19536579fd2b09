/*
 * Answers the base model's questions from the guardian that owns it.
 */
#include "ui/GFeature.h"

#include "ui/GGuardian.h"

std::int16_t GFeature::accessFlags() {
    return owner_.sheetMode();
}

std::int16_t GFeature::settingValue(std::int32_t key) const {
    std::int32_t value = 0;
    owner_.settingsAccessor().getInt(key, value);
    // Only the low 16 bits survive: 65537 reads as 1.
    return static_cast<std::int16_t>(value);
}
