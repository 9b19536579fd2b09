// Whole jobs through the N-up filter and the real printer.
#include "filters/GNupFilter.h"

#include "command/GClipToPage.h"
#include "foundation/SettingLookup.h"
#include "pclxl/XLProtocol.h"
#include "tests/support/FilterChain.h"
#include "tests/support/JobReader.h"
#include "tests/support/XLListing.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

GNupFilter* newNup() {
    return new GNupFilter("N-up", nullptr, nullptr, GNupFilter::kClassId, nullptr);
}

// A rectangle of a listed page with the page origin and clip in force when it was drawn.
struct Drawn {
    // Left, top, right and bottom, in the coordinates of the drawing page.
    std::vector<double> box;
    // Empty when no page origin was set before the rectangle; the clip works the same way.
    std::vector<double> origin;
    std::vector<double> clip;
};

// Walks the operations in order and gives each rectangle the origin and clip last seen. A later
// value replaces the earlier one; they are not added together.
std::vector<Drawn> rectangles(const XLListedPage& page) {
    std::vector<Drawn> found;
    std::vector<double> origin;
    std::vector<double> clip;
    for (const XLOperation& operation : page.operations) {
        const auto* box = operation.attribute(kXLAttrBoundingBox);
        // An origin operation without its attribute leaves the former origin in force.
        if (operation.code == kXLOpSetPageOrigin && operation.attribute(kXLAttrPageOrigin)) {
            origin = *operation.attribute(kXLAttrPageOrigin);
        } else if (operation.code == kXLOpSetClipRectangle && box != nullptr) {
            clip = *box;
        } else if (operation.code == kXLOpRectanglePath && box != nullptr) {
            found.push_back({*box, origin, clip});
        }
    }
    return found;
}

// The page markers: rectangles 50 x 50 at y 100; the page number is left / 100.
std::vector<Drawn> markers(const XLListedPage& page) {
    std::vector<Drawn> found;
    for (const Drawn& drawn : rectangles(page)) {
        // Page 3, for example, has the box {300, 100, 350, 150}. The filter places a page by its
        // origin and leaves the box alone, so the number can still be read on a sheet, while
        // borders and other rectangles fail the test on position and size.
        if (drawn.box[1] == 100 && drawn.box[3] == 150 && drawn.box[2] - drawn.box[0] == 50) {
            found.push_back(drawn);
        }
    }
    return found;
}

// Records the page sets of the page starts that pass it: orientation, duplex, media size.
class PageStartRecorder : public GPeripheral {
public:
    struct Seen {
        std::uint16_t classId;
        std::optional<std::int16_t> orientation;
        std::optional<std::int16_t> duplex;
        GPoint paper;
    };
    // One entry for each command that passes, not just for page starts; of() picks out a class.
    std::vector<Seen> seen;

    PageStartRecorder* newSpecies() const override { return new PageStartRecorder; }
    // A copy takes the entries recorded so far with it, while newSpecies() starts empty.
    PageStartRecorder* copy() const override { return new PageStartRecorder(*this); }
    std::uint32_t pipelineTraits() const override { return 0; }
    GCommandPtr filterCommand(GCommandPtr command) override {
        // The settings are read before the command is moved on to the base class, after which it
        // can no longer be used here.
        const GState* set = command->state();
        const auto* media = kindCast<GMedia>(findSetting(set, kDefaultMediaId));
        // A setting that is absent stays an empty optional, and without a media the paper is a
        // default GPoint.
        seen.push_back({command->isA(), settingValue(set, kOrientationId),
                        settingValue(set, kDuplexId),
                        media != nullptr ? media->paperSize() : GPoint{}});
        return GPeripheral::filterCommand(std::move(command));
    }
    // Keeps the order of arrival. Tests take the first entry with at(0), which throws when there
    // is none and so fails the test.
    std::vector<Seen> of(std::uint16_t classId) const {
        std::vector<Seen> found;
        for (const Seen& s : seen) {
            if (s.classId == classId) {
                found.push_back(s);
            }
        }
        return found;
    }
};

TEST(NupChainTest, TwoPerSheetPairsThePages) {
    for (const int pages : {1, 2, 3, 5, 7}) {
        SCOPED_TRACE(pages);
        FilterChain chain({newNup()});
        chain.setNup(2);
        const std::string& bytes = chain.run(pages);
        ASSERT_FALSE(chain.aborted) << chain.errorCode << " " << chain.channel.calls.size();
        const std::vector<XLListedPage> sheets = xlListing(bytes);
        // Rounded up, so an odd last page gets a sheet: 3 pages give 2 sheets and 7 give 4.
        ASSERT_EQ(sheets.size(), static_cast<std::size_t>((pages + 1) / 2));
        for (std::size_t s = 0; s < sheets.size(); ++s) {
            // Sheet s holds pages 2s + 1 and 2s + 2. With 3 pages, sheet 1 would need page 4, so
            // it is not full and shows page 3 alone in the first cell.
            const bool full = static_cast<int>(2 * s + 2) <= pages;
            EXPECT_EQ(sheets[s].operations.back().code, kXLOpEndPage);
            const std::vector<Drawn> found = markers(sheets[s]);
            ASSERT_EQ(found.size(), full ? 2u : 1u) << s;
            EXPECT_EQ(found[0].box[0], 100.0 * static_cast<double>(2 * s + 1));
            // The two cells differ only in the horizontal origin, 196 against 3387.
            EXPECT_EQ(found[0].origin, (std::vector<double>{196, 579}));
            if (full) {
                EXPECT_EQ(found[1].box[0], 100.0 * static_cast<double>(2 * s + 2));
                EXPECT_EQ(found[1].origin, (std::vector<double>{3387, 579}));
            }
        }
        expectWellFormedJob(bytes, "nup-two.prn");
    }
}

TEST(NupChainTest, FourPerSheetWithBordersFramesOnlyTheFilledCells) {
    FilterChain chain({newNup()});
    chain.setNup(4, 1);
    const std::vector<XLListedPage> sheets = xlListing(chain.run(5));
    ASSERT_EQ(sheets.size(), 2u);
    // Four markers and four frames. The second sheet has page 5 and one frame, so its three empty
    // cells are not framed.
    EXPECT_EQ(rectangles(sheets[0]).size(), 8u);
    const std::vector<Drawn> second = rectangles(sheets[1]);
    ASSERT_EQ(second.size(), 2u);
    // The frame comes after the page's marker and has an origin of its own.
    EXPECT_EQ(second[1].box, (std::vector<double>{1, 1, 2414, 3164}));
    EXPECT_EQ(second[1].origin, (std::vector<double>{120, 120}));
}

TEST(NupChainTest, AnOpenSheetClosesBeforeTheFirstHalf) {
    auto* recorder = new PageStartRecorder;
    FilterChain chain({newNup(), recorder});
    chain.setNup(2);
    // The second argument makes the chain send the first-half command after the pages, when the
    // second sheet holds page 3 alone.
    const std::vector<XLListedPage> sheets = xlListing(chain.run(3, true));
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[1].operations.back().code, kXLOpEndPage);
    std::vector<std::uint16_t> ends;
    for (const auto& s : recorder->seen) {
        if (s.classId == 710 || s.classId == 718 || s.classId == 706) {
            ends.push_back(s.classId);
        }
    }
    // Class 710 comes once for each sheet. The second must come before 718, or the half-filled
    // sheet would fall on the wrong side of the first half.
    EXPECT_EQ(ends, (std::vector<std::uint16_t>{710, 710, 718, 706}));
}

TEST(NupChainTest, TurnedSheetsExchangeTheDuplexBinding) {
    auto* recorder = new PageStartRecorder;
    FilterChain chain({newNup(), recorder}, true);
    chain.setNup(2);
    chain.documentSet->insert(new GValueAttribute(2, kDuplexId));
    // Four pages with orientation 0 and duplex 2, the same duplex value as in the job settings.
    const std::string& bytes = chain.run(std::vector<FilterChain::Page>(4, {0, 2}));
    // The binding is written in the PJL header ahead of the pages, so the exchange has to reach
    // the job's own settings and not only the sheets.
    EXPECT_NE(bytes.find("@PJL SET DUPLEX=ON\r\n@PJL SET BINDING=SHORTEDGE\r\n"),
              std::string::npos);
    const auto starts = recorder->of(709);
    ASSERT_EQ(starts.size(), 2u);
    for (const auto& start : starts) {
        EXPECT_EQ(start.orientation, 90);
        EXPECT_EQ(start.duplex, 1);
        // Wider than high, in keeping with the orientation of 90.
        EXPECT_EQ(start.paper, (GPoint{6600, 5100}));
    }
    // Command 705 must carry the exchanged value as well as the two sheet starts.
    EXPECT_EQ(recorder->of(705).at(0).duplex, 1);
}

// The same job with four pages per sheet: duplex stays 2 both on command 705 and on the first
// sheet.
TEST(NupChainTest, SquareGridsKeepTheDuplexBinding) {
    auto* recorder = new PageStartRecorder;
    FilterChain chain({newNup(), recorder}, true);
    chain.setNup(4);
    chain.documentSet->insert(new GValueAttribute(2, kDuplexId));
    chain.run(std::vector<FilterChain::Page>(4, {0, 2}));
    EXPECT_EQ(recorder->of(705).at(0).duplex, 2);
    EXPECT_EQ(recorder->of(709).at(0).duplex, 2);
}

TEST(NupChainTest, AReversedPageTurnsThisAndEveryLaterSheet) {
    auto* recorder = new PageStartRecorder;
    FilterChain chain({newNup(), recorder});
    chain.setNup(2);
    chain.run({{0, 0}, {0, 0}, {180, 0}, {0, 0}, {0, 0}});
    std::vector<std::optional<std::int16_t>> sheets;
    for (const auto& start : recorder->of(709)) {
        sheets.push_back(start.orientation);
    }
    // The sheets hold pages 1 and 2, 3 and 4, and 5. Page 3 is turned by 180, so its sheet goes
    // from 90 to 270, and the sheet of page 5 stays at 270 although that page has orientation 0.
    EXPECT_EQ(sheets, (std::vector<std::optional<std::int16_t>>{90, 270, 270}));
}

TEST(NupChainTest, AClipToThePageClipsToTheLogicalPage) {
    FilterChain chain({newNup()});
    chain.setNup(2);
    // Adds a small rectangle with the page clip to the page, whatever its number.
    chain.extra = [](int) {
        auto* bundle = new GGraphicBundle();
        bundle->insert(new GClipToPage());
        return std::vector<GCommand*>{new GRectangleGraphic({10, 10, 20, 20}, bundle, 0)};
    };
    const std::vector<XLListedPage> sheets = xlListing(chain.run(1));
    ASSERT_EQ(sheets.size(), 1u);
    const std::vector<Drawn> drawn = rectangles(sheets[0]);
    ASSERT_GE(drawn.size(), 2u);
    // Entry 0 is the page's marker and entry 1 the added rectangle, whose box is unchanged.
    EXPECT_EQ(drawn[1].box, (std::vector<double>{10, 10, 20, 20}));
    // The clip is given in the page's own coordinates, like the box, and starts at its origin.
    EXPECT_EQ(drawn[1].clip, (std::vector<double>{0, 0, 4860, 6360}));
}

// Without a group, with one page per sheet, or under the PostScript option, the job is the
// job without the filter.
TEST(NupChainTest, OnePagePerSheetLeavesTheJobAsWithoutTheFilter) {
    struct Case {
        const char* why;
        bool group;
        std::int16_t perSheet;
        bool postScript;
    };
    // Runs the same three pages with the filter, or with an empty chain when the filter is null,
    // so that the two results can be compared byte for byte.
    const auto job = [](GNupFilter* filter, const Case& c) {
        auto chain =
            filter != nullptr
                ? std::make_unique<FilterChain>(std::initializer_list<GPeripheral*>{filter})
                : std::make_unique<FilterChain>(std::initializer_list<GPeripheral*>{});
        // A fixed time keeps the clock from making the two jobs differ.
        chain->services.setFixedClock(2026, 12, 21, 9, 5, 7, 1);
        chain->driver.postScriptOption = c.postScript ? 1 : 0;
        if (c.group) {
            chain->setNup(c.perSheet);
        }
        // Copied out, because the chain that holds the bytes is destroyed on return.
        return std::string(chain->run(3));
    };
    // Each case switches the filter off in one way only. The first and last have 2 pages per
    // sheet, which would pair the pages if the missing group or the option did not prevent it.
    for (const Case& c : {Case{"no group", false, 2, false}, Case{"one per sheet", true, 1, false},
                          Case{"postscript option", true, 2, true}}) {
        SCOPED_TRACE(c.why);
        auto* filter = newNup();
        const std::string with = job(filter, c);
        EXPECT_EQ(with, job(nullptr, c));
        // Two empty or equally broken jobs would also be equal, so the three separate pages are
        // checked as well.
        EXPECT_EQ(xlListing(with).size(), 3u);
    }
}

} // namespace
