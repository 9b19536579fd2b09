/*
 * Answers one code of the colour settings in a settings tree, or -1. Each direct reader has
 * settingOf find the attribute and check its class, then answer calls an accessor on it. The
 * readers differ in the classes they take and the accessor they ask; readTintwiseByMode chooses
 * between the two enhanced ones.
 */
#include "raster/color/TintwiseSettingsAccess.h"

#include <algorithm>
#include <initializer_list>

#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "raster/color/GTintwiseEnhancedAttribute.h"
#include "raster/color/GTintwiseEnhancedAttributeVer2.h"

namespace {
// Codes are bytes, 0 to 255, so -1 cannot be mistaken for one.
constexpr std::int16_t kMissing = -1;
constexpr std::int16_t kEnhancedMode = 3;

// The colour settings attribute of the tree as a T when it is of one of the classes, else null.
template <class T>
const T* settingOf(const MPersistent* settings, std::initializer_list<std::uint16_t> classIds) {
    const MPersistent* found = findSetting(settings, kTintwiseSettingsId);
    if (found == nullptr ||
        std::find(classIds.begin(), classIds.end(), found->isA()) == classIds.end()) {
        return nullptr;
    }
    return dynamic_cast<const T*>(found);
}

// The code the setting's accessor answers, or -1 without a setting or when it refuses.
template <class T, class Get> std::int16_t answer(const T* setting, Get get) {
    // Starts at 0 because an accessor may accept an item and write nothing; such an item answers
    // 0, not -1.
    std::uint8_t code = 0;
    return setting != nullptr && get(*setting, code) ? code : kMissing;
}
} // namespace

std::int16_t readTintwiseItem(std::int16_t kind, std::int16_t item, const MPersistent* settings) {
    // The later generations are taken too, but getItem reads their inherited bytes: a new one
    // gives 40 for kind 0, item 1, where its getValue gives 41.
    const auto* setting = settingOf<GTintwiseAttribute>(
        settings, {GTintwiseAttribute::kClassId, GTintwiseEnhancedAttribute::kClassId,
                   GTintwiseEnhancedAttributeVer2::kClassId});
    return answer(setting, [&](const GTintwiseAttribute& s, std::uint8_t& code) {
        return s.getItem(kind, item, code);
    });
}

std::int16_t readTintwiseEnhanced(std::int16_t kind, std::int16_t item,
                                  const MPersistent* settings) {
    const auto* setting =
        settingOf<GTintwiseEnhancedAttribute>(settings, {GTintwiseEnhancedAttribute::kClassId});
    return answer(setting,
                  [&](const auto& s, std::uint8_t& code) { return s.getValue(kind, item, code); });
}

std::int16_t readTintwiseVer2(std::int16_t kind, std::int16_t item, const MPersistent* settings) {
    const auto* setting = settingOf<GTintwiseEnhancedAttributeVer2>(
        settings, {GTintwiseEnhancedAttributeVer2::kClassId});
    return answer(setting,
                  [&](const auto& s, std::uint8_t& code) { return s.getValue(kind, item, code); });
}

std::int16_t readTintwiseByMode(std::int16_t mode, std::int16_t kind, std::int16_t item,
                                const MPersistent* settings) {
    // Any mode but 3 takes the third generation, and the mode must match the attribute held: mode
    // 2 over a GTintwiseEnhancedAttribute gives -1.
    return mode == kEnhancedMode ? readTintwiseEnhanced(kind, item, settings)
                                 : readTintwiseVer2(kind, item, settings);
}
