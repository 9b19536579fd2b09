/*
 * Feeds document starts, page starts and drawing commands to a filter that scales pages, and
 * checks the transforms that come back. The document start carries the percentage that fixes the
 * filter's factor and activity, so it has to be processed before the pages and drawings that
 * depend on it. scaledPage splits the answer to a page start into the start itself and the null
 * command delivered with it. The last test compares whole printer outputs with and without the
 * filter.
 */
#include "filters/GScalePageFilter.h"

#include "command/GCommandComposite.h"
#include "command/GDocumentStart.h"
#include "command/GGraphicBundle.h"
#include "command/GNullCommand.h"
#include "command/GPageStart.h"
#include "command/GRectangleGraphic.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "tests/support/FilterChain.h"
#include "tests/support/PageFitting.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Without a percentage the set stays empty, which is a different input from a stored 0.
GState* scaleSettings(std::optional<std::int16_t> percent) {
    auto* set = new GState(kDocumentSetId);
    if (percent) {
        set->insert(new GValueAttribute(*percent, kScaleId));
    }
    return set;
}

GCommandPtr documentStart(std::optional<std::int16_t> percent) {
    return GCommandPtr(new GDocumentStart("Job", "", "", nullptr, scaleSettings(percent), 0));
}

GCommandPtr pageWithTransform(GPoint origin) {
    auto* set = new GState(kPageSetId);
    set->insert(new GTransformAttribute(0, origin, {1.0f, 1.0f}));
    return GCommandPtr(new GPageStart(set, 0));
}

TEST(ScalePageTest, EveryPageStartCarriesTheScaleAndANullCommandWithIt) {
    GScalePageFilter filter;
    filter.processCommand(documentStart(50));
    EXPECT_TRUE(filter.isActive());
    EXPECT_EQ(filter.pipelineTraits(), 10u);
    // Three pages in a row show that the factor does not accumulate: the second page gets 0.5
    // again, not 0.25.
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        const ScaledPage result = scaledPage(filter.processCommand(pageWithTransform({100, 100})));
        ASSERT_NE(result.start, nullptr);
        EXPECT_EQ(result.start->isA(), GPageStart::kClassId);
        // The page's own origin stays at (100, 100), while the origin of the drawing below is
        // scaled: 40 * 0.5 = 20 and 60 * 0.5 = 30.
        expectTransform(transformIn(result.start->state()), {100, 100}, 0.5f);
        ASSERT_NE(result.null, nullptr);
        ASSERT_EQ(result.null->isA(), GNullCommand::kClassId);
        expectTransform(transformIn(result.null->state()), {100, 100}, 0.5f);
    }
    auto* bundle = new GGraphicBundle();
    bundle->insert(new GTransformAttribute(0, {40, 60}, {1.0f, 1.0f}));
    const GCommandPtr drawn =
        filter.processCommand(GCommandPtr(new GRectangleGraphic({0, 0, 5, 5}, bundle, 0)));
    expectTransform(transformIn(drawn->state()), {20, 30}, 0.5f);
}

// A page without a transform gets the scale at the origin.
TEST(ScalePageTest, APageWithoutTransformTakesTheScaleTransform) {
    GScalePageFilter filter;
    filter.processCommand(documentStart(25));
    const ScaledPage result =
        scaledPage(filter.processCommand(GCommandPtr(new GPageStart(new GState(kPageSetId), 0))));
    expectTransform(transformIn(result.start->state()), {0, 0}, 0.25f);
    expectTransform(transformIn(result.null->state()), {0, 0}, 0.25f);
}

// No setting, 100 % and values of 0 or below leave the filter out of the job; pageScale
// answers the setting's factor (1 for those that are none) and (0, 0) once another answered.
TEST(ScalePageTest, FactorsActivityAndPageScale) {
    struct Case {
        std::optional<std::int16_t> percent;
        bool active;
        float factor;
    };
    // The factors are compared exactly, so for 97 the filter has to arrive at the same float as 97
    // divided by 100 in single precision.
    for (const Case& c : {Case{std::nullopt, false, 1.0f}, Case{100, false, 1.0f},
                          Case{0, false, 1.0f}, Case{-50, false, 1.0f}, Case{50, true, 0.5f},
                          Case{97, true, 97 / 100.0f}, Case{400, true, 4.0f}}) {
        SCOPED_TRACE(c.percent.value_or(-1));
        // A fresh filter for each case, because the scaled flag survives from one document to the
        // next.
        GScalePageFilter filter;
        filter.processCommand(documentStart(c.percent));
        EXPECT_EQ(filter.isActive(), c.active);
        EXPECT_EQ(filter.scale(), c.factor);
        const std::unique_ptr<GState> settings(scaleSettings(c.percent));
        std::int16_t flag = 0;
        const GPageScale scale = filter.pageScale(settings.get(), nullptr, 1, flag);
        EXPECT_EQ(scale.horizontal, c.factor);
        EXPECT_EQ(scale.vertical, c.factor);
        flag = 3;
        EXPECT_EQ(filter.pageScale(settings.get(), nullptr, 1, flag).horizontal, 0.0f);
    }
}

// The 50 % document sets the flag and brings the traits to 10. The 100 % document after it
// switches the filter off but takes neither back, so the traits follow the flag and not the
// activity. A copy takes the flag along.
TEST(ScalePageTest, TheScaledFlagOutlivesLaterDocuments) {
    GScalePageFilter filter;
    EXPECT_EQ(filter.scale(), 1.0f);
    EXPECT_EQ(filter.pipelineTraits(), 0u);
    filter.processCommand(documentStart(50));
    filter.processCommand(documentStart(100));
    EXPECT_FALSE(filter.isActive());
    EXPECT_TRUE(filter.scaled());
    EXPECT_EQ(filter.pipelineTraits(), 10u);
    const GScalePageFilter copied(filter);
    EXPECT_EQ(copied.scale(), 1.0f);
    EXPECT_TRUE(copied.scaled());
}

// Inactive, the job through the printer is the job without the filter.
TEST(ScalePageChainTest, WithoutScalingTheJobIsTheJobWithoutTheFilter) {
    const auto job = [](bool withFilter, std::optional<std::int16_t> percent) {
        auto chain = withFilter
                         ? std::make_unique<FilterChain>(std::initializer_list<GPeripheral*>{
                               new GScalePageFilter("Scale", nullptr, nullptr, 1104)})
                         : std::make_unique<FilterChain>(std::initializer_list<GPeripheral*>{});
        // Two separate runs are compared as text, and a running clock could make them differ in
        // any time they print.
        chain->services.setFixedClock(2026, 12, 27, 10, 0, 0, 1);
        if (percent) {
            chain->documentSet->insert(new GValueAttribute(*percent, kScaleId));
        }
        return std::string(chain->run(2));
    };
    for (const std::optional<std::int16_t> percent :
         {std::optional<std::int16_t>{}, std::optional<std::int16_t>{100}}) {
        EXPECT_EQ(job(true, percent), job(false, percent));
    }
    // The counter-check: at 50 % the outputs must differ, which shows that the comparison does
    // notice the filter at work.
    EXPECT_NE(job(true, 50), job(false, 50));
}

} // namespace
