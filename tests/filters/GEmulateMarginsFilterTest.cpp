#include "filters/GEmulateMarginsFilter.h"

#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GGraphicBundle.h"
#include "command/GPageStart.h"
#include "command/GRectangleGraphic.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "media/GMediaPool.h"
#include "tests/support/FilterChain.h"
#include "tests/support/PageFitting.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// A pool whose Letter (portrait and landscape) has the margins left, top, right, bottom, with
// the custom-paper template 0x43E8 (5000 x 5000, imageable 4600 x 4700 at (150, 200)).
GMediaPool* newPool(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
    auto* pool = new GMediaPool(kMediaPoolId);
    for (const std::int16_t orientation : {0, 90}) {
        GMedia* letter =
            newPaper("Letter", 1, {5100, 6600}, {left, top}, {right, bottom}, kMediaId, nullptr);
        reorientMedia(*letter, orientation);
        pool->insert(letter);
    }
    pool->insert(newPaper("Custom", GEmulateMarginsFilter::kCustomTemplateSize, {5000, 5000},
                          {150, 200}, {250, 100}, kMediaId, nullptr));
    return pool;
}

// The filter over a driver whose printer has the pool.
class EmulateMarginsTest : public ::testing::Test {
protected:
    EmulateMarginsTest() { chain.setMediaPool(newPool(150, 200, 150, 200)); }

    void startDocument(std::int32_t switchId, GAttribute* value = nullptr) {
        auto* set = new GState(kDocumentSetId);
        set->insert(value != nullptr ? value : new GValueAttribute(1, switchId));
        filter.processCommand(
            GCommandPtr(new GDocumentStart("Job", "", "", &chain.driver, set, 0)));
    }
    // A page start with the media (none for null) and a transform when given.
    GCommandPtr page(GMedia* media, std::optional<GPoint> transform = std::nullopt) {
        auto* set = new GState(kPageSetId);
        if (media != nullptr) {
            set->insert(media);
        }
        if (transform) {
            set->insert(new GTransformAttribute(0, *transform, {1.0f, 1.0f}));
        }
        return filter.processCommand(GCommandPtr(new GPageStart(set, 0)));
    }

    FilterChain chain{std::initializer_list<GPeripheral*>{}};
    GEmulateMarginsFilter filter;
};

const GMedia* mediaIn(const GCommand& command) {
    return kindCast<GMedia>(findSetting(command.state(), kDefaultMediaId));
}

// Letter with margins 100 into the printer's 150 left and right, 200 top and bottom: the
// height limits, s = 6200 / 6400, the centring 80 limited to 54.
TEST_F(EmulateMarginsTest, TheRequestedAreaIsScaledIntoThePrintersArea) {
    startDocument(kUseConfigurationMediaId);
    EXPECT_EQ(filter.pipelineTraits(), 42u);
    const GCommandPtr start = page(newLetter(100, kDefaultMediaId, "Bond"));
    expectTransform(&filter.transform(), {108, 104}, 0.96875f);
    expectTransform(transformIn(start->state()), {204, 200}, 0.96875f);
    const GMedia* media = mediaIn(*start);
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->imageableOrigin(), (GPoint{150, 200}));
    EXPECT_EQ(media->imageableSize(), (GPoint{4800, 6200}));
    EXPECT_EQ(media->mediaType(), "Bond");
    EXPECT_EQ(media->objectId(), kDefaultMediaId);
    expectTransform(transformIn(filter.processCommand(carryingTransform({40, 60}))->state()),
                    {146, 162}, 0.96875f);
    filter.processCommand(GCommandPtr(new GDocumentEnd(0)));
    EXPECT_EQ(filter.pipelineTraits(), 0x8000u);
}

// Unequal printer margins are taken symmetric: 100 left and 300 right become 300 on both
// sides, and the width limits.
TEST_F(EmulateMarginsTest, UnequalMarginsBecomeSymmetric) {
    chain.setMediaPool(newPool(100, 200, 300, 200));
    startDocument(kUseConfigurationMediaId);
    page(newLetter());
    expectTransform(&filter.transform(), {209, 378}, 4500.0f / 4900.0f);
}

// Equal media are looked up once: a pool changed after the first page reaches only the page
// whose media differs.
TEST_F(EmulateMarginsTest, ThePoolIsAskedAgainOnlyForAnotherMedia) {
    startDocument(kUseConfigurationMediaId);
    page(newLetter());
    chain.setMediaPool(newPool(300, 300, 300, 300));
    const GCommandPtr second = page(newLetter());
    EXPECT_EQ(mediaIn(*second)->imageableOrigin(), (GPoint{150, 200}));
    expectTransform(&filter.transform(), {108, 104}, 0.96875f);
    const GCommandPtr third = page(newLetter(100, kDefaultMediaId, "Plain", 90));
    EXPECT_EQ(mediaIn(*third)->imageableOrigin(), (GPoint{300, 300}));
    EXPECT_EQ(mediaIn(*third)->orientation(), 90);
}

TEST_F(EmulateMarginsTest, LayoutKeepingExchangesTheMediaOnly) {
    startDocument(kCentredMediaId);
    EXPECT_EQ(filter.mode(), 1);
    EXPECT_EQ(filter.pipelineTraits(), 42u);
    const GCommandPtr start = page(newLetter(), GPoint{100, 100});
    EXPECT_EQ(mediaIn(*start)->imageableOrigin(), (GPoint{150, 200}));
    expectTransform(transformIn(start->state()), {100, 100}, 1.0f);
    expectTransform(transformIn(filter.processCommand(carryingTransform({40, 60}))->state()),
                    {40, 60}, 1.0f);
}

// A custom size keeps its paper and takes the template's margins (origin (150, 200), 400
// across and 300 down); one smaller than the template's margins gets the identity.
TEST_F(EmulateMarginsTest, CustomSizesTakeTheTemplatesMargins) {
    startDocument(kUseConfigurationMediaId);
    GCommandPtr start = page(newPaper("Mine", 0x4001, {3000, 4000}, {100, 100}, {100, 100}));
    const GMedia* media = mediaIn(*start);
    EXPECT_EQ(media->name(), "Mine");
    EXPECT_EQ(media->sizeId(), 0x4001);
    EXPECT_EQ(media->paperSize(), (GPoint{3000, 4000}));
    EXPECT_EQ(media->imageableSize(), (GPoint{2600, 3700}));
    EXPECT_EQ(media->imageableOrigin(), (GPoint{150, 200}));
    EXPECT_NE(filter.transform().scale(), (GScalePair{1.0f, 1.0f}));

    start = page(newPaper("Tiny", 0x4002, {300, 300}, {10, 10}, {10, 10}));
    EXPECT_EQ(mediaIn(*start)->imageableSize(), (GPoint{-100, 0}));
    expectTransform(&filter.transform(), {0, 0}, 1.0f);
    expectTransform(transformIn(start->state()), {10, 10}, 1.0f);
}

// Without a matching pool media the page keeps its own and the identity; pages without
// media pass as they came, before any media and after.
TEST_F(EmulateMarginsTest, MissingMediaKeepThePageAsItIs) {
    startDocument(kUseConfigurationMediaId);
    GCommandPtr start = page(nullptr, GPoint{100, 100});
    EXPECT_EQ(start->state()->entries(), 1u);
    expectTransform(transformIn(start->state()), {100, 100}, 1.0f);

    start = page(newA4());
    EXPECT_EQ(mediaIn(*start)->name(), "A4");
    EXPECT_EQ(mediaIn(*start)->imageableOrigin(), (GPoint{100, 100}));
    expectTransform(transformIn(start->state()), {100, 100}, 1.0f);

    start = page(nullptr);
    EXPECT_EQ(start->state()->entries(), 0u);
}

// The switches: 711 = 1 emulates, else 713 = 1 keeps the layout; neither, or switches that are
// no values, leave the filter inactive with traits 0.
TEST_F(EmulateMarginsTest, TheSwitchesChooseTheMode) {
    EXPECT_EQ(filter.pipelineTraits(), 0x8000u);
    startDocument(0, new GStringAttribute("1", kUseConfigurationMediaId));
    EXPECT_FALSE(filter.isActive());
    EXPECT_EQ(filter.pipelineTraits(), 0u);
    filter.activate();
    startDocument(kUseConfigurationMediaId);
    EXPECT_TRUE(filter.isActive());
    EXPECT_EQ(filter.mode(), 0);
    EXPECT_TRUE(filter.symmetric());
    startDocument(0, new GValueAttribute(0, kUseConfigurationMediaId));
    EXPECT_FALSE(filter.isActive());
}

TEST_F(EmulateMarginsTest, PageScaleIsTheEmulationsScale) {
    startDocument(kUseConfigurationMediaId);
    auto* settings = new GState(kDocumentSetId);
    settings->insert(new GValueAttribute(1, kUseConfigurationMediaId));
    const std::unique_ptr<GState> owned(settings);
    auto* pageSet = new GState(kPageSetId);
    pageSet->insert(newLetter());
    const std::unique_ptr<GState> pageOwned(pageSet);
    std::int16_t kind = 0;
    const GPageScale scale = filter.pageScale(settings, pageSet, 1, kind);
    EXPECT_EQ(scale.horizontal, 0.96875f);
    EXPECT_EQ(scale.vertical, 0.96875f);
    kind = 3;
    EXPECT_EQ(filter.pageScale(settings, pageSet, 1, kind).horizontal, 0.0f);
    kind = 0;
    setAttributeValue(settings->findById(kUseConfigurationMediaId), 0);
    EXPECT_EQ(filter.pageScale(settings, pageSet, 1, kind).horizontal, 1.0f);
}

} // namespace
