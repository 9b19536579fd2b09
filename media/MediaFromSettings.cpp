/*
 * Turns a user-defined paper size into a medium measured in dots. Control narrows through three
 * functions: makeMediaFromSettings finds the resolutions, makeMediaForResolution the orientation,
 * and makeMedia does the arithmetic, so a caller can enter at the step for which it already has
 * the values. Margins travel as GCustomMediaSize objects, which lets micrometres and
 * ten-thousandths of an inch pass through the same conversion to dots as the sheet.
 */
#include "media/MediaFromSettings.h"

#include <algorithm>
#include <new>
#include <optional>

#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "media/GCustomMediaSize.h"
#include "media/GMarginPool.h"
#include "media/GMedia.h"

namespace {
// Left and top margins as the width and height of the first size, right and bottom as those
// of the second; both stay 0 when there is no margin source.
void readMargins(const MPersistent* configuration, std::int16_t orientation,
                 GCustomMediaSize& leftTop, GCustomMediaSize& rightBottom) {
    // The cast gives null both for a missing setting and for one of another class; either way the
    // four margin settings are tried next.
    if (const auto* pool =
            dynamic_cast<const GMarginPool*>(findSetting(configuration, kMarginPoolId))) {
        const GMarginEntry* entry = pool->entry(0);
        int group = orientation == 0     ? 0
                    : orientation == 90  ? 1
                    : orientation == 180 ? 2
                    : orientation == 270 ? 3
                                         : -1;
        if (entry != nullptr && group >= 0) {
            // Each group is four values in the order left, top, right, bottom: orientation 180 is
            // group 2 and uses indexes 8 to 11.
            const std::uint32_t* margins = entry->data() + group * 4;
            leftTop.setUnitAndDimensions(GCustomMediaSize::kMicrometres, margins[0], margins[1]);
            rightBottom.setUnitAndDimensions(GCustomMediaSize::kMicrometres, margins[2],
                                             margins[3]);
        }
        // Finding a pool settles the source: even without an entry 0, or for an orientation
        // outside the four, the margin settings are not consulted and the margins stay as they
        // came in.
        return;
    }
    const MPersistent* group = findSetting(configuration, kMarginGroupId);
    std::optional<std::int16_t> margins[4];
    for (int i = 0; i < 4; ++i) {
        // This relies on the four ids being consecutive, left, top, right, bottom. Nothing is
        // written to the results until all four are present, so a partial set leaves both sizes
        // untouched.
        margins[i] = plainSettingValue(group, kLeftMarginId + i);
        if (!margins[i]) {
            return;
        }
    }
    // Each 16-bit setting widened with its sign.
    auto widened = [](std::int16_t v) { return static_cast<std::uint32_t>(std::int32_t{v}); };
    leftTop.setUnitAndDimensions(GCustomMediaSize::kTenThousandthsOfInch, widened(*margins[0]),
                                 widened(*margins[1]));
    rightBottom.setUnitAndDimensions(GCustomMediaSize::kTenThousandthsOfInch, widened(*margins[2]),
                                     widened(*margins[3]));
}

std::int16_t clampedDots(std::uint32_t dots) {
    // A plain cast would turn 40000 dots into -25536; the clamp gives 32767.
    return static_cast<std::int16_t>(std::min<std::uint32_t>(dots, 0x7FFF));
}

GPoint dotsOf(const GCustomMediaSize& size, std::uint16_t xResolution, std::uint16_t yResolution) {
    GMediaDimensions dots = size.sizeInDots(xResolution, yResolution);
    return GPoint{clampedDots(dots.width), clampedDots(dots.height)};
}
} // namespace

std::unique_ptr<GMedia> makeMedia(const GCustomMediaSize& size, const MPersistent* configuration,
                                  std::uint16_t xResolution, std::uint16_t yResolution,
                                  std::int16_t orientation) {
    GCustomMediaSize leftTop(0), rightBottom(0);
    readMargins(configuration, orientation, leftTop, rightBottom);

    GPoint paper = dotsOf(size, xResolution, yResolution);
    if (orientation == 90 || orientation == 270) {
        std::swap(paper.x, paper.y);
    }
    GPoint origin = dotsOf(leftTop, xResolution, yResolution);
    GPoint farMargins = dotsOf(rightBottom, xResolution, yResolution);
    // What remains between the two margins on each axis: a sheet 5100 dots wide with 100 left and
    // 150 right leaves 4850. The subtraction is done in int, hence the casts back to 16 bits.
    GPoint imageable{static_cast<std::int16_t>(paper.x - origin.x - farMargins.x),
                     static_cast<std::int16_t>(paper.y - origin.y - farMargins.y)};
    return std::unique_ptr<GMedia>(
        new (std::nothrow) GMedia(size.name(), paper, imageable, origin, orientation, size.sizeId(),
                                  xResolution, yResolution, kMediaId, 0, nullptr, nullptr));
}

std::unique_ptr<GMedia> makeMediaFromSettings(const GCustomMediaSize& size,
                                              const MPersistent* settings,
                                              const MPersistent* configuration) {
    const MPersistent* resolution = findSetting(settings, kResolutionId);
    auto resolutionOf = [&](std::int32_t id) {
        // Each axis falls back on its own, so a group holding only the x resolution still gets the
        // default for y.
        return static_cast<std::uint16_t>(
            plainSettingValue(resolution, id).value_or(GMedia::kDefaultResolution));
    };
    return makeMediaForResolution(size, settings, configuration, resolutionOf(kXResolutionId),
                                  resolutionOf(kYResolutionId));
}

std::unique_ptr<GMedia> makeMediaForResolution(const GCustomMediaSize& size,
                                               const MPersistent* settings,
                                               const MPersistent* configuration,
                                               std::uint16_t xResolution,
                                               std::uint16_t yResolution) {
    return makeMedia(size, configuration, xResolution, yResolution,
                     plainSettingValue(settings, kOrientationId).value_or(0));
}
