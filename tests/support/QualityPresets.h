// Print-quality presets and resolution entries of a printer configuration for tests.
#pragma once

#include "foundation/GAttributeComposite.h"
#include "foundation/SettingIds.h"
#include "tests/support/AttributeBuilders.h"

#include <cstdint>

namespace quality {

// Job settings the sample presets look at: a media name (text) and a toner switch.
inline constexpr std::int32_t kMediaNameId = 261;
inline constexpr std::int32_t kTonerId = 252;

inline GAttributeComposite* entry(std::int16_t x, std::int16_t y, std::int16_t variant) {
    return node(
        0, {value(kXResolutionId, x), value(kYResolutionId, y), value(kBitsPerPixelId, variant)});
}

// List 903: P1 {261 "Plain", 902 -3, 600 x 600 variant 1, 252 0}, P2 {902 -4, 1200 x 1200
// variant 2, 252 0}.
inline GAttributeComposite* twoPresets() {
    return node(
        kQualityPresetsId,
        {node(1,
              {text(kMediaNameId, "Plain"), value(kQualityNumberId, -3), value(kXResolutionId, 600),
               value(kYResolutionId, 600), value(kBitsPerPixelId, 1), value(kTonerId, 0)}),
         node(2, {value(kQualityNumberId, -4), value(kXResolutionId, 1200),
                  value(kYResolutionId, 1200), value(kBitsPerPixelId, 2), value(kTonerId, 0)})});
}

} // namespace quality
