/*
 * Checks a filter that refits a job's pages onto a target medium. The document start gives it the
 * target and the choice between centring and scaling; a page start can then yield a fit, which is
 * added to the page's transform and to those of the commands that follow. The cases for a single
 * filter drive it by hand, so a document start has to come before the pages, and a page before the
 * commands it places. Two cases ask directly for fits and page scales, and the last sends a job
 * through a whole chain and reads the printed bytes.
 */
#include "filters/GFitToSizeFilter.h"

#include "command/GDocumentStart.h"
#include "command/GGraphicBundle.h"
#include "command/GPageStart.h"
#include "command/GRectangleGraphic.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "pclxl/XLProtocol.h"
#include "tests/support/FilterChain.h"
#include "tests/support/JobReader.h"
#include "tests/support/PageFitting.h"
#include "tests/support/XLListing.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Built with its class name and id for the chain case; the other cases use the default
// constructor.
GFitToSizeFilter* newFit() {
    return new GFitToSizeFilter(GFitToSizeFilter::kClassName, nullptr, nullptr,
                                GFitToSizeFilter::kClassId);
}

// Job attributes on Letter that fit to A4 (273), scaled to fit when asked.
GState* fitSettings(std::optional<std::int16_t> scaleToFit = 0) {
    auto* set = new GState(kDocumentSetId);
    set->insert(newLetter());
    set->insert(new GValueAttribute(1, kFitToSizeId));
    // Nullopt leaves the setting out altogether, which is not the same as inserting 0. The chain
    // case at the end also runs without it and gets a centred page.
    if (scaleToFit) {
        set->insert(new GValueAttribute(*scaleToFit, kFitCompanionId));
    }
    // The target sits under an id of its own, next to the Letter that is the job's default medium,
    // so the set holds both until the filter decides.
    set->insert(newA4(100, kFitTargetMediaId));
    return set;
}

// The set goes in as a raw pointer and callers do not touch it afterwards; they read the outcome
// from the state of the command that comes back.
GCommandPtr documentStart(GState* set) {
    return GCommandPtr(new GDocumentStart("Job", "", "", nullptr, set, 0));
}

// A page start with the media (none for null), the orientation when given and a transform
// when given.
GCommandPtr pageStart(GMedia* media, std::optional<std::int16_t> orientation = 0,
                      GTransformAttribute* transform = nullptr) {
    auto* set = new GState(kPageSetId);
    if (media != nullptr) {
        set->insert(media);
    }
    // This asks whether a value was given, not whether it is nonzero: orientation 0 is inserted
    // like the others.
    if (orientation) {
        set->insert(new GValueAttribute(*orientation, kOrientationId));
    }
    if (transform != nullptr) {
        set->insert(transform);
    }
    return GCommandPtr(new GPageStart(set, 0));
}

// Counts the transforms in a set by exact class id. Looking one up would not show a second one, so
// the count proves that the page's own transform was replaced or changed in place and not joined
// by another.
int transformsIn(const GState& set) {
    int count = 0;
    forEachMember(&set, [&count](const MPersistent& member) {
        count += member.isA() == GTransformAttribute::kClassId ? 1 : 0;
    });
    return count;
}

TEST(FitToSizeTest, ADocumentWithFittingOnPutsTheTargetInItsSet) {
    GFitToSizeFilter filter;
    GCommandPtr start = filter.processCommand(documentStart(fitSettings(1)));
    EXPECT_TRUE(filter.isActive());
    const auto* media = kindCast<GMedia>(findSetting(start->state(), kDefaultMediaId));
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->name(), "A4");
    EXPECT_TRUE(media->isEqualTo(filter.targetMedia()));
    // The target came in under kFitTargetMediaId, but the filter keeps it under the default
    // medium's id, the one under which a set is asked for its medium.
    EXPECT_EQ(filter.targetMedia().objectId(), kDefaultMediaId);
    EXPECT_EQ(filter.scaleToFit(), 1);
    EXPECT_EQ(filter.pipelineTraits(), 10u);
}

// 270 other than 1, or 273 missing or no media: the filter stays out of the job.
TEST(FitToSizeTest, WithoutFittingOrTargetTheFilterDeactivates) {
    // Each edit breaks one condition in settings that would otherwise fit, so a failure points to
    // that condition alone.
    struct Case {
        const char* why;
        void (*edit)(GState&);
    };
    const Case cases[] = {
        {"fitting off", [](GState& set) { setAttributeValue(set.findById(kFitToSizeId), 0); }},
        {"no target", [](GState& set) { delete set.removeById(kFitTargetMediaId); }},
        {"target no media",
         [](GState& set) {
             // Something is still found under the target's id here, but it is a plain value. This
             // separates a check of the kind from a check for presence.
             delete set.removeById(kFitTargetMediaId);
             set.insert(new GValueAttribute(23, kFitTargetMediaId));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        GState* set = fitSettings();
        c.edit(*set);
        GFitToSizeFilter filter;
        GCommandPtr start = filter.processCommand(documentStart(set));
        EXPECT_FALSE(filter.isActive());
        EXPECT_EQ(kindCast<GMedia>(findSetting(start->state(), kDefaultMediaId))->name(), "Letter");
    }
}

// Letter (5100 x 6600, origin (100, 100)) centred on A4 (4960 x 7016, origin (100, 100)).
TEST(FitToSizeTest, APageCentredOnTheTargetGetsTheSheetAndOneTransform) {
    GFitToSizeFilter filter;
    filter.processCommand(documentStart(fitSettings()));
    // No page has come yet, so there is no fit to add and the command keeps {40, 60}.
    const GCommandPtr before = filter.processCommand(carryingTransform({40, 60}));
    expectTransform(transformIn(before->state()), {40, 60}, 1.0f);

    GCommandPtr page =
        filter.processCommand(pageStart(newLetter(100, kDefaultMediaId, "Bond"), 0,
                                        new GTransformAttribute(0, {100, 100}, {1.0f, 1.0f})));
    // Half the difference of the papers: (4960 - 5100) / 2 = -70 and (7016 - 6600) / 2 = 208. A
    // negative offset is right for a page wider than its sheet.
    expectTransform(&filter.fitTransform(), {-70, 208}, 1.0f);
    EXPECT_EQ(transformsIn(*page->state()), 1);
    // The page's own origin plus the fit: 100 - 70 = 30 and 100 + 208 = 308.
    expectTransform(transformIn(page->state()), {30, 308}, 1.0f);
    const auto* sheet = kindCast<GMedia>(findSetting(page->state(), kDefaultMediaId));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->name(), "A4");
    EXPECT_EQ(sheet->paperSize(), (GPoint{4960, 7016}));
    // Name and size come from the target, but the media type is the page's own.
    EXPECT_EQ(sheet->mediaType(), "Bond");
    expectTransform(transformIn(filter.processCommand(carryingTransform({40, 60}))->state()),
                    {-30, 268}, 1.0f);

    // A page already on the target passes as it came, its commands take the last fit.
    page = filter.processCommand(pageStart(newA4()));
    // Nothing is inserted for a page that already has the target's size, yet the stored fit is not
    // cleared, which is why the command below still moves by (-70, 208).
    EXPECT_EQ(transformsIn(*page->state()), 0);
    EXPECT_EQ(kindCast<GMedia>(findSetting(page->state(), kDefaultMediaId))->mediaType(), "Plain");
    expectTransform(transformIn(filter.processCommand(carryingTransform({40, 60}))->state()),
                    {-30, 268}, 1.0f);
}

TEST(FitToSizeTest, APageWithoutTransformStartsAtItsImageableOrigin) {
    GFitToSizeFilter filter;
    filter.processCommand(documentStart(fitSettings(1)));
    const GCommandPtr page = filter.processCommand(pageStart(newLetter()));
    // The margins of 100 leave 4900 x 6400 on Letter and 4760 x 6816 on A4. The smaller ratio
    // wins: 4760 / 4900 = 0.9714286. The page's left margin scales to 97, and 100 - 97 = 3. The
    // height adds half of what the scaled paper leaves free, (7016 - 6411) / 2 = 302, so 3 + 302 =
    // 305.
    expectTransform(&filter.fitTransform(), {3, 305}, 0.9714286f);
    // With no transform to change, the filter starts from the imageable origin (100, 100), scales
    // it to (97, 97) and adds the fit: 97 + 3 = 100 and 97 + 305 = 402.
    expectTransform(transformIn(page->state()), {100, 402}, 0.9714286f);
    EXPECT_EQ(transformsIn(*page->state()), 1);
}

// The fit of page onto sheet: centred (halving toward zero) or scaled into the imageable area
// (the offset halved with an arithmetic shift and limited by the other extent).
TEST(FitToSizeTest, FitsOfPagesOntoSheets) {
    // The cases own their papers through raw pointers, and the loop deletes each pair at the end
    // of its turn. A new case therefore needs papers of its own and must not share one with
    // another row.
    struct Case {
        const char* why;
        std::int16_t scaleToFit;
        GMedia* page;
        GMedia* sheet;
        GPoint origin;
        float scale;
    };
    // The two roundings differ on purpose. Centring 1003 on 1000 leaves -3, and halving toward
    // zero gives -1; the last case has the same -3 when scaling, where the shift gives -2. In
    // "heights decide" the scale is 6400 / 6816 = 0.9389671, the top offset 100 - 93 = 7, and the
    // left one 7 + (5100 - 4657) / 2 = 228. In the tie both ratios are 2, and the extra offset of
    // (2100 - 2200) / 2 = -50 goes to the height, so the widths were taken as deciding.
    const Case cases[] = {
        {"centred", 0, newLetter(), newA4(), {-70, 208}, 1.0f},
        {"centred, odd leftover toward zero",
         0,
         newPaper("P", 2, {1003, 1001}, {0, 0}, {0, 0}),
         newPaper("S", 3, {1000, 1000}, {0, 0}, {0, 0}),
         {-1, 0},
         1.0f},
        {"widths decide", 1, newLetter(), newA4(), {3, 305}, 0.9714286f},
        {"heights decide", 1, newA4(), newLetter(), {228, 7}, 0.9389671f},
        {"tie takes the widths",
         1,
         newPaper("P", 2, {600, 1100}, {50, 50}, {50, 50}),
         newPaper("S", 3, {1100, 2100}, {50, 50}, {50, 50}),
         {-50, -100},
         2.0f},
        {"negative offset rounds down",
         1,
         newPaper("P", 2, {1003, 1000}, {0, 0}, {203, 100}),
         newPaper("S", 3, {1000, 1000}, {0, 0}, {100, 100}),
         {-2, 0},
         1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        GFitToSizeFilter filter;
        filter.processCommand(documentStart(fitSettings(c.scaleToFit)));
        const std::optional<GTransformAttribute> fit = filter.fitOf(*c.page, *c.sheet);
        // The fit is optional because some sizes give none; it has to be checked before it is
        // dereferenced below.
        ASSERT_TRUE(fit);
        expectTransform(&*fit, c.origin, c.scale);
        delete c.page;
        delete c.sheet;
    }
}

// Pages without media pass unchanged; without orientation the target takes the page's own;
// sizes that give no scale leave the page unfitted.
TEST(FitToSizeTest, PagesThatCannotBeFittedPassUnchanged) {
    GFitToSizeFilter filter;
    filter.processCommand(documentStart(fitSettings(1)));
    GCommandPtr page = filter.processCommand(pageStart(nullptr));
    // The one entry is the orientation that pageStart inserts by default, so the filter added
    // neither a sheet nor a transform.
    EXPECT_EQ(page->state()->entries(), 1u);

    page = filter.processCommand(
        pageStart(newLetter(100, kDefaultMediaId, "Plain", 90), std::nullopt));
    const auto* sheet = kindCast<GMedia>(findSetting(page->state(), kDefaultMediaId));
    ASSERT_NE(sheet, nullptr);
    // A4 turned by 90: width and height change places, from 4960 x 7016 to 7016 x 4960. The turn
    // comes from the page's medium, as the page start carries no orientation.
    EXPECT_EQ(sheet->paperSize(), (GPoint{7016, 4960}));
    EXPECT_EQ(sheet->orientation(), 90);

    page =
        filter.processCommand(pageStart(newPaper("Flat", 2, {1000, 1000}, {500, 100}, {500, 100})));
    // The margins of "Flat" use up its whole width, 1000 - 500 - 500 = 0, so there is no width to
    // divide by and the page keeps its own medium.
    EXPECT_EQ(transformsIn(*page->state()), 0);
    EXPECT_EQ(kindCast<GMedia>(findSetting(page->state(), kDefaultMediaId))->name(), "Flat");
}

TEST(FitToSizeTest, PageScaleOfThePageMediaOntoTheTarget) {
    GFitToSizeFilter filter;
    filter.processCommand(documentStart(fitSettings(1)));
    // The sets stay with this case: pageScale gets plain pointers from the unique_ptrs, and the
    // same sets serve several calls.
    const std::unique_ptr<GState> settings(fitSettings(1));
    std::unique_ptr<GState> letterPage(new GState(kPageSetId));
    letterPage->insert(newLetter());
    letterPage->insert(new GValueAttribute(0, kOrientationId));
    std::unique_ptr<GState> a4Page(new GState(kPageSetId));
    a4Page->insert(newA4());
    std::int16_t flag = 0;
    GPageScale scale = filter.pageScale(settings.get(), letterPage.get(), 1, flag);
    EXPECT_FLOAT_EQ(scale.horizontal, 0.9714286f);
    EXPECT_FLOAT_EQ(scale.vertical, 0.9714286f);
    EXPECT_EQ(flag, 0);
    // The page is already on the target's size, so the scale is exactly 1.
    scale = filter.pageScale(settings.get(), a4Page.get(), 2, flag);
    EXPECT_EQ(scale.horizontal, 1.0f);
    EXPECT_EQ(scale.vertical, 1.0f);
    // A flag that is nonzero on entry makes the call answer 0 x 0 and leaves the flag as it was.
    // It has to be set back to 0 before the next call can give a real scale.
    flag = 3;
    scale = filter.pageScale(settings.get(), letterPage.get(), 1, flag);
    EXPECT_EQ(scale.horizontal, 0.0f);
    EXPECT_EQ(scale.vertical, 0.0f);
    EXPECT_EQ(flag, 3);
    flag = 0;
    // With fitting off in the settings passed in, the answer is 1, although the filter itself was
    // started with fitting on.
    setAttributeValue(settings->findById(kFitToSizeId), 0);
    scale = filter.pageScale(settings.get(), letterPage.get(), 1, flag);
    EXPECT_EQ(scale.horizontal, 1.0f);
}

// Through the printer: the page begins on A4 at the fitted origin.
TEST(FitToSizeChainTest, TheWriterBeginsTheFittedPageOnTheTarget) {
    FilterChain chain({newFit()});
    // The chain's default medium is taken out before Letter goes in, so that the set holds one
    // medium under that id.
    delete chain.documentSet->removeById(kDefaultMediaId);
    chain.documentSet->insert(newLetter());
    chain.documentSet->insert(new GValueAttribute(1, kFitToSizeId));
    chain.documentSet->insert(newA4(100, kFitTargetMediaId));
    chain.pageMedia = [](std::int16_t orientation) {
        return newLetter(100, kDefaultMediaId, "Plain", orientation);
    };
    const std::string& bytes = chain.run(2);
    ASSERT_FALSE(chain.aborted);
    // The original size must not reach the printer at all, not even in a page that is fitted
    // later.
    EXPECT_EQ(bytes.find("LETTER"), std::string::npos);
    const std::vector<XLListedPage> pages = xlListing(bytes);
    ASSERT_EQ(pages.size(), 2u);
    for (const XLListedPage& page : pages) {
        const auto origins = page.all(kXLOpSetPageOrigin);
        const auto scales = page.all(kXLOpSetPageScale);
        ASSERT_FALSE(origins.empty());
        ASSERT_FALSE(scales.empty());
        // The same sum as for a single filter, 100 - 70 and 100 + 208. The scale stays 1 because
        // the job asks for fitting without asking for scaling.
        EXPECT_EQ(*origins.front()->attribute(kXLAttrPageOrigin), (std::vector<double>{30, 308}));
        EXPECT_EQ(*scales.front()->attribute(kXLAttrPageScale), (std::vector<double>{1, 1}));
    }
    // BeginPage: MediaSize "A4".
    EXPECT_NE(bytes.find(std::string("\xC8\xC1\x02\x00"
                                     "A4\xF8\x25",
                                     8)),
              std::string::npos);
    expectWellFormedJob(bytes, "fit-a4.prn");
}

} // namespace
