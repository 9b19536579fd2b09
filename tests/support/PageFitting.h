// For the filters that move and scale pages: papers at 600 dpi (Letter, size id 1, and A4, 23,
// with the same margin on every side, and a media of any sizes), a command carrying a
// transform, the transform of a state set checked, and the two commands a page start becomes.
#pragma once

#include "command/GCommandComposite.h"
#include "command/GGraphicBundle.h"
#include "command/GRectangleGraphic.h"
#include "command/GState.h"
#include "driver/GPrintDriver.h"
#include "foundation/GTransformAttribute.h"
#include "foundation/SettingIds.h"
#include "media/GMedia.h"

#include <gtest/gtest.h>

#include <cstdint>

// A media of the paper and imageable origin whose right and bottom margins are those given.
inline GMedia* newPaper(const char* name, std::int16_t sizeId, GPoint paper, GPoint origin,
                        GPoint lowerRight, std::int32_t id = kDefaultMediaId,
                        const char* mediaType = "Plain") {
    const GPoint imageable{static_cast<std::int16_t>(paper.x - origin.x - lowerRight.x),
                           static_cast<std::int16_t>(paper.y - origin.y - lowerRight.y)};
    return new GMedia(name, paper, imageable, origin, 0, sizeId, 600, 600, id, 0, nullptr,
                      mediaType);
}

inline GMedia* newLetter(std::int16_t margin = 100, std::int32_t id = kDefaultMediaId,
                         const char* mediaType = "Plain", std::int16_t orientation = 0) {
    GMedia* media =
        newPaper("Letter", 1, {5100, 6600}, {margin, margin}, {margin, margin}, id, mediaType);
    reorientMedia(*media, orientation);
    return media;
}

inline GMedia* newA4(std::int16_t margin = 100, std::int32_t id = kDefaultMediaId,
                     const char* mediaType = "Plain", std::int16_t orientation = 0) {
    GMedia* media =
        newPaper("A4", 23, {4960, 7016}, {margin, margin}, {margin, margin}, id, mediaType);
    reorientMedia(*media, orientation);
    return media;
}

// A rectangle whose graphic state carries a transform at the origin, scale 1.
inline GCommandPtr carryingTransform(GPoint origin) {
    auto* bundle = new GGraphicBundle();
    bundle->insert(new GTransformAttribute(0, origin, {1.0f, 1.0f}));
    return GCommandPtr(new GRectangleGraphic({0, 0, 10, 10}, bundle, 0));
}

// The first transform of the set (null for none or no set).
inline const GTransformAttribute* transformIn(const GState* set) {
    return kindCast<GTransformAttribute>(
        set != nullptr ? set->findByClassId(GTransformAttribute::kClassId) : nullptr);
}

// A transform (attribute id 0) of angle 0 at the origin with the scale on both axes.
inline void expectTransform(const GTransformAttribute* transform, GPoint origin, float scale) {
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->origin(), origin);
    EXPECT_FLOAT_EQ(transform->scale().x, scale);
    EXPECT_FLOAT_EQ(transform->scale().y, scale);
    EXPECT_EQ(transform->angle(), 0);
    EXPECT_EQ(transform->objectId(), 0);
}

// The page start and the null command after it, from the composite a page start becomes
// (held while the test looks at them).
struct ScaledPage {
    GCommandPtr result;
    const GCommand* start = nullptr;
    const GCommand* null = nullptr;
};
inline ScaledPage scaledPage(GCommandPtr result) {
    ScaledPage page{result};
    const auto* composite = dynamic_cast<const GCommandComposite*>(result.get());
    EXPECT_NE(composite, nullptr);
    if (composite == nullptr || composite->entries() != 2) {
        return page;
    }
    auto members = composite->createIterator();
    members->advance();
    page.start = static_cast<const GCommand*>(members->current());
    members->advance();
    page.null = static_cast<const GCommand*>(members->current());
    return page;
}
