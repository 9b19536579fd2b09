/*
 * Drives a filter that shrinks and centres duplex pages when the imageable area lies off centre on
 * the paper. A document start decides whether the filter applies and in which duplex mode the job
 * begins. A page start then updates mode and back side from its settings and derives the page
 * transform from its media, and later commands have their own transforms composed with it. The
 * fixture's helpers keep to this order of reset, document start, pages and drawings. The last test
 * covers copying, equality and the stored record, which does not carry the job fields.
 */
#include "filters/GSymetricalDuplexFilter.h"

#include "command/CommandClasses.h"
#include "command/GDocumentStart.h"
#include "command/GNullCommand.h"
#include "command/GPageStart.h"
#include "filters/FiltersClasses.h"
#include "foundation/GCountedSmrtPtr.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "tests/support/FilterChain.h"
#include "tests/support/OwnPartInStore.h"
#include "tests/support/PageFitting.h"
#include "tests/support/PersistentRoundTrip.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The paper whose imageable area leaves 100 dots left, top and bottom and 200 on the right.
GMedia* offCentreLetter() {
    // The imageable area is 5100 - 100 - 200 = 4800 by 6600 - 100 - 100 = 6400 dots. The excess
    // 5100 - 4800 - 2 * 100 is therefore 100 across, and 6600 - 6400 - 2 * 100 is 0 down the page.
    return newPaper("Letter", 1, {5100, 6600}, {100, 100}, {200, 100});
}

std::uint32_t bitsOf(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

GState* settingsWith(std::initializer_list<std::pair<std::int32_t, std::int16_t>> values,
                     GMedia* media = nullptr, std::int32_t setId = kPageSetId) {
    auto* set = new GState(setId);
    for (const auto& [id, value] : values) {
        set->insert(new GValueAttribute(value, id));
    }
    if (media != nullptr) {
        set->insert(media);
    }
    return set;
}

// A filter in front of a printer with a duplex unit (or without), which the document starts
// name as their driver.
class SymmetricalDuplexTest : public ::testing::Test {
protected:
    SymmetricalDuplexTest() : chain({}, true) {}

    // A document start with these job settings; the filter's answer is the command itself.
    void startDocument(std::initializer_list<std::pair<std::int32_t, std::int16_t>> job) {
        // Several tests run more than one job through the same filter, so the job before is
        // cleared away first.
        filter.resetState();
        const GCommandPtr start(
            new GDocumentStart("Job", "", "", &chain.driver, settingsWith(job, nullptr, 0), 0));
        EXPECT_EQ(filter.processCommand(start), start);
    }
    // A duplex job on a printer with the unit: 253 = 2, scaling per 983.
    void startDuplexJob(std::int16_t scalingOff = 0) {
        startDocument({{kDuplexScalingId, scalingOff}, {kDuplexId, 2}});
    }
    // An empty duplex leaves setting 253 out, which is not the same as 0: without the setting the
    // current mode is kept, while 0 turns duplex off.
    GCommandPtr page(GMedia* media, std::optional<std::int16_t> duplex = 2) {
        GState* set = settingsWith({}, media);
        if (duplex) {
            set->insert(new GValueAttribute(*duplex, kDuplexId));
        }
        return filter.processCommand(GCommandPtr(new GPageStart(set, 0)));
    }

    FilterChain chain;
    GSymetricalDuplexFilter filter;
};

// The page transform of a page start: in its page set and in the graphic state (244) of the
// null command after it.
void expectPageTransform(const ScaledPage& page, GPoint origin, std::uint32_t scaleBits) {
    // A failed ASSERT returns from this helper only: it guards the dereferences below, but the
    // calling test goes on.
    ASSERT_NE(page.start, nullptr);
    ASSERT_EQ(page.start->isA(), GPageStart::kClassId);
    ASSERT_NE(page.null, nullptr);
    ASSERT_EQ(page.null->isA(), GNullCommand::kClassId);
    ASSERT_NE(page.null->state(), nullptr);
    EXPECT_EQ(page.null->state()->objectId(), kGraphicSetId);
    EXPECT_EQ(page.null->objectId(), 0);
    for (const GState* set : {page.start->state(), page.null->state()}) {
        const GTransformAttribute* transform = transformIn(set);
        ASSERT_NE(transform, nullptr);
        EXPECT_EQ(transform->origin(), origin);
        EXPECT_EQ(bitsOf(transform->scale().x), scaleBits);
        EXPECT_EQ(bitsOf(transform->scale().y), scaleBits);
        EXPECT_EQ(transform->angle(), 0);
    }
}

constexpr std::uint32_t kOne = 0x3F800000;
// 1 - 100 / 4800 in single precision.
constexpr std::uint32_t kOffCentreScale = 0x3F7AAAAB;

// With s = 1 - 100 / 4800 the area shrinks to 4700 dots across. The expected origin follows from
// (5100 - 4800 s) / 2 - 100 s = 102.08 and (6600 - 6400 s) / 2 - 100 s = 68.75, held as 102 and
// 69. The shrunk area then leaves about 200 dots left and right and about 167 above and below. One
// s serves both axes, although the paper is off centre only across.
TEST_F(SymmetricalDuplexTest, EveryDuplexPageIsShrunkAndCentredOnThePaper) {
    struct Case {
        const char* name;
        // A function and not an object, because each of the three pages needs a GMedia of its own.
        GMedia* (*media)();
        std::int16_t scalingOff;
        GPoint origin;
        std::uint32_t scale;
    };
    const Case cases[] = {
        {"off-centre", offCentreLetter, 0, {102, 69}, kOffCentreScale},
        {"equal margins", [] { return newLetter(100); }, 0, {0, 0}, kOne},
        {"983 non-zero", offCentreLetter, 1, {0, 0}, kOne},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startDuplexJob(c.scalingOff);
        EXPECT_TRUE(filter.isActive());
        for (int k = 0; k < 3; ++k) {
            expectPageTransform(scaledPage(page(c.media())), c.origin, c.scale);
        }
        // With 983 non-zero nothing else changes.
        const GCommandPtr drawn = filter.processCommand(carryingTransform({10, 20}));
        if (c.scalingOff != 0) {
            expectTransform(transformIn(drawn->state()), {10, 20}, 1.0f);
        }
    }
}

// A transform the page brings, and those of later commands, take the page transform after
// their own (the origin scaled and truncated: 10 s = 9.79, 20 s = 19.58, 50 s = 48.96,
// 60 s = 58.75).
TEST_F(SymmetricalDuplexTest, CarriedTransformsAreComposedWithThePageTransform) {
    startDuplexJob();
    GState* set = settingsWith({{kDuplexId, 2}}, offCentreLetter());
    set->insert(new GTransformAttribute(0, {50, 60}, {1.0f, 1.0f}));
    // The page's own origin is scaled and truncated before the page origin is added: 48 + 102 =
    // 150 and 58 + 69 = 127. Rounding would give 151 and 128.
    expectPageTransform(scaledPage(filter.processCommand(GCommandPtr(new GPageStart(set, 0)))),
                        {150, 127}, kOffCentreScale);
    EXPECT_EQ(bitsOf(filter.pageTransform().scale().x), kOffCentreScale);

    // The filter keeps the page transform without the one the page brought, so this drawing lands
    // at 9 + 102 = 111 and 19 + 69 = 88 and is not offset by (150, 127).
    const GCommandPtr drawn = filter.processCommand(carryingTransform({10, 20}));
    const GTransformAttribute* transform = transformIn(drawn->state());
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->origin(), (GPoint{111, 88}));
    EXPECT_EQ(bitsOf(transform->scale().x), kOffCentreScale);
    EXPECT_EQ(bitsOf(transform->scale().y), kOffCentreScale);

    auto* bare = new GGraphicBundle();
    const GCommandPtr plain(new GRectangleGraphic({0, 0, 5, 5}, bare, 0));
    EXPECT_EQ(transformIn(filter.processCommand(plain)->state()), nullptr);

    // After a simplex page no command changes.
    EXPECT_EQ(page(offCentreLetter(), 0)->isA(), GPageStart::kClassId);
    expectTransform(transformIn(filter.processCommand(carryingTransform({10, 20}))->state()),
                    {10, 20}, 1.0f);
}

// Back side alternates with the duplex pages; a page turns duplex on only on a front side and
// off on either; a simplex page or one without settings starts again on a front side.
TEST_F(SymmetricalDuplexTest, DuplexModeAndBackSideFollowThePages) {
    // The job begins in mode 1, so that a mode kept from the job can be told from the 2 that later
    // pages ask for.
    startDocument({{kDuplexScalingId, 0}, {kDuplexId, 1}});
    // mode and backSide are the values after the page has been processed. backSide thus tells
    // where the next page falls: it is 1 after a front page.
    struct Step {
        std::optional<std::int16_t> duplex;
        bool settings;
        std::int16_t mode;
        std::int16_t backSide;
        bool transformed;
    };
    // The second row asks for 2 while the side is 1, so mode 1 is kept and the side returns to 0;
    // the third row falls on a front side and takes the 2. Rows with settings but no duplex value
    // keep the mode they find, 0 in the fifth and 2 in the eighth. The seventh, a page without
    // settings, keeps mode 2 but puts the side back to 0.
    const Step steps[] = {
        {1, true, 1, 1, true},
        {2, true, 1, 0, true}, // on a back side: the mode stays 1
        {2, true, 2, 1, true},
        {0, true, 0, 0, false}, // off on a back side
        {std::nullopt, true, 0, 0, false},
        {2, true, 2, 1, true},
        {std::nullopt, false, 2, 0, false},
        {std::nullopt, true, 2, 1, true},
    };
    int k = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(++k);
        GCommandPtr result;
        if (step.settings) {
            result = page(offCentreLetter(), step.duplex);
        } else {
            // A page without settings is made by taking the state out of a page start; the
            // released set then needs an owner, which is gone.
            auto* bare = new GPageStart(0);
            const GCountedSmrtPtr<GState> gone(bare->releaseState());
            result = filter.processCommand(GCommandPtr(bare));
        }
        EXPECT_EQ(filter.duplexMode(), step.mode);
        EXPECT_EQ(filter.backSide(), step.backSide);
        if (step.transformed) {
            expectPageTransform(scaledPage(result), {102, 69}, kOffCentreScale);
        } else {
            EXPECT_EQ(result->isA(), GPageStart::kClassId);
            EXPECT_EQ(transformIn(result->state()), nullptr);
        }
    }
}

// Media that would divide by zero, blank or mirror the page, or give an infinite scale keep the
// identity; the page still gets its null command and pageScale answers 1.
TEST_F(SymmetricalDuplexTest, UnusableMediaKeepTheIdentity) {
    struct Case {
        const char* name;
        GMedia* media;
    };
    // GMedia is given paper size, imageable size and the left and top margins separately, so the
    // sizes may contradict each other. newPaper is given the margins of all four sides and the
    // area follows from them, as in 5100 - 0 - 4000 = 1100.
    const Case cases[] = {
        {"no imageable width", new GMedia("C", {5100, 6600}, {0, 6400}, {100, 100}, 0, 256, 600,
                                          600, kDefaultMediaId, 0, nullptr, "Plain")},
        {"no imageable height", new GMedia("C", {5100, 6600}, {4800, 0}, {200, 100}, 0, 256, 600,
                                           600, kDefaultMediaId, 0, nullptr, "Plain")},
        {"negative paper", new GMedia("C", {-5100, 6600}, {4800, 6400}, {100, 100}, 0, 256, 600,
                                      600, kDefaultMediaId, 0, nullptr, "Plain")},
        // 1 - 4000 / 1100 and 1 - 4000 / 4000: negative and zero scales.
        {"margins beyond the area", newPaper("C", 256, {5100, 6600}, {0, 100}, {4000, 100})},
        {"a scale of zero", newPaper("C", 256, {8200, 6600}, {100, 100}, {4100, 100})},
        // pw - iw - 2 ml is 65636: 100 in 16 bits would give 0.9.
        {"wrapping in 16 bits", new GMedia("C", {32000, 6600}, {1000, 6400}, {-17318, 100}, 0, 256,
                                           600, 600, kDefaultMediaId, 0, nullptr, "Plain")},
        {"no media", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startDuplexJob();
        // The original goes into the page's set further down, so this set, which the unique_ptr
        // frees, gets a copy; the same object must not end up in two sets.
        std::unique_ptr<GState> settings(
            settingsWith({{kDuplexId, 2}}, c.media != nullptr ? c.media->copy() : nullptr));
        std::int16_t flag = 0;
        const GPageScale scale = filter.pageScale(settings.get(), nullptr, 0, flag);
        EXPECT_EQ(scale.horizontal, 1.0f);
        EXPECT_EQ(scale.vertical, 1.0f);
        expectPageTransform(scaledPage(page(c.media)), {0, 0}, kOne);
        expectTransform(transformIn(filter.processCommand(carryingTransform({10, 20}))->state()),
                        {10, 20}, 1.0f);
    }
    // Settings of the wrong class count as absent: 259 as a value, 253 as a text.
    startDuplexJob();
    // A plain value under 259 is no GMedia, so this is a duplex page without media: identity, but
    // still with its null command.
    GState* set = settingsWith({{kDefaultMediaId, 1}, {kDuplexId, 2}});
    expectPageTransform(scaledPage(filter.processCommand(GCommandPtr(new GPageStart(set, 0)))),
                        {0, 0}, kOne);
    // The text under 253 is ignored and the job's mode 2 stays in force, so the page is still
    // shrunk.
    GState* texts = settingsWith({}, offCentreLetter());
    texts->insert(new GStringAttribute("0", kDuplexId));
    expectPageTransform(scaledPage(filter.processCommand(GCommandPtr(new GPageStart(texts, 0)))),
                        {102, 69}, kOffCentreScale);
}

// pageScale works from the settings passed to it: no page start has been processed here, and the
// scale is still found. Null or simplex settings answer 1, and a flag of 3 on entry answers 0 in
// both directions.
TEST_F(SymmetricalDuplexTest, PageScaleAndTraits) {
    startDuplexJob();
    EXPECT_EQ(filter.pipelineTraits(), 10u);
    std::unique_ptr<GState> duplex(settingsWith({{kDuplexId, 2}}, offCentreLetter()));
    std::unique_ptr<GState> simplex(settingsWith({{kDuplexId, 0}}, offCentreLetter()));
    std::int16_t flag = 0;
    GPageScale scale = filter.pageScale(duplex.get(), nullptr, 0, flag);
    EXPECT_EQ(bitsOf(scale.horizontal), kOffCentreScale);
    EXPECT_EQ(bitsOf(scale.vertical), kOffCentreScale);
    scale = filter.pageScale(nullptr, nullptr, 0, flag);
    EXPECT_EQ(scale.horizontal, 1.0f);
    scale = filter.pageScale(simplex.get(), nullptr, 0, flag);
    EXPECT_EQ(scale.horizontal, 1.0f);
    EXPECT_EQ(scale.vertical, 1.0f);
    flag = 3;
    scale = filter.pageScale(duplex.get(), nullptr, 0, flag);
    EXPECT_EQ(scale.horizontal, 0.0f);
    EXPECT_EQ(scale.vertical, 0.0f);

    // With 983 non-zero the filter stays active, as the first test shows, but its traits are 0 and
    // the same duplex settings now answer 1.
    startDuplexJob(1);
    EXPECT_EQ(filter.pipelineTraits(), 0u);
    flag = 0;
    EXPECT_EQ(filter.pageScale(duplex.get(), nullptr, 0, flag).horizontal, 1.0f);
}

// Four things must come together: job settings, a value attribute 983 among them, a driver, and a
// non-zero value attribute 204 in that driver's printer configuration. The cases below take away
// or replace one at a time, and the filter stays out of the job.
TEST_F(SymmetricalDuplexTest, TheFilterAppliesToDuplexUnitsWithTheScalingSetting) {
    startDuplexJob();
    EXPECT_TRUE(filter.isActive());
    EXPECT_EQ(filter.duplexMode(), 2);
    EXPECT_EQ(filter.scalingOff(), 0);
    startDocument({{kDuplexId, 2}});
    EXPECT_FALSE(filter.isActive()) << "no 983";

    // The next document starts are built by hand and not by startDocument, so the reset has to be
    // done here as well.
    filter.resetState();
    auto* texts = settingsWith({{kDuplexId, 2}}, nullptr, 0);
    texts->insert(new GStringAttribute("0", kDuplexScalingId));
    filter.processCommand(GCommandPtr(new GDocumentStart("Job", "", "", &chain.driver, texts, 0)));
    EXPECT_FALSE(filter.isActive()) << "983 of the wrong class";

    filter.resetState();
    filter.processCommand(
        GCommandPtr(new GDocumentStart("Job", "", "", &chain.driver, nullptr, 0)));
    EXPECT_FALSE(filter.isActive()) << "no job settings";

    filter.resetState();
    filter.processCommand(GCommandPtr(
        new GDocumentStart("Job", "", "", nullptr, settingsWith({{kDuplexScalingId, 0}}), 0)));
    EXPECT_FALSE(filter.isActive()) << "no driver";

    for (const std::int16_t unit : {0, 1}) {
        // removeById hands the old attribute to the caller, who has to delete it. It is taken out
        // first so that the set does not hold two entries for 204.
        delete chain.driver.printerConfiguration()->removeById(kDuplexUnitId);
        chain.driver.printerConfiguration()->insert(new GValueAttribute(unit, kDuplexUnitId));
        startDuplexJob();
        EXPECT_EQ(filter.isActive(), unit != 0);
    }
    delete chain.driver.printerConfiguration()->removeById(kDuplexUnitId);
    chain.driver.printerConfiguration()->insert(new GStringAttribute("1", kDuplexUnitId));
    startDuplexJob();
    EXPECT_FALSE(filter.isActive()) << "204 of the wrong class";
}

// After an odd duplex job the next job starts simplex, on a front side, with the identity.
TEST_F(SymmetricalDuplexTest, NothingCarriesOverFromTheLastJob) {
    startDuplexJob();
    // An odd number of pages leaves the last sheet half used: the side goes 1, 0, 1.
    for (int k = 0; k < 3; ++k) {
        page(offCentreLetter());
    }
    ASSERT_EQ(filter.backSide(), 1);
    startDocument({{kDuplexScalingId, 0}});
    EXPECT_EQ(filter.duplexMode(), 0);
    EXPECT_EQ(filter.backSide(), 0);
    expectTransform(transformIn(filter.processCommand(carryingTransform({10, 20}))->state()),
                    {10, 20}, 1.0f);
    EXPECT_EQ(page(offCentreLetter(), std::nullopt)->isA(), GPageStart::kClassId);

    // A page can turn duplex on only on a front side. With a side of 1 left over from the first
    // job the mode would stay 0 and the page would get no transform.
    startDocument({{kDuplexScalingId, 0}, {kDuplexId, 0}});
    expectPageTransform(scaledPage(page(offCentreLetter(), 2)), {102, 69}, kOffCentreScale);
    EXPECT_EQ(filter.backSide(), 1);
}

TEST(SymmetricalDuplexClassTest, KindsFieldsAndStoredForm) {
    KitClassRegistry registry;
    registry.addRows(foundationClassRows());
    registry.addRows(commandClassRows());
    registry.addRows(filtersClassRows());
    KitClassRegistry::Scope scope(registry);
    std::unique_ptr<KitCollectable> named(registry.create("GSymetricalDuplexFilter"));
    auto* made = dynamic_cast<GSymetricalDuplexFilter*>(named.get());
    ASSERT_NE(made, nullptr);
    for (const std::uint16_t kind : {1117, 760, 753, 751}) {
        EXPECT_TRUE(made->isKindOf(kind)) << kind;
    }
    EXPECT_FALSE(made->isKindOf(1104));
    expectTransform(&made->pageTransform(), {0, 0}, 1.0f);
    EXPECT_EQ(made->duplexMode() | made->scalingOff() | made->backSide(), 0);

    const GSymetricalDuplexFilter named2("Symmetrical", nullptr, nullptr, 1117);
    EXPECT_EQ(named2.addOnSettingId(), 0);
    EXPECT_EQ(named2.addOnKind(), 6);
    EXPECT_EQ(named2.addOnMode(), 2);

    // A filter in the middle of a duplex job: a copy takes its fields.
    FilterChain chain({}, true);
    GSymetricalDuplexFilter filter("Symmetrical", nullptr, nullptr, 1117);
    filter.processCommand(GCommandPtr(new GDocumentStart(
        "Job", "", "", &chain.driver, settingsWith({{kDuplexScalingId, 0}, {kDuplexId, 2}}), 0)));
    // This page gives transform, mode and side values that differ from those of a new filter, so
    // the checks on the copy can tell the two apart.
    filter.processCommand(
        GCommandPtr(new GPageStart(settingsWith({{kDuplexId, 2}}, offCentreLetter()), 0)));
    const std::unique_ptr<GSymetricalDuplexFilter> copied(filter.copy());
    EXPECT_EQ(copied->pageTransform().origin(), (GPoint{102, 69}));
    EXPECT_EQ(copied->duplexMode(), 2);
    EXPECT_EQ(copied->backSide(), 1);
    EXPECT_TRUE(copied->isEqualTo(filter));

    // The peripheral part, then version 1; reading version 1 resets the job fields, another
    // version leaves them.
    std::vector<std::uint8_t> bytes = saveGutsOnFile(filter);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(filter.binaryStoreSize(), ownPartInStore(filter).size());
    // The record ends with the version as a 32-bit number, low byte first; no job field follows
    // it.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 4, bytes.end()),
              (std::vector<std::uint8_t>{1, 0, 0, 0}));
    std::vector<std::uint8_t> later = bytes;
    // The fourth byte from the end is the low byte of the version, so the record now says 2.
    later[later.size() - 4] = 2;
    KitBinaryFile laterFile(later);
    // The order of the two reads matters: the copy must still hold its job fields here to show
    // that version 2 leaves them alone, since the read of version 1 after it clears them.
    ASSERT_TRUE(copied->restoreGuts(laterFile));
    EXPECT_EQ(copied->duplexMode(), 2);
    EXPECT_EQ(copied->pageTransform().origin(), (GPoint{102, 69}));
    KitBinaryFile file(bytes);
    ASSERT_TRUE(copied->restoreGuts(file));
    expectTransform(&copied->pageTransform(), {0, 0}, 1.0f);
    EXPECT_EQ(copied->duplexMode() | copied->scalingOff() | copied->backSide(), 0);
    EXPECT_EQ(copied->name(), "Symmetrical");
    // Without its last two bytes the version is incomplete, and the read reports failure.
    KitBinaryFile cut(std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 2));
    EXPECT_FALSE(GSymetricalDuplexFilter().restoreGuts(cut));

    const std::vector<std::uint8_t> stored = storeOnFile(&filter);
    std::unique_ptr<MPersistent> back = restoreFromFile(stored);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->isA(), 1117);
    // The restored filter has its job fields at their initial values while the stored one is still
    // in the middle of a job, so equality does not take those fields into account.
    EXPECT_TRUE(back->isEqualTo(filter));
}

} // namespace
