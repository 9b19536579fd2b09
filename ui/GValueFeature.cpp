/*
 * Serves one settings key through the owner's accessor; a stored value is cut to 16 bits when
 * read.
 */
#include "ui/GValueFeature.h"

#include "ui/GGuardian.h"

bool GValueFeature::setValue(std::int16_t value) {
    return owner().settingsAccessor().setInt(key_, value);
}

bool GValueFeature::wasChanged() {
    return owner().settingsAccessor().wasSelected(key_);
}

std::int16_t GValueFeature::value() {
    std::int32_t value = 0;
    owner().settingsAccessor().getInt(key_, value);
    return static_cast<std::int16_t>(value);
}
