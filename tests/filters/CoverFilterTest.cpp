// The front and back cover filters on whole jobs through the real printer: where the blank cover
// pages (0) stand and what they carry, the fill page before a back cover, the jobs without
// covers, the separate-sheet rule, custom sizes the duplex unit takes, and both covers with the
// last page and reverse order filters in the chain.
#include "filters/CoverSheets.h"
#include "filters/GBackCoverFilter.h"
#include "filters/GFrontCoverFilter.h"
#include "filters/GLastPageFilter.h"
#include "filters/GManualDuplexFilter.h"
#include "filters/GReverseFilter.h"

#include "command/CommandClasses.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "image/ImageClasses.h"
#include "media/GCustomMediaSize.h"
#include "media/MediaClasses.h"
#include "tests/support/FilterChain.h"
#include "tests/support/JobReader.h"
#include "tests/support/ManualDuplexJob.h"
#include "tests/support/PageSettingsProbes.h"
#include "tests/support/PlatformTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::int16_t kPageTray = 1;
constexpr std::int16_t kCoverTray = 3;
constexpr std::int16_t kLetter = 1;

class CoverTest : public PlatformTest {
protected:
    CoverTest() {
        registry.addRows(foundationClassRows());
        registry.addRows(imageClassRows());
        registry.addRows(commandClassRows());
        registry.addRows(mediaClassRows());
    }

    // A front cover from tray 3 on the media type.
    static void frontCover(FilterChain& chain, const std::string& type) {
        chain.setJobValues({{kFrontCoverOnId, 1}, {kFrontCoverSourceId, kCoverTray}});
        chain.setJobText(kFrontCoverMediaTypeId, type);
    }
    // A back cover of its own paper: tray 3, the media type.
    static void backCover(FilterChain& chain, const std::string& type) {
        chain.setJobValues(
            {{kBackCoverChoiceId, GBackCoverFilter::kOwnPaper}, {kBackCoverSourceId, kCoverTray}});
        chain.setJobText(kBackCoverMediaTypeId, type);
    }
    // The printer configuration's list 188 of the sizes the duplex unit takes.
    static void duplexSizes(FilterChain& chain, const std::vector<std::int16_t>& sizes) {
        auto* list = new GAttributeComposite(kDuplexSizesId);
        for (const std::int16_t size : sizes) {
            list->insert(new GValueAttribute(size, 0));
        }
        chain.driver.printerConfiguration()->insert(list);
    }
    // Pages from tray 1 on "Plain", with that duplex value.
    static std::vector<FilterChain::Page> pages(int count, std::int16_t duplex = 0) {
        return FilterChain::pagesFrom(count, kPageTray, "Plain", duplex);
    }
    static void expectPaper(const PageStartRecorder::Seen& seen, std::int16_t tray,
                            const std::string& type) {
        EXPECT_EQ(seen.tray, tray);
        EXPECT_EQ(seen.mediaType, type);
    }

    KitClassRegistry registry;
    KitClassRegistry::Scope scope{registry};
};

TEST_F(CoverTest, FrontCoverPagesStandBeforeTheFirstPage) {
    struct Case {
        const char* what;
        std::int16_t duplex;
        bool separateSheet;
        std::string type;
        std::vector<std::int16_t> sizes;
        std::vector<int> order;
        // The duplex value each cover page carries (-1: the page's own).
        std::int16_t coverDuplex;
    };
    const std::vector<Case> cases = {
        {"simplex", 0, false, "Bond", {}, {0, 1, 2}, -1},
        {"duplex: front and back of the cover sheet", 2, false, "Bond", {}, {0, 0, 1, 2}, -1},
        {"separate sheet, letterhead of a duplex size",
         0,
         true,
         "Letterhead",
         {kLetter},
         {0, 0, 1, 2},
         kBothSides},
        {"separate sheet, preprinted of a duplex size",
         0,
         true,
         "Preprinted",
         {23, kLetter},
         {0, 0, 1, 2},
         kBothSides},
        {"separate sheet, another type", 0, true, "Bond", {kLetter}, {0, 1, 2}, 0},
        {"separate sheet, letterhead of another size", 0, true, "Letterhead", {23}, {0, 1, 2}, 0},
        {"separate sheet, letterhead without list 188", 0, true, "Letterhead", {}, {0, 1, 2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* recorder = new PageStartRecorder;
        FilterChain chain({new GFrontCoverFilter, recorder}, true);
        frontCover(chain, c.type);
        chain.setJobValues({{kDuplexId, c.duplex}});
        if (c.separateSheet) {
            chain.setNup(1);
            chain.setJobValues({{kSeparateSheetRuleId, 1}});
        }
        if (!c.sizes.empty()) {
            duplexSizes(chain, c.sizes);
        }
        const std::string& bytes = chain.run(pages(2, c.duplex));
        EXPECT_EQ(pageMarkers(bytes), c.order);
        expectWellFormedJob(bytes, "front-cover.prn");
        ASSERT_EQ(recorder->seen.size(), c.order.size());
        for (std::size_t k = 0; k < c.order.size(); ++k) {
            if (c.order[k] == 0) {
                expectPaper(recorder->seen[k], kCoverTray, c.type);
                EXPECT_EQ(recorder->seen[k].duplex, c.coverDuplex < 0 ? c.duplex : c.coverDuplex);
            } else {
                expectPaper(recorder->seen[k], kPageTray, "Plain");
            }
        }
    }
}

TEST_F(CoverTest, NoFrontCoverWhereTheJobCannotHaveOne) {
    struct Case {
        const char* what;
        bool typeAbsent;
        bool booklet;
        std::int16_t duplexUnit;
    };
    const std::vector<Case> cases = {
        {"1215 absent", true, false, 1},
        {"booklet needing duplex by hand", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FilterChain chain({new GFrontCoverFilter});
        frontCover(chain, "Bond");
        if (c.typeAbsent) {
            delete chain.documentSet->removeById(kFrontCoverMediaTypeId);
        }
        if (c.booklet) {
            chain.setJobValues({{kBookletId, 1}, {kDuplexId, 2}});
        }
        GConfiguration* configuration = chain.driver.printerConfiguration();
        configuration->insert(new GValueAttribute(c.duplexUnit, kDuplexUnitId));
        configuration->insert(new GValueAttribute(1, kManualDuplexEnabledId));
        EXPECT_EQ(pageMarkers(chain.run(pages(2, c.booklet ? 2 : 0))), (std::vector<int>{1, 2}));
    }
    // Booklet printing laid out by the application itself keeps its cover.
    FilterChain laidOut({new GFrontCoverFilter});
    frontCover(laidOut, "Bond");
    laidOut.setJobValues({{kBookletId, 1}, {kDuplexId, 2}});
    laidOut.driver.postScriptOption = 1;
    laidOut.driver.printerConfiguration()->insert(new GValueAttribute(0, kDuplexUnitId));
    laidOut.driver.printerConfiguration()->insert(new GValueAttribute(1, kManualDuplexEnabledId));
    EXPECT_EQ(pageMarkers(laidOut.run(pages(2, 2))), (std::vector<int>{0, 0, 1, 2}));
}

// The manual-duplex test of a booklet job: duplex by hand is needed when it is allowed and the
// unit is missing for plain paper, or the unit cannot take the paper.
TEST_F(CoverTest, ManualDuplexIsNeededWhenTheDuplexUnitCannotTakeTheJob) {
    struct Case {
        const char* what;
        std::int16_t duplex;
        std::optional<std::int16_t> unit;
        std::int16_t manual;
        std::string type;
        std::vector<std::int16_t> sizes;
        bool straightPath;
        bool needed;
    };
    const std::vector<Case> cases = {
        {"simplex job", 0, 1, 1, "Plain", {kLetter}, false, false},
        {"manual duplex not allowed", 2, 0, 0, "Plain", {}, false, false},
        {"no unit, plain paper", 2, 0, 1, "Plain", {}, false, true},
        {"no unit, labels", 2, 0, 1, "Labels", {}, false, false},
        {"unit absent counts as installed, size listed",
         2,
         std::nullopt,
         1,
         "Plain",
         {23, kLetter},
         false,
         false},
        {"unit, size not listed", 2, 1, 1, "Plain", {23}, false, true},
        {"unit, no list", 2, 1, 1, "Plain", {}, false, false},
        {"unit, straight paper path", 2, 1, 1, "Plain", {kLetter}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FilterChain chain({new GFrontCoverFilter});
        auto& filter = static_cast<GFrontCoverFilter&>(*chain.tree().child(0));
        GConfiguration* configuration = chain.driver.printerConfiguration();
        if (c.unit) {
            configuration->insert(new GValueAttribute(*c.unit, kDuplexUnitId));
        }
        configuration->insert(new GValueAttribute(c.manual, kManualDuplexEnabledId));
        if (!c.sizes.empty()) {
            duplexSizes(chain, c.sizes);
        }
        frontCover(chain, "Bond");
        chain.setJobValues({{kDuplexId, c.duplex}, {kStraightPaperPathId, c.straightPath ? 1 : 0}});
        findSettingAs<GMedia>(chain.documentSet, kDefaultMediaId)->setMediaType(c.type);
        GDocumentStart start("Job", "job", "", &chain.driver, chain.documentSet->copy(), 0);
        filter.visitDocumentStart(start);
        EXPECT_EQ(filter.needsManualDuplex(*start.state()), c.needed);
    }
}

TEST_F(CoverTest, BackCoverEndsTheJobAfterAFillPageForAHalfUsedSheet) {
    struct Case {
        std::int16_t duplex;
        int pages;
        std::vector<int> order;
    };
    const std::vector<Case> cases = {
        {2, 1, {1, 0, 0}},
        {2, 2, {1, 2, 0}},
        {2, 3, {1, 2, 3, 0, 0}},
        {2, 4, {1, 2, 3, 4, 0}},
        {2, 7, {1, 2, 3, 4, 5, 6, 7, 0, 0}},
        {0, 1, {1, 0}},
        {0, 3, {1, 2, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "duplex " << c.duplex << ", " << c.pages << " pages");
        auto* recorder = new PageStartRecorder;
        FilterChain chain({new GBackCoverFilter, recorder}, true);
        backCover(chain, "Preprinted");
        chain.setJobValues({{kDuplexId, c.duplex}});
        const std::string& bytes = chain.run(pages(c.pages, c.duplex));
        EXPECT_EQ(pageMarkers(bytes), c.order);
        expectWellFormedJob(bytes, "back-cover.prn");
        ASSERT_EQ(recorder->seen.size(), c.order.size());
        // The cover from its own tray, not the last page's; a fill page like the last page.
        expectPaper(recorder->seen.back(), kCoverTray, "Preprinted");
        if (c.order.size() > static_cast<std::size_t>(c.pages) + 1) {
            expectPaper(recorder->seen[c.order.size() - 2], kPageTray, "Plain");
        }
    }
}

TEST_F(CoverTest, BackCoverFillFollowsPaperChangesAndThePrintersManualDuplex) {
    // Page 2 of a two-page duplex job on another size, type or tray: the last sheet is not
    // whole, so a fill page comes first.
    const std::vector<PageSettingsSetter::Change> changes = {
        {std::nullopt, "", std::int16_t{23}, {}},
        {std::nullopt, "Bond", std::nullopt, {}},
        {std::int16_t{2}, "", std::nullopt, {}},
    };
    for (std::size_t k = 0; k <= changes.size(); ++k) {
        SCOPED_TRACE(k);
        auto* setter = new PageSettingsSetter;
        if (k < changes.size()) {
            setter->changes[2] = changes[k];
        }
        auto* filter = new GBackCoverFilter;
        FilterChain chain({setter, filter}, true);
        backCover(chain, "Preprinted");
        chain.setJobValues({{kDuplexId, 2}});
        EXPECT_EQ(pageMarkers(chain.run(pages(2, 2))), k < changes.size()
                                                           ? (std::vector<int>{1, 2, 0, 0})
                                                           : (std::vector<int>{1, 2, 0}));
        EXPECT_EQ(filter->pageWord(), k < changes.size() ? 3 : 2);
    }
    // A printer that may print duplex by hand and holds 1010: no fill page.
    FilterChain chain({new GBackCoverFilter}, true);
    backCover(chain, "Preprinted");
    chain.setJobValues({{kDuplexId, 2}});
    chain.driver.printerConfiguration()->insert(new GValueAttribute(1, kManualDuplexEnabledId));
    chain.driver.printerConfiguration()->insert(new GValueAttribute(0, kManualDuplexPermissionId));
    EXPECT_EQ(pageMarkers(chain.run(pages(3, 2))), (std::vector<int>{1, 2, 3, 0}));
}

TEST_F(CoverTest, BackCoverLikeTheFirstPageAndJobsWithoutOne) {
    // Choice 1: page 1's tray and type, whatever page 2 uses.
    {
        auto* recorder = new PageStartRecorder;
        FilterChain chain({new GBackCoverFilter, recorder});
        chain.setJobValues({{kBackCoverChoiceId, GBackCoverFilter::kLikeFirstPage}});
        std::vector<FilterChain::Page> job = pages(2);
        job[1].tray = 2;
        job[1].mediaType = "Bond";
        EXPECT_EQ(pageMarkers(chain.run(job)), (std::vector<int>{1, 2, 0}));
        ASSERT_EQ(recorder->seen.size(), 3u);
        expectPaper(recorder->seen[2], kPageTray, "Plain");
    }
    // Choice 2 without its media type, and a document without pages: nothing is added.
    {
        FilterChain chain({new GBackCoverFilter});
        backCover(chain, "Preprinted");
        delete chain.documentSet->removeById(kBackCoverMediaTypeId);
        EXPECT_EQ(pageMarkers(chain.run(pages(2))), (std::vector<int>{1, 2}));
    }
    {
        FilterChain chain({new GBackCoverFilter});
        backCover(chain, "Preprinted");
        EXPECT_TRUE(pageMarkers(chain.run(0)).empty());
        EXPECT_FALSE(chain.aborted);
    }
    // Separate-sheet rule: a preprinted cover of a duplex size prints on both sides.
    for (const bool listed : {true, false}) {
        SCOPED_TRACE(listed);
        auto* recorder = new PageStartRecorder;
        FilterChain chain({new GBackCoverFilter, recorder});
        backCover(chain, "Letterhead");
        chain.setNup(1);
        chain.setJobValues({{kSeparateSheetRuleId, 1}});
        duplexSizes(chain, {listed ? kLetter : std::int16_t{23}});
        const std::vector<int> order =
            listed ? std::vector<int>{1, 2, 0, 0} : std::vector<int>{1, 2, 0};
        EXPECT_EQ(pageMarkers(chain.run(pages(2))), order);
        ASSERT_EQ(recorder->seen.size(), order.size());
        for (std::size_t k = 2; k < order.size(); ++k) {
            expectPaper(recorder->seen[k], kCoverTray, "Letterhead");
            EXPECT_EQ(recorder->seen[k].duplex, listed ? kBothSides : 0);
        }
    }
}

// One filter object for two jobs: after the chain's reset each cover filter decides afresh.
TEST_F(CoverTest, ACoverFilterServesTheNextJobAfterTheReset) {
    for (const bool front : {true, false}) {
        SCOPED_TRACE(front);
        GPeripheral* filter = front ? static_cast<GPeripheral*>(new GFrontCoverFilter)
                                    : static_cast<GPeripheral*>(new GBackCoverFilter);
        FilterChain first({filter});
        front ? frontCover(first, "Bond") : backCover(first, "Bond");
        EXPECT_EQ(pageMarkers(first.run(2)).size(), 3u);
        EXPECT_NE(filter->isActive(), front) << "the front cover stands aside after page 1";

        FilterChain next({front ? static_cast<GPeripheral*>(new GFrontCoverFilter)
                                : static_cast<GPeripheral*>(new GBackCoverFilter)});
        next.tree().replaceByClassId(filter->isA(), filter);
        front ? frontCover(next, "Bond") : backCover(next, "Bond");
        auto& reused = static_cast<GPeripheral&>(*next.tree().child(0));
        reused.resetState();
        EXPECT_EQ(pageMarkers(next.run(3)),
                  front ? (std::vector<int>{0, 1, 2, 3}) : (std::vector<int>{1, 2, 3, 0}));
    }
}

TEST_F(CoverTest, CustomSizesGoThroughTheDuplexUnitWithinThePrintersLimits) {
    FilterChain chain({new GBackCoverFilter});
    auto* pool = new GMediaPool(kMediaPoolId);
    pool->insert(newLetterMedia(0, kMediaId));
    pool->insert(new GMedia("Largest", {5100, 6600}, {5100, 6600}, {0, 0}, 0, 17388, 600, 600,
                            kMediaId, 0, nullptr, ""));
    pool->insert(new GMedia("Smallest", {1200, 1200}, {1200, 1200}, {0, 0}, 0, 17389, 600, 600,
                            kMediaId, 0, nullptr, ""));
    chain.setMediaPool(pool);
    auto* root = new GAttributeComposite(0);
    auto* document = new GAttributeComposite(kDocumentSettingsId);
    auto* customs = new GAttributeComposite(kCustomSizesId);
    customs->insert(
        new GCustomMediaSize(0x4000, "Inside", GCustomMediaSize::kHundredthsOfInch, 600, 800, 0));
    customs->insert(
        new GCustomMediaSize(0x4001, "Outside", GCustomMediaSize::kHundredthsOfInch, 900, 1400, 0));
    document->insert(customs);
    root->insert(document);
    chain.driver.setSettings(root);
    const auto takes = [&chain](GPrintDriver* driver, std::int16_t sizeId) {
        GState settings(kPageSetId);
        GMedia* media = newLetterMedia();
        media->setSizeId(sizeId);
        settings.insert(media);
        return duplexUnitTakesSize(driver, settings);
    };
    EXPECT_TRUE(takes(&chain.driver, 0x4000));
    EXPECT_FALSE(takes(&chain.driver, 0x4001));
    EXPECT_FALSE(takes(&chain.driver, 0x4002)) << "no such custom size";
    EXPECT_FALSE(takes(&chain.driver, kLetter)) << "no list 188";
    duplexSizes(chain, {kLetter});
    EXPECT_TRUE(takes(&chain.driver, kLetter));
    EXPECT_FALSE(takes(nullptr, kLetter));
}

// Last page, both covers and reverse order in the chain's order, three simplex pages: the back
// cover leaves first, the front cover (glued into page 1's store) last, and page 3 keeps the
// last-page paper.
TEST_F(CoverTest, BothCoversWithTheLastPageAndReverseOrder) {
    auto* recorder = new PageStartRecorder;
    FilterChain chain({new GLastPageFilter, new GFrontCoverFilter, new GBackCoverFilter,
                       new GReverseFilter, recorder});
    chain.usePageDirectory();
    frontCover(chain, "Bond");
    backCover(chain, "Preprinted");
    chain.setJobValues({{kOutputOrderId, 1}, {kOtherSourceId, kPageTray}, {kLastPageSourceId, 2}});
    chain.setJobText(kOtherMediaTypeId, "Plain");
    chain.setJobText(kLastPageMediaTypeId, "Letterhead");
    const std::string& bytes = chain.run(pages(3));
    EXPECT_FALSE(chain.aborted);
    EXPECT_EQ(pageMarkers(bytes), (std::vector<int>{0, 3, 2, 1, 0}));
    expectWellFormedJob(bytes, "covers-reversed.prn");
    ASSERT_EQ(recorder->seen.size(), 5u);
    expectPaper(recorder->seen[0], kCoverTray, "Preprinted");
    expectPaper(recorder->seen[1], 2, "Letterhead");
    expectPaper(recorder->seen[2], kPageTray, "Plain");
    expectPaper(recorder->seen[3], kPageTray, "Plain");
    expectPaper(recorder->seen[4], kCoverTray, "Bond");
    EXPECT_TRUE(chain.pageFilesLeft().empty());
}

} // namespace

namespace {

// A three-page job the manual duplex filter takes (tray kind 2: the backs first, then the fronts,
// both in order): the back cover comes in before the halves are made, after the fill page, with
// a blank back on its own paper, so that every sheet of the second pass went through the first.
// Backs C 2 B C', fronts C 1 3 C; the first pass feeds each sheet from its own paper, the second
// takes the turned stack from the first page's tray.
TEST_F(CoverTest, CoversAreSheetsOfTheManualDuplexHalves) {
    constexpr std::int16_t kFrontTray = 2;
    auto* recorder = new PageStartRecorder;
    FilterChain chain(
        {new GFrontCoverFilter, new GBackCoverFilter, new GManualDuplexFilter, recorder});
    chain.usePageDirectory();
    manualduplex::configure(*chain.driver.printerConfiguration(), {{kDuplexUnitId, 0},
                                                                   {kManualDuplexEnabledId, 3},
                                                                   {kManualDuplexPermissionId, 1},
                                                                   {kTrayKindId, 2}});
    chain.setJobValues(
        {{kDuplexId, 2}, {kBinId, 2}, {kFrontCoverOnId, 1}, {kFrontCoverSourceId, kFrontTray}});
    chain.setJobText(kFrontCoverMediaTypeId, "Bond");
    backCover(chain, "Preprinted");
    const std::string& bytes = chain.run(pages(3, 2), true);
    EXPECT_FALSE(chain.aborted);
    const auto [backs, fronts] = manualduplex::passes(bytes);
    EXPECT_EQ(backs, (std::vector<int>{0, 2, 0, 0}));
    EXPECT_EQ(fronts, (std::vector<int>{0, 1, 3, 0}));
    ASSERT_EQ(recorder->seen.size(), 8u);
    expectPaper(recorder->seen[0], kFrontTray, "Bond");
    expectPaper(recorder->seen[1], kPageTray, "Plain");
    expectPaper(recorder->seen[2], kPageTray, "Plain");
    expectPaper(recorder->seen[3], kCoverTray, "Preprinted");
    const char* frontTypes[] = {"Bond", "Plain", "Plain", "Preprinted"};
    for (std::size_t k = 0; k < 4; ++k) {
        expectPaper(recorder->seen[4 + k], kFrontTray, frontTypes[k]);
    }
    EXPECT_TRUE(chain.pageFilesLeft().empty());
}

} // namespace
