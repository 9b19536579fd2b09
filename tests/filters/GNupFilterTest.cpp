/*
 * Checks how N-up printing divides a sheet into cells, places logical pages in them, stands aside
 * for one page per sheet, and survives storing. Layout tests call configure directly on settings
 * they own; page tests send a document start and then page starts and ends, because each page end
 * moves the filter on to the next cell. Expected positions are in dots on Letter paper, 5100 by
 * 6600 with margins of 120. The record tests show that pages per sheet and sheet media are stored,
 * while the computed grid must be configured again after reading.
 */
#include "filters/GNupFilter.h"

#include "command/GClipToPage.h"
#include "command/GClipToSingleRectangle.h"
#include "command/GCommandComposite.h"
#include "command/GDocumentStart.h"
#include "command/GNullCommand.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GRectangleGraphic.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "tests/support/FilterChain.h"
#include "tests/support/HexBytes.h"
#include "tests/support/OwnPartInStore.h"
#include "tests/support/StoredForms.h"
#include "win16/ClassStartupTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Document settings on Letter, margins 120, orientation 0, with the N-up group when asked.
GState* nupSettings(std::int16_t perSheet, std::int16_t order = 0, bool withGroup = true) {
    auto* set = new GState(kDocumentSetId);
    set->insert(newLetterMedia());
    set->insert(new GValueAttribute(0, kOrientationId));
    // Starts at -1, which is none of the orientations expected below, so a test can tell that
    // configure wrote its choice back into the settings.
    set->insert(new GValueAttribute(-1, kNupOrientationId));
    if (withGroup) {
        auto* group = new GAttributeComposite(kNUpId);
        group->insert(new GValueAttribute(perSheet, kPagesPerSheetId));
        group->insert(new GValueAttribute(order, kPageOrderId));
        group->insert(new GValueAttribute(0, kDrawBordersId));
        set->insert(group);
    }
    return set;
}

struct Layout {
    std::int16_t perSheet;
    std::array<std::int32_t, 4> candidates;
    std::int16_t sheetOrientation, rows, columns;
    std::vector<GPoint> origins;
    GPoint cellSize;
    float scale;
};

TEST(NupLayoutTest, GridOrientationCellsAndScaleOnLetter) {
    // The cell sizes agree with the printable side less 4 dots per cell and 30 dots per gap,
    // shared by the cells. For 2-up on the turned sheet that is (6360 - 8 - 30) / 2 = 3161 wide
    // and 4860 - 4 = 4856 high. The first cell starts 2 dots inside the margin, at 122, and the
    // next at 122 + 3161 + 30 = 3313.
    const Layout layouts[] = {
        {2, {1535, 379, 2633, 651}, 90, 1, 2, {{122, 122}, {3313, 122}}, {3161, 4856}, 0.6205882f},
        {4,
         {763, 763, 1310, 1310},
         0,
         2,
         2,
         {{122, 122}, {2563, 122}, {122, 3313}, {2563, 3313}},
         {2411, 3161},
         0.4735294f},
        {6,
         {1150, 505, 1978, 869},
         90,
         2,
         3,
         {{122, 122}, {2248, 122}, {4374, 122}, {122, 2563}, {2248, 2563}, {4374, 2563}},
         {2096, 2411},
         0.3659091f},
    };
    for (const Layout& expected : layouts) {
        GNupFilter filter;
        std::unique_ptr<GState> settings(nupSettings(expected.perSheet));
        filter.configure(settings.get());
        SCOPED_TRACE(expected.perSheet);
        EXPECT_TRUE(filter.isActive());
        EXPECT_EQ(filter.candidates(), expected.candidates);
        EXPECT_EQ(filter.sheetOrientation(), expected.sheetOrientation);
        EXPECT_EQ(settingValue(settings.get(), kNupOrientationId), expected.sheetOrientation);
        EXPECT_EQ(filter.rows(), expected.rows);
        EXPECT_EQ(filter.columns(), expected.columns);
        // The sheet scale leaves out the 4 dots per cell: 2-up gives (6360 - 30) / 2 = 3165, and
        // 3165 / 5100 = 0.6205882. The tighter side decides, so 6-up follows the height instead,
        // 2415 / 6600 = 0.3659091.
        EXPECT_FLOAT_EQ(filter.sheetScale().x, expected.scale);
        ASSERT_EQ(filter.cells().size(), expected.origins.size());
        for (std::size_t i = 0; i < expected.origins.size(); ++i) {
            EXPECT_EQ(filter.cells()[i].origin(), expected.origins[i]) << i;
            EXPECT_EQ(filter.cells()[i].size(), expected.cellSize) << i;
        }
        EXPECT_EQ(filter.pipelineTraits(), 42u);
    }
}

TEST(NupLayoutTest, PageOrdersFillTheCellsInTheirOrder) {
    // 4-up cells: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
    const GPoint tl{122, 122}, tr{2563, 122}, bl{122, 3313}, br{2563, 3313};
    // Orders 0 and 2 fill row by row, from the left and from the right; orders 1 and 3 do the same
    // column by column. The fifth entry repeats the first because the loop then passes 7, an
    // unknown order, which must fall back to order 0.
    const std::vector<GPoint> orders[] = {
        {tl, tr, bl, br}, {tl, bl, tr, br}, {tr, tl, br, bl}, {tr, br, tl, bl}, {tl, tr, bl, br}};
    for (std::int16_t order = 0; order < 5; ++order) {
        GNupFilter filter;
        std::unique_ptr<GState> settings(nupSettings(4, order == 4 ? 7 : order));
        filter.configure(settings.get());
        ASSERT_EQ(filter.cells().size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(filter.cells()[i].origin(), orders[order][i]) << order << " " << i;
        }
    }
}

TEST(NupLayoutTest, LandscapeSheetTakesTwoRows) {
    GNupFilter filter;
    std::unique_ptr<GState> settings(nupSettings(2));
    // The removed attribute is handed back to the caller, who has to delete it. Media and
    // orientation are replaced together so that both describe the same landscape page.
    delete settings->removeById(kDefaultMediaId);
    delete settings->removeById(kOrientationId);
    settings->insert(newLetterMedia(90));
    settings->insert(new GValueAttribute(90, kOrientationId));
    filter.configure(settings.get());
    // Turning the page exchanges the first and second pair of the portrait case's candidates, so
    // the upright sheet wins this time, with the cells stacked in two rows.
    EXPECT_EQ(filter.candidates(), (std::array<std::int32_t, 4>{2633, 651, 1535, 379}));
    EXPECT_EQ(filter.sheetOrientation(), 0);
    EXPECT_EQ(filter.rows(), 2);
    EXPECT_EQ(filter.columns(), 1);
    ASSERT_EQ(filter.cells().size(), 2u);
    EXPECT_EQ(filter.cells()[1].origin(), (GPoint{122, 3313}));
    EXPECT_EQ(filter.cells()[1].size(), (GPoint{4856, 3161}));
}

// What a page start through a configured filter leaves: the page command and the transform.
struct PlacedPage {
    GCommandPtr page;
    GTransformAttribute transform;
};

PlacedPage placePage(GNupFilter& filter, std::int16_t orientation = 0) {
    auto* set = new GState(kPageSetId);
    set->insert(newLetterMedia(orientation));
    set->insert(new GValueAttribute(orientation, kOrientationId));
    GCommandPtr answer = filter.processCommand(GCommandPtr(new GPageStart(set, 0)));
    auto* composite = dynamic_cast<GCommandComposite*>(answer.get());
    EXPECT_NE(composite, nullptr);
    PlacedPage placed;
    if (composite == nullptr || composite->entries() != 2) {
        return placed;
    }
    auto members = composite->createIterator();
    members->advance();
    // The counted pointer keeps the page command alive after the composite goes away with the
    // answer; the transform is copied for the same reason. The iterator starts before the first
    // member, hence the advance ahead of each read.
    placed.page = GCommandPtr(static_cast<GCommand*>(members->current()));
    members->advance();
    const auto* carrier = static_cast<GCommand*>(members->current());
    EXPECT_EQ(carrier->isA(), 712);
    if (const auto* transform = kindCast<GTransformAttribute>(
            carrier->state()->findByClassId(GTransformAttribute::kClassId))) {
        placed.transform = *transform;
    }
    return placed;
}

GCommandPtr startDocument(GNupFilter& filter, GState* settings, GPrintDriver* driver = nullptr) {
    return filter.processCommand(
        GCommandPtr(new GDocumentStart("Doc", "", "", driver, settings, 0)));
}

TEST(NupPageTest, PagesFitTheirCellsAndOnlyTheFirstOpensTheSheet) {
    GNupFilter filter;
    startDocument(filter, nupSettings(2));
    const PlacedPage first = placePage(filter);
    EXPECT_EQ(first.page->isA(), GPageStart::kClassId);
    // The page is scaled to the cell width, 3161 / 5100 = 0.6198039, and centred in the height. It
    // becomes 4090.7 dots high, leaving 382.6 above it, and its own margin shrinks to 74.4. That
    // gives x = 122 + 74.4 and y = 122 + 382.6 + 74.4, cut to 196 and 579.
    EXPECT_EQ(first.transform.origin(), (GPoint{196, 579}));
    EXPECT_FLOAT_EQ(first.transform.scale().x, 0.6198039f);
    EXPECT_EQ(settingValue(first.page->state(), kOrientationId), 90);
    const auto* media = kindCast<GMedia>(first.page->state()->findById(kDefaultMediaId));
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->paperSize(), (GPoint{6600, 5100}));
    filter.processCommand(GCommandPtr(new GPageEnd(0)));
    const PlacedPage second = placePage(filter);
    // The sheet is already open, so the second page start is replaced by a null command and only
    // its transform matters. Its x is 3313 + 74 = 3387.
    EXPECT_EQ(second.page->isA(), GNullCommand::kClassId);
    EXPECT_EQ(second.transform.origin(), (GPoint{3387, 579}));

    std::int16_t flag = 0;
    std::unique_ptr<GState> page(new GState(kPageSetId));
    page->insert(newLetterMedia());
    const GPageScale scale = filter.pageScale(nullptr, page.get(), 1, flag);
    EXPECT_FLOAT_EQ(scale.horizontal, 0.6198039f);
    // A request whose flag is already marked as answered gets 0 instead of the scale.
    flag = GNupFilter::kAnsweredFlag;
    EXPECT_EQ(filter.pageScale(nullptr, page.get(), 1, flag).horizontal, 0.0f);
}

TEST(NupPageTest, FourPagesSitInTheirCellsAtTheFourUpScale) {
    GNupFilter filter;
    startDocument(filter, nupSettings(4));
    // Here the scale is 2411 / 5100 = 0.4727451, so the margin shrinks to 56.7 and centring adds
    // 20.4 in height. The first page lands at 122 + 56.7 = 178.7 and 122 + 20.4 + 56.7 = 199.1;
    // fractions are dropped, not rounded.
    const GPoint origins[] = {{178, 199}, {2619, 199}, {178, 3390}, {2619, 3390}};
    for (std::size_t i = 0; i < 4; ++i) {
        const PlacedPage placed = placePage(filter);
        SCOPED_TRACE(i);
        ASSERT_NE(placed.page.get(), nullptr);
        EXPECT_EQ(placed.page->isA(), i == 0 ? GPageStart::kClassId : GNullCommand::kClassId);
        EXPECT_EQ(placed.transform.origin(), origins[i]);
        EXPECT_FLOAT_EQ(placed.transform.scale().x, 0.4727451f);
        EXPECT_FLOAT_EQ(placed.transform.scale().y, 0.4727451f);
        filter.processCommand(GCommandPtr(new GPageEnd(0)));
    }
}

TEST(NupPageTest, CommandsGetTheComposedTransformAndTheLogicalPageClip) {
    GNupFilter filter;
    startDocument(filter, nupSettings(2));
    placePage(filter);
    auto* bundle = new GGraphicBundle();
    bundle->insert(new GTransformAttribute(0, {10, 20}, {1.0f, 1.0f}));
    bundle->insert(new GClipToPage());
    GCommandPtr answer =
        filter.processCommand(GCommandPtr(new GRectangleGraphic({0, 0, 5, 5}, bundle, 0)));
    const auto* transform = kindCast<GTransformAttribute>(
        answer->state()->findByClassId(GTransformAttribute::kClassId));
    ASSERT_NE(transform, nullptr);
    // The command's own offset is scaled before it is added to the page's origin: 196 + 10 *
    // 0.6198 = 202 and 579 + 20 * 0.6198 = 591.
    EXPECT_EQ(transform->origin(), (GPoint{202, 591}));
    EXPECT_FLOAT_EQ(transform->scale().x, 0.6198039f);
    EXPECT_EQ(answer->state()->findByClassId(GClipToPage::kClassId), nullptr);
    const auto* clip = kindCast<GClipToSingleRectangle>(answer->state()->findById(kClipId));
    ASSERT_NE(clip, nullptr);
    // The page clip becomes an explicit rectangle in the logical page's own unscaled dots, 5100 -
    // 240 by 6600 - 240. Left as a page clip it would name the whole sheet, not this one cell.
    EXPECT_EQ(clip->rectangle(), (GBox{0, 0, 4860, 6360}));
}

TEST(NupPageTest, BordersAreDrawnOneDotOutsideTheCell) {
    GNupFilter filter;
    GState* settings = nupSettings(4);
    setAttributeValue(settings->findById(kDrawBordersId), 1);
    startDocument(filter, settings);
    placePage(filter);
    GCommandPtr answer = filter.processCommand(GCommandPtr(new GPageEnd(0)));
    auto* composite = dynamic_cast<GCommandComposite*>(answer.get());
    ASSERT_NE(composite, nullptr);
    ASSERT_EQ(composite->entries(), 2u);
    auto members = composite->createIterator();
    members->advance();
    const auto* border = dynamic_cast<GRectangleGraphic*>(members->current());
    ASSERT_NE(border, nullptr);
    // Coordinates count from the sheet's margin, so the first cell begins at 122 - 120 = 2 and
    // ends at 2 + 2411 = 2413 and 2 + 3161 = 3163. One dot further out on each side gives the box
    // 1, 1, 2414, 3164.
    EXPECT_EQ(border->boundingBox(), (GBox{1, 1, 2414, 3164}));
    members->advance();
    // Only one of four cells is used, so the sheet must stay open and the page end is swallowed.
    EXPECT_EQ(members->current()->isA(), GNullCommand::kClassId);
}

// One page per sheet in each of its forms: the filter stands aside.
TEST(NupInactiveTest, OnePagePerSheetDeactivates) {
    struct Case {
        const char* why;
        GState* settings;
        bool postScript;
    };
    // The N-up id is present here but on a plain value, and in the next case the group is right
    // but its member is text. Both must count as one page per sheet, not as 2.
    GState* foreign = nupSettings(2, 0, false);
    foreign->insert(new GValueAttribute(2, kNUpId));
    GState* textMember = nupSettings(2, 0, false);
    auto* group = new GAttributeComposite(kNUpId);
    group->insert(new GStringAttribute("2", kPagesPerSheetId));
    textMember->insert(group);
    GState* noMedia = nupSettings(2);
    delete noMedia->removeById(kDefaultMediaId);
    GState* tiny = nupSettings(2);
    delete tiny->removeById(kDefaultMediaId);
    // The gap and the cell allowances of a 2-up row take 30 + 8 = 38 dots, more than the 20
    // printable dots of this paper, so no cell of positive size is possible.
    tiny->insert(new GMedia("Tiny", {40, 40}, {20, 20}, {10, 10}, 0, 1, 600, 600, kDefaultMediaId,
                            0, nullptr, nullptr));
    const Case cases[] = {
        {"one per sheet", nupSettings(1), false},
        {"none per sheet", nupSettings(0), false},
        {"no group", nupSettings(2, 0, false), false},
        {"group no composite", foreign, false},
        {"member no value", textMember, false},
        {"no media", noMedia, false},
        {"paper too small", tiny, false},
        {"postscript option", nupSettings(2), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        StandInPrintDriver driver;
        driver.postScriptOption = c.postScript ? 1 : 0;
        GNupFilter filter;
        const GCommandPtr start = startDocument(filter, c.settings, &driver);
        EXPECT_FALSE(filter.isActive());
        EXPECT_EQ(filter.pipelineTraits(), 0u);
        EXPECT_EQ(settingValue(start->state(), kNupOrientationId), 0);
        std::int16_t flag = 0;
        // An inactive filter answers the neutral scale 1 and does not need a page to do so, hence
        // the null arguments.
        EXPECT_EQ(filter.pageScale(nullptr, nullptr, 0, flag).horizontal, 1.0f);
        flag = GNupFilter::kAnsweredFlag;
        EXPECT_EQ(filter.pageScale(nullptr, nullptr, 0, flag).vertical, 0.0f);
    }
}

TEST(NupInactiveTest, PagesBeforeAnyDocumentStartPassAsOnePerSheet) {
    GNupFilter filter;
    GCommandPtr page(new GPageStart(0));
    // A new filter already holds 2 pages per sheet, but that number has no effect until a document
    // start configures it. The very same command object comes back, and the filter turns itself
    // inactive.
    EXPECT_EQ(filter.processCommand(page).get(), page.get());
    EXPECT_FALSE(filter.isActive());
    GNupFilter scaling;
    std::int16_t flag = 0;
    EXPECT_EQ(scaling.pageScale(nullptr, nullptr, 3, flag).horizontal, 1.0f);
}

TEST(NupConstructionTest, DefaultsAndReset) {
    GNupFilter made("N-up", nullptr, nullptr, 7, nullptr);
    EXPECT_EQ(made.pagesPerSheet(), 2);
    EXPECT_EQ(made.addOnSettingId(), 0);
    EXPECT_EQ(made.addOnKind(), 6);
    EXPECT_EQ(made.addOnMode(), 2);
    EXPECT_TRUE(made.isKindOf(760));
    EXPECT_TRUE(made.isKindOf(1101));
    made.resetState();
    EXPECT_EQ(made.pagesPerSheet(), 1);
    // Reset makes the filter active again but not configured, so a filter that stood aside for one
    // job can take part in the next.
    EXPECT_TRUE(made.isActive());
    EXPECT_FALSE(made.configured());
}

class NupRecordTest : public ::testing::Test {
protected:
    NupRecordTest() { registerStartupClasses(registry); }
    KitClassRegistry registry;
    // Declared after the registry it refers to, so that it is destroyed first.
    KitClassRegistry::Scope scope{registry};
};

TEST_F(NupRecordTest, DefaultRecordAfterTheBase) {
    const GNupFilter filter;
    KitBinaryFile whole;
    filter.saveGuts(whole);
    KitBinaryFile base;
    // The qualified call writes the base class part alone. Its length is used to skip ahead, so
    // the expected bytes do not depend on what the base stores.
    filter.GPeripheral::saveGuts(base);
    const std::vector<std::uint8_t> bytes = whole.contents();
    const std::size_t baseSize = base.contents().size();
    ASSERT_GE(bytes.size(), baseSize + 30);
    EXPECT_EQ(hexString(std::vector<std::uint8_t>(bytes.begin() + baseSize,
                                                  bytes.begin() + baseSize + 30)),
              "03 00 00 00 78 00 78 00 78 00 78 00 1E 00 00 00 1E 00 00 00 02 00 00 00 00 00 "
              "00 00 00 00");
    EXPECT_EQ(filter.binaryStoreSize(), ownPartInStore(filter).size());
}

TEST_F(NupRecordTest, RoundTripOnBothKinds) {
    GNupFilter filter;
    std::unique_ptr<GState> settings(nupSettings(4));
    filter.configure(settings.get());
    for (const short kind : {kBinaryFileKind, short{1}}) {
        const std::unique_ptr<MPersistent> read = restoreAs(kind, storeAs(kind, &filter));
        const auto* back = dynamic_cast<GNupFilter*>(read.get());
        ASSERT_NE(back, nullptr) << kind;
        EXPECT_EQ(back->pagesPerSheet(), 4);
        EXPECT_TRUE(back->sheetMedia().isEqualTo(filter.sheetMedia()));
        // The grid is derived, not stored: a filter read back knows its pages per sheet and media
        // but has no rows until it is configured again.
        EXPECT_EQ(back->rows(), 0);
        EXPECT_FALSE(back->configured());
    }
}

TEST_F(NupRecordTest, AnotherVersionKeepsTheFieldsAndTruncationReadsNothing) {
    GNupFilter filter;
    std::unique_ptr<GState> settings(nupSettings(4));
    filter.configure(settings.get());
    const std::vector<std::uint8_t> good = storeOnFile(&filter);
    // The filter's own part begins with the version and the margins.
    const std::vector<std::uint8_t> ownPart =
        hexBytes("03 00 00 00 78 00 78 00 78 00 78 00 1E 00 00 00");
    const auto found = std::search(good.begin(), good.end(), ownPart.begin(), ownPart.end());
    ASSERT_NE(found, good.end());
    const auto version = static_cast<std::size_t>(found - good.begin());
    std::vector<std::uint8_t> other = good;
    other[version] = 4;
    const std::unique_ptr<MPersistent> kept = restoreAs(kBinaryFileKind, other);
    const auto* read = dynamic_cast<GNupFilter*>(kept.get());
    ASSERT_NE(read, nullptr);
    // An unknown version still yields a filter, but with its defaults: 2 pages per sheet and empty
    // media rather than the stored 4 and Letter.
    EXPECT_EQ(read->pagesPerSheet(), 2);
    EXPECT_EQ(read->sheetMedia().paperSize(), (GPoint{0, 0}));
    // The first cut removes the version itself, and later ones step through the rest in sevens.
    // Any missing tail must give no object at all, not a half-filled one.
    for (std::size_t cut = version; cut < good.size(); cut += 7) {
        const std::vector<std::uint8_t> truncated(good.begin(),
                                                  good.begin() + static_cast<long>(cut));
        EXPECT_EQ(restoreAs(kBinaryFileKind, truncated), nullptr) << cut;
    }
}

} // namespace
