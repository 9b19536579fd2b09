// Media for custom sizes: the margin sources in their order, the orientation's group, the
// exchanged sheet, clamping and the settings readers.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/GAttributeComposite.h"
#include "foundation/GConfiguration.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "media/GCustomMediaSize.h"
#include "media/GMarginPool.h"
#include "media/GMedia.h"
#include "media/MediaFromSettings.h"

namespace {
// 8.5 x 11 inches.
GCustomMediaSize letter() {
    // At 600 dpi this is 85000 * 600 / 10000 = 5100 by 6600 dots, the sheet that most expectations
    // below start from.
    return GCustomMediaSize(0x4001, "Custom letter", GCustomMediaSize::kTenThousandthsOfInch, 85000,
                            110000, 0);
}

// Each margin is 1667 ten-thousandths of an inch, 100 dots at 600 dpi. The ids run upward from
// 332, so a count of 3 leaves out 335.
GAttributeComposite* marginSettings(int members) {
    auto* group = new GAttributeComposite(kMarginGroupId);
    for (int i = 0; i < members; ++i) {
        group->insert(new GValueAttribute(1667, 332 + i));
    }
    return group;
}

// Entry 0 with 4233 micrometres (1/6 inch) on every side, except the 270-degree group.
GMarginPool* marginPool() {
    // The entry has four values per orientation, and indices 12 to 15 serve 270 degrees as left,
    // top, right and bottom. Index 13 keeps the 4233, so all four values of that group can be told
    // apart in the results.
    auto* pool = new GMarginPool;
    GMarginEntry entry;
    entry.fill(4233);
    entry[12] = 2117;
    entry[14] = 8467;
    entry[15] = 0;
    pool->addEntry(&entry);
    return pool;
}

// The arguments run paper, origin, imageable size, unlike GMedia's constructor, which takes the
// imageable size before the origin.
void expectMedia(const GMedia& media, GPoint paper, GPoint origin, GPoint imageable) {
    EXPECT_EQ(media.paperSize(), paper);
    EXPECT_EQ(media.imageableOrigin(), origin);
    EXPECT_EQ(media.imageableSize(), imageable);
}
} // namespace

TEST(MakeMedia, TheWorkedExampleWithTheMarginSettings) {
    GConfiguration configuration(kConfigurationId);
    configuration.insert(marginSettings(4));
    std::unique_ptr<GMedia> media = makeMedia(letter(), &configuration, 600, 600, 90);
    ASSERT_NE(media, nullptr);
    // At 90 degrees the 5100 x 6600 sheet is exchanged first; the margins of 100 dots on every
    // side then leave 6600 - 200 by 5100 - 200.
    expectMedia(*media, {6600, 5100}, {100, 100}, {6400, 4900});
    EXPECT_EQ(media->objectId(), kMediaId);
    EXPECT_EQ(media->name(), "Custom letter");
    EXPECT_EQ(media->sizeId(), 0x4001);
    EXPECT_EQ(media->orientation(), 90);
    EXPECT_EQ(media->xResolution(), 600);
    EXPECT_TRUE(media->auxName().empty() && media->mediaType().empty());
}

TEST(MakeMedia, WithoutAllFourMarginSettingsTheWholeSheetIsImageable) {
    GConfiguration none(kConfigurationId);
    expectMedia(*makeMedia(letter(), &none, 600, 600, 0), {5100, 6600}, {0, 0}, {5100, 6600});
    expectMedia(*makeMedia(letter(), nullptr, 600, 600, 270), {6600, 5100}, {0, 0}, {6600, 5100});
    GConfiguration three(kConfigurationId);
    // Three of the four margins count as none: the values that are present are not applied on
    // their own.
    three.insert(marginSettings(3));
    expectMedia(*makeMedia(letter(), &three, 600, 600, 0), {5100, 6600}, {0, 0}, {5100, 6600});
}

TEST(MakeMedia, TheMarginPoolGivesTheOrientationsGroup) {
    GConfiguration configuration(kConfigurationId);
    configuration.insert(marginPool());
    configuration.insert(marginSettings(4)); // not consulted while there is a pool
    // 4233 um is 1666.5 ten-thousandths, rounded to 1667 and so 100 dots; 1666 would give 99, as
    // the conversion to dots cuts the fraction. In the 270-degree case below the size is 6600 - 49
    // - 199 = 6352 by 5100 - 100 - 0 = 5000.
    expectMedia(*makeMedia(letter(), &configuration, 600, 600, 0), {5100, 6600}, {100, 100},
                {4900, 6400});
    // 2117 um = 833 ten-thousandths = 49 dots; 8467 um = 3333 = 199 dots.
    expectMedia(*makeMedia(letter(), &configuration, 600, 600, 270), {6600, 5100}, {49, 100},
                {6352, 5000});
    // The pool has no group for 45 degrees, so the margins are zero. The margin settings, which
    // would give 100, are not used as a substitute, and the sheet is not exchanged.
    expectMedia(*makeMedia(letter(), &configuration, 600, 600, 45), {5100, 6600}, {0, 0},
                {5100, 6600});

    GConfiguration emptyPool(kConfigurationId);
    // A pool without entries still takes precedence over the margin settings, and the whole sheet
    // becomes imageable.
    emptyPool.insert(new GMarginPool);
    emptyPool.insert(marginSettings(4));
    expectMedia(*makeMedia(letter(), &emptyPool, 600, 600, 0), {5100, 6600}, {0, 0}, {5100, 6600});
}

TEST(MakeMedia, LongSheetsClampAndImageableSizesMayGoNegative) {
    GCustomMediaSize banner(0x4002, "Banner", GCustomMediaSize::kHundredthsOfInch, 850, 3000, 0);
    std::unique_ptr<GMedia> media = makeMedia(banner, nullptr, 1200, 1200, 0);
    // 30 inches at 1200 dpi are 36000 dots, more than a signed 16-bit coordinate holds, so the
    // height stops at 32767; the width, 8.5 * 1200 = 10200, fits.
    EXPECT_EQ(media->paperSize(), (GPoint{10200, 32767}));

    GCustomMediaSize tiny(0x4003, "Tiny", GCustomMediaSize::kTenThousandthsOfInch, 2000, 2000, 0);
    GConfiguration configuration(kConfigurationId);
    configuration.insert(marginSettings(4));
    media = makeMedia(tiny, &configuration, 600, 600, 0);
    // 0.2 inch is 120 dots, and two margins of 100 leave 120 - 200 = -80. The negative size is
    // kept, not raised to zero.
    expectMedia(*media, {120, 120}, {100, 100}, {-80, -80});
    // A resolution of zero still yields a medium, so callers need no null test for that case.
    EXPECT_NE(makeMedia(tiny, &configuration, 0, 0, 0), nullptr);
}

TEST(MakeMedia, SettingsGiveTheResolutionAndOrientation) {
    GAttributeComposite settings(kDocumentSetId);
    // The two resolution values sit in a group of their own, while the orientation lies directly
    // in the settings.
    auto* resolution = new GAttributeComposite(kResolutionId);
    resolution->insert(new GValueAttribute(300, kXResolutionId));
    resolution->insert(new GValueAttribute(600, kYResolutionId));
    settings.insert(resolution);
    settings.insert(new GValueAttribute(90, kOrientationId));
    std::unique_ptr<GMedia> media = makeMediaFromSettings(letter(), &settings, nullptr);
    EXPECT_EQ(media->xResolution(), 300);
    EXPECT_EQ(media->yResolution(), 600);
    EXPECT_EQ(media->orientation(), 90);
    EXPECT_EQ(media->paperSize(), (GPoint{6600, 2550})) << "width at 300, height at 600, exchanged";

    // The resolution passed in wins over the 300 x 600 in the settings, but the orientation is
    // still read from them: 10200 x 13200 comes out exchanged.
    media = makeMediaForResolution(letter(), &settings, nullptr, 1200, 1200);
    EXPECT_EQ(media->paperSize(), (GPoint{13200, 10200}));

    GAttributeComposite empty(kDocumentSetId);
    // Settings without a resolution or orientation fall back to 600 dpi and 0 degrees.
    media = makeMediaFromSettings(letter(), &empty, nullptr);
    EXPECT_EQ(media->xResolution(), 600);
    EXPECT_EQ(media->orientation(), 0);
}
