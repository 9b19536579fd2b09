// The watermark filter: which pages get the watermark, the font request and colour it hands the
// driver, its record, and the brush pattern of the watermark text.
#include "filters/GWatermarkFilter.h"

#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "tests/support/FilterChain.h"
#include "tests/support/HexBytes.h"
#include "tests/support/JobServicesDouble.h"
#include "tests/support/OwnPartInStore.h"
#include "tests/support/WatermarkTestDriver.h"
#include "win16/ClassStartupTable.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The watermark group: text "DRAFT", Arial, 72 points, the members given on top.
GAttributeComposite*
watermarkGroup(std::optional<std::int16_t> selection, std::optional<std::int16_t> source = 0,
               std::initializer_list<std::pair<std::int32_t, std::int16_t>> values = {}) {
    // The group is a bare pointer that the caller must hand on, as the tests here do by inserting
    // it in a document set, one group per job.
    auto* group = new GAttributeComposite(kWatermarkId);
    // A nullopt leaves the attribute out altogether, which is not the same as 0: selection 0 marks
    // every page, an absent one marks none.
    if (selection) {
        group->insert(new GValueAttribute(*selection, kWatermarkNoneId));
    }
    if (source) {
        group->insert(new GValueAttribute(*source, kWatermarkSourceId));
    }
    group->insert(new GStringAttribute("DRAFT", kWatermarkTextId));
    group->insert(new GStringAttribute("Arial", kWatermarkFaceId));
    group->insert(new GValueAttribute(72, kWatermarkSizeId));
    // The pairs are (id, value) but GValueAttribute takes the value first. Both are integers, so a
    // swap would compile and set the wrong attribute.
    for (const auto& [id, value] : values) {
        group->insert(new GValueAttribute(value, id));
    }
    return group;
}

// The watermark markers (10, 10)-(20, 20) of each page, and whether each comes after the
// page's own marker.
std::vector<int> watermarksAfterMarker(const std::string& job) {
    // One entry per listed page, 0 included, so comparing the whole vector also checks how many
    // pages came out.
    std::vector<int> counts;
    for (const XLListedPage& page : xlListing(job)) {
        int count = 0;
        bool marker = false;
        for (const XLOperation& operation : page.operations) {
            const std::vector<double>* box = operation.attribute(kXLAttrBoundingBox);
            // This test must come first: the box is dereferenced below, and operations that are no
            // rectangle or carry no bounding box have nothing to compare.
            if (operation.code != kXLOpRectanglePath || box == nullptr) {
                continue;
            }
            if (*box == std::vector<double>{10, 10, 20, 20}) {
                // A good page gives 1. A watermark drawn too early gives 100, and one on each side
                // of the marker 101, so neither can pass for the 0 or 1 the tests expect.
                count += marker ? 1 : 100; // before the page's marker counts as a fault
            } else if ((*box)[1] == 100) {
                marker = true;
            }
        }
        counts.push_back(count);
    }
    return counts;
}

// Runs jobs through a chain holding the filter and reads back the printed bytes. Each run builds a
// new chain and filter, but the driver is shared by the runs of one test, so its recorded calls
// add up until a test clears them.
class WatermarkChainTest : public ::testing::Test {
protected:
    // The job of three pages through [watermark, printer], the watermark group given.
    std::string run(GAttributeComposite* group, bool withDriver = true,
                    std::vector<FilterChain::Page> pages = std::vector<FilterChain::Page>(3)) {
        FilterChain chain(
            {new GWatermarkFilter("Watermark", nullptr, nullptr, GWatermarkFilter::kClassId)});
        if (withDriver) {
            chain.startDriver = &driver;
        } else {
            // Set to null explicitly, so that the document start offers the filter no driver to
            // ask for a font.
            chain.startDriver = nullptr;
        }
        if (group != nullptr) {
            chain.documentSet->insert(group);
        }
        const std::string job = chain.run(pages);
        // Holds for every case, the one without a driver included: having no watermark to draw
        // must not abort the job.
        EXPECT_FALSE(chain.aborted);
        return job;
    }
    // The same three pages through a chain without filters, the reference for jobs the filter has
    // to leave alone.
    static std::string plainJob() {
        FilterChain chain({});
        return chain.run(3);
    }

    WatermarkTestDriver driver;
};

// Selection 0 marks all three pages, selection 1 the first. The call lists also show that a font
// lives for one page: it is released before the next page realises its own, giving nine calls for
// three marked pages.
TEST_F(WatermarkChainTest, EveryPageOrTheFirstOnly) {
    EXPECT_EQ(watermarksAfterMarker(run(watermarkGroup(0))), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(driver.operations(),
              (std::vector<std::string>{"realize", "make", "release", "realize", "make", "release",
                                        "realize", "make", "release"}));
    // Without this the nine calls of the first run would stand before the three expected of the
    // second.
    driver.calls.clear();
    std::vector<FilterChain::Page> pages(3);
    // A change of media in the middle of the job must not make the filter take page two for a
    // first page again.
    pages[1].orientation = 90; // another media
    EXPECT_EQ(watermarksAfterMarker(run(watermarkGroup(1), true, pages)),
              (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(driver.operations(), (std::vector<std::string>{"realize", "make", "release"}));
}

// Each case takes away one thing a watermark needs, and the job must then equal the unfiltered one
// byte for byte, not just lack the marker.
TEST_F(WatermarkChainTest, NoWatermarkLeavesTheJobAsWithoutTheFilter) {
    const std::string plain = plainJob();
    struct Case {
        const char* name;
        GAttributeComposite* group;
        bool withDriver = true;
    };
    for (const Case& c : {Case{"selection 2", watermarkGroup(2)},
                          Case{"selection absent", watermarkGroup(std::nullopt)},
                          Case{"source absent", watermarkGroup(0, std::nullopt)},
                          Case{"source 1", watermarkGroup(0, 1)}, Case{"no group", nullptr},
                          Case{"no driver", watermarkGroup(0), false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.group, c.withDriver), plain);
    }
    // The calls of all the cases gather in the one driver, so a single check at the end shows that
    // none of them asked for a font.
    EXPECT_TRUE(driver.calls.empty());
}

// A font answer of 0 means the driver could not realise the font. The filter must then skip the
// drawing for that page, yet ask again on the next one instead of giving up for the job.
TEST_F(WatermarkChainTest, AFontNotRealisedSkipsThatPageOnly) {
    driver.fontAnswer = 0;
    FilterChain chain(
        {new GWatermarkFilter("Watermark", nullptr, nullptr, GWatermarkFilter::kClassId)});
    chain.startDriver = &driver;
    chain.documentSet->insert(watermarkGroup(0));
    int page = 0;
    // The hook is used for its timing alone: it adds no commands, and its second call changes the
    // driver's answer before page two asks for the font.
    chain.extra = [&](int) {
        // From the second page on the driver has the font.
        if (++page == 2) {
            driver.fontAnswer = 7;
        }
        return std::vector<GCommand*>{};
    };
    EXPECT_EQ(watermarksAfterMarker(chain.run(3)), (std::vector<int>{0, 1, 1}));
    // Page one leaves a lone "realize", with nothing made and nothing to release; pages two and
    // three add the full three calls each, seven in all.
    EXPECT_EQ(driver.operations(),
              (std::vector<std::string>{"realize", "realize", "make", "release", "realize", "make",
                                        "release"}));
}

// Each case sends one page through a new filter and compares the font request the driver received.
// The expected requests are copies of the plain one with a few fields changed, so a setting that
// spills into another field fails too.
TEST(WatermarkFontTest, TheRequestFollowsTheSettings) {
    struct Case {
        const char* name;
        std::initializer_list<std::pair<std::int32_t, std::int16_t>> values;
        std::uint16_t resolution;
        GAppFontRequest expected;
    };
    GAppFontRequest plain;
    // 72 points are one inch, so 600 dots at 600 dpi, handed over negated; at 300 dpi the same
    // text gives -300.
    plain.height = -600;
    plain.weight = 400;
    plain.charSet = 0;
    plain.outPrecision = 4;
    plain.faceName = "Arial";
    GAppFontRequest at300 = plain;
    at300.height = -300;
    GAppFontRequest styled = plain;
    // Style 15 has its four low bits set, and four things change together: weight 400 to 700,
    // italic, underline and strike-out. The case does not tell which bit drives which field.
    styled.weight = 700;
    styled.italic = styled.underline = styled.strikeOut = 1;
    GAppFontRequest placed = plain;
    placed.charSet = 238;
    placed.width = 30;
    // Position 3 is expected to arrive as the kind, along with a factor of -1; the angle of 20
    // passes through as it is.
    placed.kind = 3;
    placed.factor = -1.0f;
    placed.angle = 20;
    GAppFontRequest clamped = plain;
    // 72 points at 40000 dpi would be -40000, beyond a signed 16-bit height. The request must stop
    // at -32767 and not wrap round to a positive number.
    clamped.height = -32767;
    for (const Case& c :
         {Case{"72 points at 600 dpi", {}, 600, plain}, Case{"at 300 dpi", {}, 300, at300},
          Case{"style bits", {{kWatermarkStyleId, 15}}, 600, styled},
          Case{"placement",
               {{kWatermarkCharSetId, 238},
                {kWatermarkWidthId, 30},
                {kWatermarkPositionId, 3},
                {kWatermarkAngleId, 20}},
               600,
               placed},
          Case{"height beyond 16 bits", {}, 40000, clamped}}) {
        SCOPED_TRACE(c.name);
        WatermarkTestDriver driver;
        GWatermarkFilter filter("Watermark", nullptr, nullptr, GWatermarkFilter::kClassId);
        auto* set = new GState(kDocumentSetId);
        set->insert(watermarkGroup(0, 0, c.values));
        // The order of the three commands matters: the document start brings the driver and the
        // watermark group, the page start the media whose resolution sizes the font, and the
        // request is read once the page has ended.
        filter.processCommand(GCommandPtr(new GDocumentStart("Job", "", "", &driver, set, 0)));
        auto* page = new GState(kPageSetId);
        // The case's resolution is the first of the two given, the second stays 600; the expected
        // heights therefore follow the first.
        page->insert(new GMedia("Letter", {5100, 6600}, {4860, 6360}, {120, 120}, 0, 1,
                                c.resolution, 600, kDefaultMediaId, 0, nullptr, "Plain"));
        filter.processCommand(GCommandPtr(new GPageStart(page, 0)));
        filter.processCommand(GCommandPtr(new GPageEnd(new GState(kPageSetId), 0)));
        // An ASSERT, because the element reads below would run past the end of an empty vector.
        ASSERT_EQ(driver.requests.size(), 1u);
        const GAppFontRequest& seen = driver.requests[0];
        const GAppFontRequest& expected = c.expected;
        EXPECT_EQ(seen.height, expected.height);
        EXPECT_EQ(seen.width, expected.width);
        EXPECT_EQ(seen.weight, expected.weight);
        EXPECT_EQ(seen.italic, expected.italic);
        EXPECT_EQ(seen.underline, expected.underline);
        EXPECT_EQ(seen.strikeOut, expected.strikeOut);
        EXPECT_EQ(seen.charSet, expected.charSet);
        EXPECT_EQ(seen.outPrecision, 4);
        EXPECT_EQ(seen.faceName, "Arial");
        EXPECT_EQ(seen.kind, expected.kind);
        EXPECT_EQ(seen.factor, expected.factor);
        EXPECT_EQ(seen.angle, expected.angle);
        // The direction is taken from the media's first size, 5100 by 6600, not the smaller 4860
        // by 6360, and stays the same whatever the case's resolution.
        EXPECT_EQ(driver.directions[0], (GPoint{5100, 6600}));
        EXPECT_EQ(driver.texts, std::vector<std::string>{"DRAFT"});
        EXPECT_TRUE(driver.madeWithFont);
        // The character set goes to the driver twice, in the font request and again when the text
        // is made; both must agree, 238 in the placement case.
        EXPECT_EQ(driver.charSets, std::vector<std::uint8_t>{expected.charSet});
    }
}

// The filter needs nothing of the job but its services: with a double in place of a print
// driver, each page's watermark realises, makes and releases its font through it.
TEST(WatermarkFilterTest, AJobWithoutAPrintDriverGivesTheFontsThroughItsServices) {
    JobServicesDouble job;
    GWatermarkFilter filter("Watermark", nullptr, nullptr, GWatermarkFilter::kClassId);
    auto* set = new GState(kDocumentSetId);
    set->insert(watermarkGroup(0, 0));
    filter.processCommand(GCommandPtr(new GDocumentStart("Job", "", "", &job, set, 0)));
    // Both pages have the same media, yet the font is expected to be realised afresh for the
    // second.
    for (int page = 0; page < 2; ++page) {
        auto* pageSet = new GState(kPageSetId);
        pageSet->insert(new GMedia("Letter", {5100, 6600}, {4860, 6360}, {120, 120}, 0, 1, 600, 600,
                                   kDefaultMediaId, 0, nullptr, "Plain"));
        filter.processCommand(GCommandPtr(new GPageStart(pageSet, 0)));
        filter.processCommand(GCommandPtr(new GPageEnd(new GState(kPageSetId), 0)));
    }
    EXPECT_EQ(job.operations(), (std::vector<std::string>{"realize", "make", "release", "realize",
                                                          "make", "release"}));
    EXPECT_EQ(job.texts, (std::vector<std::string>{"DRAFT", "DRAFT"}));
    EXPECT_EQ(job.requests.at(0).faceName, "Arial");
    EXPECT_EQ(job.mediaWidths, (std::vector<std::int16_t>{5100, 5100}));
    // Only a lower bound: how often the filter asks is left open.
    EXPECT_GE(job.count("textAsBlack"), 1) << "the colour asks whether text prints black";
}

// The colour starts as a grey of the shading, and each chosen selector lifts its component to 255.
// Shading 100 with blue gives (100, 100, 255). Shading 255 comes out as 232, so a chosen component
// still stands out. All three selectors together give the plain grey again, and so does a driver
// that prints all text black, whatever is selected.
TEST(WatermarkColourTest, ShadingAndSelectors) {
    struct Case {
        std::int16_t shading;
        bool red, green, blue;
        bool allTextBlack;
        GRGBColor expected;
    };
    for (const Case& c : {Case{255, false, false, false, false, {232, 232, 232, 255}},
                          Case{255, true, false, false, false, {255, 232, 232, 255}},
                          Case{255, true, true, false, false, {255, 255, 232, 255}},
                          Case{255, true, true, true, false, {232, 232, 232, 255}},
                          Case{100, false, false, true, false, {100, 100, 255, 255}},
                          Case{100, false, true, true, false, {100, 255, 255, 255}},
                          Case{100, true, false, true, false, {255, 100, 255, 255}},
                          Case{100, false, true, false, false, {100, 255, 100, 255}},
                          Case{100, true, false, false, true, {100, 100, 100, 255}}}) {
        SCOPED_TRACE(testing::Message() << c.shading << c.red << c.green << c.blue);
        WatermarkTestDriver driver;
        auto* root = new MPersistentComposite(0);
        auto* options = new GAttributeComposite(kDocumentSettingsId);
        // Attribute 585 is what the driver's textAsBlack() answers from; the ASSERT below confirms
        // it for both values before the colour is judged.
        options->insert(new GValueAttribute(c.allTextBlack ? 1 : 0, 585));
        root->insert(options);
        driver.setSettings(root);
        driver.startJob();
        GWatermarkFilter filter("Watermark", nullptr, nullptr, GWatermarkFilter::kClassId);
        auto* set = new GState(kDocumentSetId);
        set->insert(watermarkGroup(0, 0,
                                   {{kWatermarkShadingId, c.shading},
                                    {kWatermarkRedId, c.red},
                                    {kWatermarkGreenId, c.green},
                                    {kWatermarkBlueId, c.blue}}));
        filter.processCommand(GCommandPtr(new GDocumentStart("Job", "", "", &driver, set, 0)));
        ASSERT_EQ(driver.textAsBlack(), c.allTextBlack);
        // Read after the document start alone, with no page sent: the colour is settled there.
        const GRGBColor& colour = filter.textWatermark().colour;
        EXPECT_EQ(colour.red(), c.expected.red());
        EXPECT_EQ(colour.green(), c.expected.green());
        EXPECT_EQ(colour.blue(), c.expected.blue());
        EXPECT_EQ(colour.alpha(), 255);
    }
}

// The bitmap's 32 bytes and its palette's first colour.
struct Brush {
    std::string bytes;
    GRGBColor first;
    GRGBColor second;
};
// A function that returns a value cannot use the ASSERT macros, so a failed check here does not
// stop it. That is why the palette is tested again before it is read.
Brush brushOf(const GRGBColor& colour) {
    const GBitmap bitmap = GWatermarkFilter::makeDitherBrushBitmap(colour);
    Brush brush;
    EXPECT_EQ(bitmap.bitsPerPixel(), 1);
    // The hex string below reads exactly 32 bytes from bits(), so the size has to match.
    EXPECT_EQ(bitmap.byteSize(), 32u);
    brush.bytes = hexString({bitmap.bits(), bitmap.bits() + 32});
    const GPaletteTable* palette = bitmap.palette();
    EXPECT_NE(palette, nullptr);
    if (palette != nullptr && palette->entries() == 2) {
        // The palette hands out untyped entries and the cast checks nothing: it relies on them
        // being GRGBColor.
        brush.first = *static_cast<const GRGBColor*>(palette->at(0));
        brush.second = *static_cast<const GRGBColor*>(palette->at(1));
    }
    return brush;
}

// The smallest component decides how many bits are set, and a set bit picks the second palette
// colour. Black (0) sets none, white (255) sets all. Pink (255, 128, 128) has 128 as its smallest
// and sets 119 of 256 bits, near half, mixing white into pure red.
TEST(WatermarkBrushTest, DitheredByTheDarkestComponent) {
    const auto same = [](const GRGBColor& a, const GRGBColor& b) {
        return a.red() == b.red() && a.green() == b.green() && a.blue() == b.blue() &&
               a.alpha() == b.alpha();
    };
    const Brush black = brushOf({0, 0, 0, 255});
    EXPECT_EQ(black.bytes, hexString(std::vector<std::uint8_t>(32, 0x00)));
    const Brush white = brushOf({255, 255, 255, 255});
    EXPECT_EQ(white.bytes, hexString(std::vector<std::uint8_t>(32, 0xFF)));
    EXPECT_TRUE(same(white.first, {255, 255, 255, 255}));
    const Brush pink = brushOf({255, 128, 128, 40});
    EXPECT_EQ(pink.bytes, "F0 F0 E0 E0 0E 0F 0F 0F 0F 0F 0E 0E F0 F0 F0 F0 F0 F0 E0 E0 0F 0F 0F 0F "
                          "0F 0F 0E 0E F0 F0 F0 F0");
    // Pink's own alpha of 40 is not carried over: both palette colours are expected opaque.
    EXPECT_TRUE(same(pink.first, {255, 0, 0, 255}));
    EXPECT_TRUE(same(pink.second, {255, 255, 255, 255}));
}

// The filter is put in the middle of a job first, so that the cleared state after a copy or a
// restore cannot be mistaken for one that was never set.
TEST(WatermarkRecordTest, VersionOnlyAndARestoreStartsCleared) {
    KitClassRegistry registry;
    registerStartupClasses(registry);
    KitClassRegistry::Scope scope{registry};
    WatermarkTestDriver driver;
    GWatermarkFilter filter("Watermark", nullptr, nullptr, GWatermarkFilter::kClassId);
    auto* set = new GState(kDocumentSetId);
    set->insert(watermarkGroup(1));
    filter.processCommand(GCommandPtr(new GDocumentStart("Job", "", "", &driver, set, 0)));
    // Brings the page counter to 1; the document start alone sets only the selection.
    filter.processCommand(GCommandPtr(new GPageStart(new GState(kPageSetId), 0)));
    ASSERT_EQ(filter.pageSelection(), GWatermarkFilter::kFirstPage);
    ASSERT_EQ(filter.pageCounter(), 1);
    KitBinaryFile whole;
    filter.saveGuts(whole);
    // The size the filter announces must equal the bytes its own part takes up in the store.
    EXPECT_EQ(filter.binaryStoreSize(), ownPartInStore(filter).size());
    const std::vector<std::uint8_t> bytes = whole.contents();
    // The record ends in a 32-bit 1, low byte first. Selection, counter and text are not kept in
    // it, as the checks below show.
    EXPECT_EQ(hexString({bytes.end() - 4, bytes.end()}), "01 00 00 00");
    // copy() hands over ownership, so the pointer is held here to be freed.
    const std::unique_ptr<GWatermarkFilter> copied(filter.copy());
    EXPECT_EQ(copied->pageSelection(), GWatermarkFilter::kNoPages);
    EXPECT_EQ(copied->pageCounter(), 0);
    KitBinaryFile in(bytes);
    // Restored into the same filter that is still in its job: the restore has to clear the old
    // selection, counter and text itself, as the record holds nothing to overwrite them with.
    ASSERT_TRUE(filter.restoreGuts(in));
    EXPECT_EQ(filter.pageSelection(), GWatermarkFilter::kNoPages);
    EXPECT_EQ(filter.pageCounter(), 0);
    EXPECT_TRUE(filter.textWatermark().text.empty());
    EXPECT_EQ(filter.pipelineTraits(), 0u);
}

} // namespace
