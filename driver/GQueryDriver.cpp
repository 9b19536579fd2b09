/*
 * Answers two yes-or-no questions about a printer configuration from one shared pair of remembered
 * flags. The first driver that brings a configuration settles a flag for later drivers too,
 * whatever their own configurations hold, until both are forgotten.
 */
#include "driver/GQueryDriver.h"

#include <array>

#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"

namespace {

struct CachedFlag {
    std::int32_t attributeId;
    bool lookedUp = false;
    std::int16_t answer = 0;
};

std::array<CachedFlag, 2>& cachedFlags() {
    static std::array<CachedFlag, 2> flags{CachedFlag{kFirstQueryFlagId},
                                           CachedFlag{kSecondQueryFlagId}};
    return flags;
}

} // namespace

std::int16_t GQueryDriver::cachedConfigurationFlag(int instance, const GDriver& driver) {
    CachedFlag& flag = cachedFlags().at(instance == 0 ? 0 : 1);
    if (flag.lookedUp) {
        return flag.answer;
    }
    const GConfiguration* configuration = driver.printerConfiguration();
    if (configuration == nullptr) {
        return flag.answer;
    }
    // Set before the lookup, so a missing attribute or a value such as 2 is remembered as 0.
    flag.lookedUp = true;
    std::int16_t value = 0;
    if (attributeValue(configuration->findById(flag.attributeId), value) && value == 1) {
        flag.answer = 1;
    }
    return flag.answer;
}

void GQueryDriver::forgetCachedConfigurationFlags() {
    for (CachedFlag& flag : cachedFlags()) {
        flag.lookedUp = false;
        flag.answer = 0;
    }
}
