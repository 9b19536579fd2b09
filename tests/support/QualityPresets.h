// Print-quality presets and resolution entries of a printer configuration for tests.
#pragma once

#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"

#include <cstdint>

namespace quality {

// Job settings the sample presets look at: a media name (text) and a toner switch.
inline constexpr std::int32_t kMediaNameId = 261;
inline constexpr std::int32_t kTonerId = 252;

inline GAttributeComposite* entry(std::int16_t x, std::int16_t y, std::int16_t variant) {
    auto* composite = new GAttributeComposite(0);
    composite->insert(new GValueAttribute(x, kXResolutionId));
    composite->insert(new GValueAttribute(y, kYResolutionId));
    composite->insert(new GValueAttribute(variant, kBitsPerPixelId));
    return composite;
}

// List 903: P1 {261 "Plain", 902 -3, 600 x 600 variant 1, 252 0}, P2 {902 -4, 1200 x 1200
// variant 2, 252 0}.
inline GAttributeComposite* twoPresets() {
    auto* plain = new GAttributeComposite(1);
    plain->insert(new GStringAttribute("Plain", kMediaNameId));
    plain->insert(new GValueAttribute(-3, kQualityNumberId));
    auto* fine = new GAttributeComposite(2);
    fine->insert(new GValueAttribute(-4, kQualityNumberId));
    std::int16_t dpi = 600;
    std::int16_t variant = 1;
    for (GAttributeComposite* preset : {plain, fine}) {
        preset->insert(new GValueAttribute(dpi, kXResolutionId));
        preset->insert(new GValueAttribute(dpi, kYResolutionId));
        preset->insert(new GValueAttribute(variant, kBitsPerPixelId));
        preset->insert(new GValueAttribute(0, kTonerId));
        dpi = 1200;
        variant = 2;
    }
    auto* presets = new GAttributeComposite(kQualityPresetsId);
    presets->insert(plain);
    presets->insert(fine);
    return presets;
}

} // namespace quality
