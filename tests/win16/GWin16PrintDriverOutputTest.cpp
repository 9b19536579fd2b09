/*
 * Sends drawing calls to a Win16 print driver and checks which graphics commands reach a recording
 * writer. A call passes through the driver's style, clip and mode checks, then arrives as a visit
 * whose recorded entry holds the geometry and the pen, brush, clip or raster operation sent along.
 * State is sent only when it differs from what went out before, so a null in an entry means
 * unchanged, and the order of the calls within a test matters. The answer 1 means the driver has
 * dealt with the call, even if nothing was drawn, while -1 leaves it to the graphics interface.
 * Open paths and scan line runs hold output back until they are ended.
 */
#include "command/GBrush.h"
#include "command/GCap.h"
#include "command/GClipToPage.h"
#include "command/GFillMode.h"
#include "command/GHatchPattern.h"
#include "command/GJoint.h"
#include "command/GPen.h"
#include "command/GRasterPaint.h"
#include "driver/PageFilterSeam.h"
#include "foundation/GResourceMgr.h"
#include "image/GRGBColor.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/gdi/DrawingStyles.h"
#include "platform/win16/gdi/LogicalObjects.h"
#include "platform/win16/gdi/RasterOperations.h"
#include "tests/support/TestPeripheral.h"
#include "tests/win16/VectorOutputFixture.h"
#include "win16/PhysicalObjectBlock.h"

#include <gtest/gtest.h>

#include <random>

using namespace vectortest;

namespace {

using Strings = std::vector<std::string>;

// OUTPUT styles.
using namespace gdi::output;

// Gives 0 when the command carried no raster operation, so a comparison with a real code fails
// cleanly instead of following a null pointer.
std::uint16_t ropOf(const Seen& seen) {
    const auto* rop = dynamic_cast<const GRasterOperation*>(seen.rasterOperation);
    return rop != nullptr ? rop->rop() : 0;
}

} // namespace

TEST_F(VectorOutputTest, ClosedThreePointOutlineBecomesATwoPointLine) {
    EXPECT_EQ(output(kWindingPolygon, {{10, 10}, {50, 60}, {10, 10}}), 1);
    ASSERT_EQ(writer->visits(), Strings{"visitPolyLineGraphic"});
    // The third point only returns to the first, so what is left is the line from (10, 10) to (50,
    // 60), with one point after the start.
    EXPECT_EQ(writer->seen[0].points, 1); // the start point is held apart
}

TEST_F(VectorOutputTest, AxisParallelPolygonIsARectangleOnlyForPostScript) {
    const std::vector<GPoint> square = {{10, 20}, {110, 20}, {110, 80}, {10, 80}};
    output(kAlternatePolygon, square);
    EXPECT_EQ(writer->visits(), Strings{"visitPolygonGraphic"});
    // The record is emptied so that the indexes below count from the first command of the new
    // writer class.
    writer->seen.clear();
    useWriterClass(768);
    output(kAlternatePolygon, square);
    // The same box drawn in the other direction and closed by a fifth point still counts as a
    // rectangle. The next polygon misses by one unit, 11 instead of 10, and stays a polygon.
    output(kAlternatePolygon, {{10, 20}, {10, 80}, {110, 80}, {110, 20}, {10, 20}});
    output(kAlternatePolygon, {{10, 20}, {110, 20}, {110, 80}, {11, 80}});
    ASSERT_EQ(writer->visits(),
              (Strings{"visitRectangleGraphic", "visitRectangleGraphic", "visitPolygonGraphic"}));
    EXPECT_EQ(writer->seen[0].box, (GBox{10, 20, 110, 80}));
    EXPECT_EQ(writer->seen[1].box, (GBox{10, 20, 110, 80}));
}

TEST_F(VectorOutputTest, PieWithAPointOnTheCentreIsLeftToTheInterface) {
    // Box 0..100: the centre is (50, 50); a radial point at (49, 49) lies on it.
    EXPECT_EQ(output(kPie, {{0, 0}, {100, 100}, {49, 49}, {100, 0}, {0, 0}}), -1);
    // The fourth point is tested against the centre like the third, so either radial alone is
    // enough to refuse the pie.
    EXPECT_EQ(output(kPie, {{0, 0}, {100, 100}, {100, 0}, {50, 50}, {0, 0}}), -1);
    // Negative centres are lowered by one after the division: (-101 + 0) / 2 = -50 → -51.
    EXPECT_EQ(output(kPie, {{-101, -101}, {0, 0}, {-52, -52}, {0, 0}, {0, 0}}), -1);
    // The interface draws a refused pie itself, so anything sent before the refusal would appear
    // twice.
    EXPECT_TRUE(writer->seen.empty());
    // One unit further out, at x = 48, the radial point no longer counts as lying on the centre
    // and the pie is drawn.
    EXPECT_EQ(output(kPie, {{0, 0}, {100, 100}, {48, 49}, {100, 0}, {0, 0}}), 1);
    EXPECT_EQ(writer->visits(), Strings{"visitPieGraphic"});
}

TEST_F(VectorOutputTest, ScanRunWithoutScanLinesSendsNothing) {
    // With the cache off, scan lines go to the writer one by one.
    driver->setScanLineCache(0);
    const PenBlock pen = realizePen(0, 2);
    const auto mode = drawMode();
    // Called directly instead of through the helper, with no points at all: beginning a run needs
    // only the pen and the draw mode.
    EXPECT_EQ(driver->output(nullptr, kBeginScanLines, 0, nullptr, 0, pen.data(), nullptr,
                             mode.data(), nullptr),
              1);
    EXPECT_EQ(output(kEndScanLines, {}), 1);
    EXPECT_TRUE(writer->seen.empty());
    // What the start would have carried goes with the next command.
    output(kPolyline, {{0, 0}, {10, 10}}, pen.data());
    ASSERT_EQ(writer->seen.size(), 1u);
    // The run's start was held back and dropped, so its pen, cap and raster operation must not
    // count as already sent. Otherwise this line would be drawn with stale state.
    EXPECT_NE(writer->seen[0].pen, nullptr);
    EXPECT_NE(writer->seen[0].cap, nullptr);
    EXPECT_NE(writer->seen[0].rasterOperation, nullptr);
    writer->seen.clear();
    // With lines the held start goes out first, the end closes the run.
    output(kBeginScanLines, {});
    output(kScanLines, {{0, 7}, {10, 20}});
    output(kScanLines, {{0, 8}, {10, 20}});
    output(kEndScanLines, {});
    // The two scan lines share one start: it goes out before the first of them and is not
    // repeated.
    EXPECT_EQ(writer->visits(), (Strings{"visitStartScanLine", "visitScanLineGraphic",
                                         "visitScanLineGraphic", "visitEndScanLine"}));
}

TEST_F(VectorOutputTest, AnotherCommandEndsTheScanRun) {
    driver->setScanLineCache(0);
    output(kBeginScanLines, {});
    output(kScanLines, {{0, 7}, {10, 20}});
    // A polyline cannot stand inside a run, so the driver closes the run before sending it. The
    // kEndScanLines that follows finds no open run and adds no second end.
    output(kPolyline, {{0, 0}, {10, 10}});
    output(kEndScanLines, {});
    EXPECT_EQ(writer->visits(), (Strings{"visitStartScanLine", "visitScanLineGraphic",
                                         "visitEndScanLine", "visitPolyLineGraphic"}));
}

TEST_F(VectorOutputTest, ScanLinesThroughTheCacheBecomeOnePolyPolygon) {
    driver->setScanLineCache(1);
    const PenBlock brush = realizeBrush(0, 0);
    const auto mode = drawMode();
    // The brush is given here only. The scan lines below name none, yet the finished path must
    // carry it.
    driver->output(nullptr, kBeginScanLines, 0, nullptr, 0, nullptr, brush.data(), mode.data(),
                   nullptr);
    output(kScanLines, {{0, 7}, {10, 20}});
    output(kScanLines, {{0, 8}, {10, 20}});
    // The cache only collects; nothing may reach the writer before the end of the run.
    EXPECT_TRUE(writer->seen.empty());
    output(kEndScanLines, {});
    ASSERT_EQ(writer->visits(), Strings{"visitPathGraphic"});
    // Both lines cover 10 to 20 on the neighbouring rows 7 and 8, so they merge into one polygon
    // instead of two.
    EXPECT_EQ(writer->seen[0].members, 1);
    EXPECT_NE(writer->seen[0].brush, nullptr);
}

TEST_F(VectorOutputTest, PenlessRectangleOutsideTheClipSendsNothing) {
    const GBox clip{0, 0, 100, 100};
    const PenBlock brush = realizeBrush(0, 0);
    // The box starts at x = 200, beyond the clip's right edge at 100. The answer is still 1, so
    // the interface does not try to draw it.
    EXPECT_EQ(output(kRectangle, {{200, 10}, {300, 50}}, nullptr, brush.data(), nullptr, &clip), 1);
    EXPECT_TRUE(writer->seen.empty());
    // Inside it the box is cut to the clip, which then need not be sent.
    EXPECT_EQ(
        output(kRectangle, {{50, 50}, {300, 50 + 100}}, nullptr, brush.data(), nullptr, &clip), 1);
    ASSERT_EQ(writer->visits(), Strings{"visitRectangleGraphic"});
    // The right edge 300 and the bottom edge 150 are both cut to 100; the top left corner already
    // lies inside.
    EXPECT_EQ(writer->seen[0].box, (GBox{50, 50, 100, 100}));
    // The cut box cannot reach beyond the clip, so the page clip is enough. This works only
    // without a pen, whose outline would otherwise follow the cut edges.
    EXPECT_NE(dynamic_cast<const GClipToPage*>(writer->seen[0].clip), nullptr);
}

TEST_F(VectorOutputTest, TheSamePenIsHandedOnOnce) {
    const PenBlock pen = realizePen(0, 3);
    output(kPolyline, {{0, 0}, {10, 10}}, pen.data());
    output(kPolyline, {{0, 0}, {20, 10}}, pen.data());
    ASSERT_EQ(writer->seen.size(), 2u);
    // The writer receives the realised object itself, so the pointers can be compared.
    EXPECT_EQ(writer->seen[0].pen, driver->realisedPen(pen.data()));
    EXPECT_EQ(writer->seen[1].pen, nullptr);
    // The first command carries the rest of the state too; the second nothing new.
    EXPECT_NE(writer->seen[0].clip, nullptr);
    EXPECT_NE(writer->seen[0].cap, nullptr);
    EXPECT_NE(writer->seen[0].joint, nullptr);
    // Both bytes are 0xF0, the value that ROP2 13 maps to.
    EXPECT_EQ(ropOf(writer->seen[0]), 0xF0F0);
    EXPECT_EQ(writer->seen[1].clip, nullptr);
    EXPECT_EQ(writer->seen[1].rasterOperation, nullptr);
    // Deleting the pen forgets it: a pen realised again is handed on.
    PenBlock deleted = pen;
    EXPECT_EQ(driver->realizeObject(nullptr, -gdi::object::kPen, deleted.data(), nullptr, nullptr),
              1u);
    EXPECT_EQ(driver->currentPen(), nullptr);
    // The new pen has the same style and width as the deleted one, but the driver no longer has a
    // current pen to compare it with, so it has to be sent again.
    const PenBlock again = realizePen(0, 3);
    output(kPolyline, {{0, 0}, {20, 10}}, again.data());
    EXPECT_NE(writer->seen[2].pen, nullptr);
}

TEST_F(VectorOutputTest, ClipOfZerosDrawsNothingOutsideAPath) {
    const GBox zero{0, 0, 0, 0};
    // The answer is 1 although nothing is drawn: an all-zero clip is a finished call, not a
    // refusal.
    EXPECT_EQ(output(kPolyline, {{0, 0}, {10, 10}}, nullptr, nullptr, nullptr, &zero), 1);
    EXPECT_TRUE(writer->seen.empty());
    driver->beginPath();
    // While a path is open the same clip does not suppress the line, since the path records
    // geometry to be drawn later.
    output(kPolyline, {{0, 0}, {10, 10}}, nullptr, nullptr, nullptr, &zero);
    ASSERT_NE(driver->currentPath(), nullptr);
    EXPECT_EQ(driver->currentPath()->entries(), 1);
}

TEST_F(VectorOutputTest, StylesAndConditions) {
    struct Case {
        std::int16_t style;
        std::int16_t polygonMode;
        std::vector<GPoint> points;
        std::int16_t answer;
        Strings visits;
    };
    // Four points make exactly one Bezier curve: a start and three more. The five points are a box
    // from (0, 0) to (100, 50) followed by the radial points.
    const std::vector<GPoint> four = {{0, 0}, {10, 30}, {20, 30}, {40, 0}};
    const std::vector<GPoint> five = {{0, 0}, {100, 50}, {100, 0}, {0, 50}, {0, 0}};
    // An answer of 1 with no visits means the driver swallowed the call: too few points, an empty
    // box or polygon mode 4. With mode 2 a polyline becomes a Bezier curve from four points on;
    // with three it stays a polyline, while polygon style 22 then draws nothing. The rounded
    // rectangle is refused when its corner is as wide as the box, 30 against 30.
    const Case cases[] = {
        {1, 1, four, 1, {"visitPolyBezierGraphic"}},
        {1, 1, {{0, 0}, {1, 1}, {2, 2}}, 1, {}},
        {3, 1, five, 1, {"visitArcGraphic"}},
        {3, 1, {{0, 0}, {0, 50}, {1, 1}, {2, 2}, {0, 0}}, 1, {}}, // empty box
        {39, 1, five, 1, {"visitChordGraphic"}},
        {7, 1, {{0, 0}, {30, 20}}, 1, {"visitEllipseGraphic"}},
        {55, 1, {{0, 0}, {30, 20}}, 1, {"visitEllipseGraphic"}},
        {7, 1, {{0, 0}, {30, 0}}, 1, {}},
        {72, 1, {{0, 0}, {30, 20}, {10, 10}}, 1, {"visitRoundedRectangleGraphic"}},
        {72, 1, {{0, 0}, {30, 20}, {30, 10}}, -1, {}},
        {18, 1, four, 1, {"visitPolyLineGraphic"}},
        {18, 2, four, 1, {"visitPolyBezierGraphic"}},
        {18, 2, {{0, 0}, {1, 1}, {2, 2}}, 1, {"visitPolyLineGraphic"}},
        {18, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}, 1, {"visitPathGraphic"}},
        {18, 4, four, 1, {}},
        {20, 3, four, 1, {"visitPolygonGraphic"}},
        {20, 2, four, 1, {"visitPolyBezierGraphic"}},
        {22, 2, {{0, 0}, {1, 1}, {2, 2}}, 1, {}},
        {8, 1, four, -1, {}},
        {24, 1, four, -1, {}},
        {99, 1, four, -1, {}},
    };
    for (const Case& c : cases) {
        writer->seen.clear();
        // The mode stays set in the driver, so each case sets its own instead of inheriting the
        // previous one.
        driver->setPolygonMode(c.polygonMode);
        EXPECT_EQ(output(c.style, c.points), c.answer) << c.style << " mode " << c.polygonMode;
        EXPECT_EQ(writer->visits(), c.visits) << c.style << " mode " << c.polygonMode;
    }
}

TEST_F(VectorOutputTest, LineSegmentsPairThePoints) {
    driver->setPolygonMode(3);
    // Mode 3 reads the points as pairs: (0, 0) to (1, 1) and (2, 2) to (3, 3) make the two
    // members, and (4, 4) has no partner.
    output(kPolyline, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}});
    ASSERT_EQ(writer->visits(), Strings{"visitPathGraphic"});
    EXPECT_EQ(writer->seen[0].members, 2); // the odd last point is ignored
}

TEST_F(VectorOutputTest, RectanglesLeftToTheInterfaceByTheApplicationFlag) {
    // With this flag the driver refuses rectangles outside a path. Once a path is open they are
    // recorded all the same, because the interface could not add them to it.
    driver->setAppFlags(0x1000000);
    EXPECT_EQ(output(kRectangle, {{0, 0}, {10, 10}}), -1);
    driver->beginPath();
    EXPECT_EQ(output(kRectangle, {{0, 0}, {10, 10}}), 1);
    EXPECT_EQ(driver->currentPath()->entries(), 1);
}

TEST_F(VectorOutputTest, IgnoreFlagAndFailedJobDrawNothing) {
    driver->setIgnoreFlag(1);
    EXPECT_EQ(output(kRectangle, {{0, 0}, {10, 10}}), 1);
    // Style 99 is unknown and normally answers -1. The 1 shows that the ignore flag is tested
    // before the style.
    EXPECT_EQ(output(99, {}), 1);
    const PenBlock brush = realizeBrush(0, 0);
    EXPECT_EQ(driver->bitBlt(nullptr, 0, 0, nullptr, 0, 0, 5, 5, gdi::rop::kPatternCopy,
                             brush.data(), nullptr),
              1);
    // The flag is cleared first, so the results below depend on the failed job state alone.
    driver->setIgnoreFlag(0);
    driver->setJobState(GPrintDriver::kFailed);
    EXPECT_EQ(output(kRectangle, {{0, 0}, {10, 10}}), 1);
    EXPECT_EQ(output(99, {}), 1);
    EXPECT_TRUE(writer->seen.empty());
}

TEST_F(VectorOutputTest, RectanglesTakeTheDefaultJoinWhileTheJoinIsAtItsDefault) {
    driver->setLineStyle(2, 2, 10.0f);
    output(kRectangle, {{0, 0}, {10, 10}});
    output(kPolyline, {{0, 0}, {10, 10}});
    ASSERT_EQ(writer->seen.size(), 2u);
    // A rectangle has no open ends, so no cap goes with it and the new cap waits for the polyline.
    EXPECT_EQ(writer->seen[0].cap, nullptr);
    ASSERT_NE(writer->seen[0].joint, nullptr);
    // The line style asks for join 2, but while the join counts as default the rectangle takes
    // join 0 instead.
    EXPECT_EQ(writer->seen[0].joint->isA(), GMiterJoint::kClassId); // join 0
    EXPECT_NE(writer->seen[1].cap, nullptr);
    ASSERT_NE(dynamic_cast<const GJoint*>(writer->seen[1].joint), nullptr);
    // The polyline uses the join that was set. As the rectangle had just sent join 0, join 2 has
    // to go out here.
    EXPECT_EQ(static_cast<const GJoint*>(writer->seen[1].joint)->join(), 2);
    // With the mark cleared the rectangle uses join 2 as well, which the polyline has already
    // sent, so no joint is repeated.
    driver->setLineJoinAtDefault(0);
    output(kRectangle, {{0, 0}, {10, 10}});
    EXPECT_EQ(writer->seen[2].joint, nullptr); // join 2 went out already
}

TEST_F(VectorOutputTest, TransparentDrawModeAndRopTables) {
    const auto transparent = drawMode(7, 1);
    output(kPolyline, {{0, 0}, {10, 10}}, nullptr, nullptr, transparent.data());
    // The low byte 0x5A is the table value for ROP2 7. In this draw mode the high byte differs
    // from it, whereas the default mode gives 0xF0 twice.
    EXPECT_EQ(ropOf(writer->seen[0]), 0xA05A);
    // Each entry spreads the four bits of rop2 - 1 over a byte, every pair of bits doubled into a
    // nibble. For ROP2 7, 6 is 01 10, which becomes 0101 1010 or 0x5A; for 13, 12 is 11 00, which
    // becomes 0xF0.
    const std::uint8_t expected[] = {0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                                     0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};
    for (std::uint16_t rop2 = 1; rop2 <= 16; ++rop2) {
        EXPECT_EQ(GWin16PrintDriver::rop2ToRop3Byte(rop2), expected[rop2 - 1]);
    }
    // Codes outside 1 to 16 fall back to 0xF0, the value of ROP2 13, instead of reading beyond the
    // table.
    EXPECT_EQ(GWin16PrintDriver::rop2ToRop3Byte(0), 0xF0);
    EXPECT_EQ(GWin16PrintDriver::rop2ToRop3Byte(17), 0xF0);
    std::uint16_t rop2 = 99;
    EXPECT_EQ(GWin16PrintDriver::rop3ToRop2(gdi::rop::kPatternCopy, rop2), 1);
    EXPECT_EQ(rop2, 13);
    EXPECT_EQ(GWin16PrintDriver::rop3ToRop2(gdi::rop::kBlackness, rop2), 1);
    EXPECT_EQ(rop2, 1);
    EXPECT_EQ(GWin16PrintDriver::rop3ToRop2(gdi::rop::kWhiteness, rop2), 1);
    EXPECT_EQ(rop2, 16);
    // 99 is no valid ROP2, so finding it unchanged after the two refusals proves that a failed
    // conversion leaves the result alone.
    rop2 = 99;
    EXPECT_EQ(GWin16PrintDriver::rop3ToRop2(gdi::rop::kSourceCopy, rop2), 0);
    EXPECT_EQ(GWin16PrintDriver::rop3ToRop2(0x00F00022, rop2), 0); // index right, code not
    EXPECT_EQ(rop2, 99);
}

TEST_F(VectorOutputTest, TwoColourPatternTakesTheDrawModeColours) {
    // A pattern brush whose colours the draw mode chooses, filed as the realisation files one.
    PenBlock block = realizeBrush(0, 0);
    auto* brush = dynamic_cast<GBrush*>(driver->realisedBrush(block.data()));
    ASSERT_NE(brush, nullptr);
    const GHatchPattern hatch(0, GRGBColor(1, 2, 3, 255), GRGBColor(4, 5, 6, 255));
    brush->setPaint(new GRasterPaint(hatch, 0, 0));
    // The third argument supplies palette entry 1 and the fourth entry 0. With red in the lowest
    // byte, 0x0000FF makes entry 0 red and 0x00FF00 makes entry 1 green.
    const auto red = drawMode(13, 2, 0x00FF00, 0x0000FF);
    output(kRectangle, {{0, 0}, {10, 10}}, nullptr, block.data(), red.data());
    auto* paint = static_cast<GRasterPaint*>(brush->paint());
    const GPaletteTable* palette = paint->pattern().palette();
    ASSERT_EQ(palette->entries(), 2);
    EXPECT_EQ(palette->at(0)->rgb().red(), 255);
    EXPECT_EQ(palette->at(1)->rgb().green(), 255);
    EXPECT_NE(writer->seen[0].brush, nullptr);
    // The same colours again: nothing new; other colours: the brush again.
    output(kRectangle, {{0, 0}, {10, 10}}, nullptr, block.data(), red.data());
    // Neither the brush nor its two colours changed, so the brush is not sent again.
    EXPECT_EQ(writer->seen[1].brush, nullptr);
    const auto blue = drawMode(13, 2, 0x00FF00, 0xFF0000);
    output(kRectangle, {{0, 0}, {10, 10}}, nullptr, block.data(), blue.data());
    // The brush is the same object as before, so comparing pointers alone would leave it out. The
    // changed colour is what forces it to be sent once more.
    EXPECT_EQ(writer->seen[2].brush, brush);
    // The paint pointer fetched earlier still serves, because the palette is recoloured in place.
    EXPECT_EQ(paint->pattern().palette()->at(0)->rgb().blue(), 255);
}

// A peripheral of the rectangle-reducing filter's class that passes every command on.
class ReducingFilter : public TestPeripheral {
public:
    // Returns the derived type, so a copy keeps reporting the filter's class id.
    ReducingFilter* copy() const override { return new ReducingFilter(*this); }
    std::uint16_t isA() const override { return kRectangleReducingFilterClassId; }
};

TEST_F(VectorOutputTest, ReducingFilterGetsTheBrushWithEveryRectangle) {
    const PenBlock brush = realizeBrush(0, 0);
    output(kRectangle, {{0, 0}, {10, 10}}, nullptr, brush.data());
    output(kRectangle, {{0, 0}, {10, 10}}, nullptr, brush.data());
    // The control case: without the filter an unchanged brush is left out of the second rectangle.
    EXPECT_EQ(writer->seen[1].brush, nullptr);
    printer.tree->insert(new ReducingFilter());
    output(kRectangle, {{0, 0}, {10, 10}}, nullptr, brush.data());
    output(kWindingPolygon, {{0, 0}, {10, 10}, {0, 10}}, nullptr, brush.data());
    ASSERT_EQ(writer->seen.size(), 4u);
    // The brush is unchanged here too, so only the filter in the tree can explain why it is sent
    // again.
    EXPECT_EQ(writer->seen[2].brush, driver->realisedBrush(brush.data()));
    EXPECT_EQ(writer->seen[3].brush, nullptr); // no rectangles are held back
}

// The filter layer's answer: the reducing filter holds rectangles back.
class HoldingFilters : public PageFilterSeam {
public:
    bool hasPendingRectangles(const MPersistent&) const override { return true; }
};

TEST_F(VectorOutputTest, InstalledFilterSeamDecidesWhetherRectanglesAreHeldBack) {
    // The seam is installed by address, so this object has to outlive its use; it is uninstalled
    // below, before the test ends.
    const HoldingFilters holding;
    const PenBlock brush = realizeBrush(0, 0);
    printer.tree->insert(new ReducingFilter());
    PageFilterSeam::install(&holding);
    output(kWindingPolygon, {{0, 0}, {10, 10}, {0, 10}}, nullptr, brush.data());
    output(kWindingPolygon, {{0, 0}, {10, 10}, {0, 10}}, nullptr, brush.data());
    // The installed seam is shared beyond this test, so it has to be reset or later tests would
    // see rectangles held back.
    PageFilterSeam::install(nullptr);
    output(kWindingPolygon, {{0, 0}, {10, 10}, {0, 10}}, nullptr, brush.data());
    ASSERT_EQ(writer->seen.size(), 3u);
    EXPECT_EQ(writer->seen[0].brush, driver->realisedBrush(brush.data()));
    // This is the telling check. The first polygon carries the brush because it is new, the second
    // only because rectangles are reported as pending.
    EXPECT_EQ(writer->seen[1].brush, driver->realisedBrush(brush.data()));
    EXPECT_EQ(writer->seen[2].brush, nullptr) << "the seam's own answer again";
}

TEST_F(VectorOutputTest, PatCopyBlockTransferIsAFilledRectangle) {
    const PenBlock brush = realizeBrush(0, 0x808080);
    const auto mode = drawMode(7);
    EXPECT_EQ(driver->bitBlt(nullptr, 10, 20, nullptr, 0, 0, 30, 40, gdi::rop::kPatternCopy,
                             brush.data(), mode.data()),
              1);
    ASSERT_EQ(writer->visits(), Strings{"visitRectangleGraphic"});
    // The transfer gives a corner and a size, so the far corner is (10 + 30, 20 + 40) = (40, 60).
    EXPECT_EQ(writer->seen[0].box, (GBox{10, 20, 40, 60}));
    EXPECT_EQ(writer->seen[0].brush, driver->realisedBrush(brush.data()));
    EXPECT_EQ(ropOf(writer->seen[0]), 0xF0F0); // the mapped ROP2 13, not the draw mode's 7
    // The operation replaces the draw mode's ROP2 for this rectangle only; the caller's block must
    // still read 7 afterwards.
    EXPECT_EQ(kitDecodeU16(mode.data()), 7);
}

TEST_F(VectorOutputTest, BadPointCountsAndClipsDrawNothing) {
    const std::vector<GPoint> points = {{0, 0}, {10, 10}, {20, 0}};
    const auto mode = drawMode();
    for (const std::int16_t style :
         {kOpenBezier, kArc, kScanLines, kRectangle, kEllipse, kPolyline, kWindingPolygon,
          kAlternatePolygon, kPie, kChord, kCircle, kRoundedRectangle}) {
        // Three points are supplied, so 4 is one too many, 5 and 32767 go further beyond the end,
        // and -3 is negative. The byte size passed along lets the driver see that the count does
        // not fit.
        for (const std::int16_t count :
             {std::int16_t{4}, std::int16_t{5}, std::int16_t{-3}, std::int16_t{32767}}) {
            driver->output(nullptr, style, count, points.data(),
                           static_cast<std::uint32_t>(points.size() * sizeof(GPoint)), nullptr,
                           nullptr, mode.data(), nullptr);
        }
    }
    EXPECT_TRUE(writer->seen.empty());
    // Clips with left beyond right.
    const GBox inverted{100, 100, 0, 0};
    // Still answers 1, so a clip with its edges reversed is handled by the driver and not passed
    // back.
    EXPECT_EQ(output(kRectangle, {{10, 10}, {50, 50}}, nullptr, nullptr, nullptr, &inverted), 1);
    output(kPolyline, {{10, 10}, {50, 50}}, nullptr, nullptr, nullptr, &inverted);
    ASSERT_FALSE(writer->seen.empty());
    const auto* clip = dynamic_cast<const GClipToSingleRectangle*>(writer->seen.back().clip);
    ASSERT_NE(clip, nullptr);
    // The edges are put in order before the clip is sent: (100, 100, 0, 0) becomes (0, 0, 100,
    // 100).
    EXPECT_EQ(clip->rectangle(), (GBox{0, 0, 100, 100}));
}

TEST_F(VectorOutputTest, PolyPolygonBlockOfCountsAndPoints) {
    const std::vector<GPoint> points = {{0, 0}, {10, 0}, {10, 10}, {0, 0}, {5, 5}, {9, 9}, {0, 9}};
    // Two 16-bit counts, low byte first: 3 and 4, which together use up the seven points. The
    // vector is changed in place later but not resized, so the address registered below stays
    // valid.
    std::vector<std::uint8_t> counts = {3, 0, 4, 0};
    platform::FarReferenceTable& table = platform::FarReferenceTable::global();
    // Each buffer is registered with a kind and a byte size, which gives the driver the means to
    // check counts against the real length.
    const FARREF countsRef =
        table.add(counts.data(), GWin16PrintDriver::kPolyPolygonCountsKind, counts.size());
    const FARREF pointsRef =
        table.add(const_cast<GPoint*>(points.data()), GWin16PrintDriver::kPolyPolygonPointsKind,
                  points.size() * sizeof(GPoint));
    // Takes the place of the point array in the call: two four-byte references, first to the
    // counts and then to the points.
    std::array<std::uint8_t, 8> block{};
    kitEncodeU32(block.data(), countsRef);
    kitEncodeU32(block.data() + 4, pointsRef);
    const auto mode = drawMode();
    const auto call = [&](std::int16_t polygons) {
        return driver->output(nullptr, kWindingPolyPolygon, polygons,
                              reinterpret_cast<GPoint*>(block.data()), 8, nullptr, nullptr,
                              mode.data(), nullptr);
    };
    EXPECT_EQ(call(2), 1);
    ASSERT_EQ(writer->visits(), Strings{"visitPathGraphic"});
    EXPECT_EQ(writer->seen[0].members, 2);
    ASSERT_NE(dynamic_cast<const GFillMode*>(writer->seen[0].fillMode), nullptr);
    // The winding style reaches the writer as fill mode 1.
    EXPECT_EQ(static_cast<const GFillMode*>(writer->seen[0].fillMode)->fillMode(), 1);
    // Counts that add up to more points than there are, or more counts than given.
    counts[2] = 5;
    // The counts now ask for 3 + 5 = 8 points where seven exist, so the whole figure is dropped
    // rather than drawn in part.
    EXPECT_EQ(call(2), 1);
    // Three counts need six bytes and only four are registered.
    EXPECT_EQ(call(3), 1);
    EXPECT_EQ(writer->seen.size(), 1u);
    // The table is global and the vectors end with the test, so both references must go. The call
    // after this shows that a reference without an entry draws nothing and still answers 1.
    table.remove(countsRef);
    table.remove(pointsRef);
    EXPECT_EQ(call(2), 1);
    EXPECT_EQ(writer->seen.size(), 1u);
}

TEST_F(VectorOutputTest, AnyRasterOperationIsSafe) {
    const PenBlock brush = realizeBrush(0, 0);
    const auto mode = drawMode();
    std::mt19937 random(7);
    for (int i = 0; i < 2000; ++i) {
        // Takes all 32 bits, so most values match no named raster operation.
        const std::uint32_t rop = random();
        driver->bitBlt(nullptr, 0, 0, nullptr, 0, 0, 5, 5, rop, brush.data(), mode.data());
    }
    driver->bitBlt(nullptr, 0, 0, nullptr, 0, 0, 5, 5, gdi::rop::kDestinationInvert, nullptr,
                   nullptr);
    // One command at most for each of the 2000 random transfers and the one without brush and draw
    // mode.
    EXPECT_LE(writer->seen.size(), 2001u);
}

TEST_F(VectorOutputTest, PatternRectangleIsARectangleWithItsBrush) {
    struct Case {
        std::int16_t style;
        std::int16_t pattern;
        bool hatched;
    };
    // The first two cases must give a brush without a raster pattern; only style 3 brings one.
    for (const Case& c : {Case{0, 0, false}, Case{2, 25, false}, Case{3, 4, true}}) {
        writer->seen.clear();
        std::array<std::uint8_t, 12> request{};
        // The request consists of six 16-bit values: x, y, width, height, style and pattern. The
        // expected box therefore ends at 10 + 30 = 40 and 20 + 40 = 60.
        kitEncodeU16(request.data(), 10);
        kitEncodeU16(request.data() + 2, 20);
        kitEncodeU16(request.data() + 4, 30);
        kitEncodeU16(request.data() + 6, 40);
        kitEncodeU16(request.data() + 8, static_cast<std::uint16_t>(c.style));
        kitEncodeU16(request.data() + 10, static_cast<std::uint16_t>(c.pattern));
        GEscapeBuffers buffers;
        buffers.input = request.data();
        buffers.inputSize = request.size();
        EXPECT_EQ(driver->drawPatternRect(buffers), 1);
        ASSERT_EQ(writer->visits(), Strings{"visitRectangleGraphic"});
        EXPECT_EQ(writer->seen[0].box, (GBox{10, 20, 40, 60}));
        const auto* brush = dynamic_cast<const GBrush*>(writer->seen[0].brush);
        ASSERT_NE(brush, nullptr);
        EXPECT_EQ(dynamic_cast<const GRasterPaint*>(brush->paint()) != nullptr, c.hatched);
        // The brush exists for this one rectangle. Were it still current after its deletion, the
        // next drawing call would compare against a dead object.
        EXPECT_EQ(driver->currentBrush(), nullptr) << "the realised brush is deleted again";
    }
}

TEST_F(VectorOutputTest, BeziersDropALastPointAndContinueTheFigureInAPath) {
    const std::vector<GPoint> six = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
    output(kOpenBezier, six);
    output(kOpenBezier, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}});
    ASSERT_EQ(writer->seen.size(), 2u);
    // Five points remain of the six, and the start is held apart, which leaves 4.
    EXPECT_EQ(writer->seen[0].points, 4); // (6 - 4) mod 3 = 2: the last point goes
    // (7 - 4) mod 3 = 0, so all seven points are used: the start and two curves of three points
    // each.
    EXPECT_EQ(writer->seen[1].points, 6);
    driver->beginPath();
    output(kPolyline, {{0, 0}, {10, 10}});
    // The curve begins at (10, 10), where the polyline ended, so it continues that figure and is
    // recorded without a start of its own.
    output(kOpenBezier, {{10, 10}, {1, 1}, {2, 2}, {3, 3}});
    output(kWindingPolygon, {{0, 0}, {10, 10}, {0, 10}});
    GPathGraphic* path = driver->currentPath();
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->entries(), 4);
    GGraphicCompositeIterator members(*path);
    Strings kinds;
    // The iterator stands before the first member, so advance() has to run before current() is
    // read.
    while (members.advance()) {
        kinds.push_back(std::to_string(members.current()->isA()));
    }
    EXPECT_EQ(kinds, (Strings{"658", "663", "662", "657"})); // line, line to, Bezier to, polygon
}

// END_PATH (its path information kept, then the path ended) draws the finished path with the pen,
// the brush (when it fills) and the fill rule of its path information; without the whole
// information the path goes as it was recorded.
TEST_F(VectorOutputTest, AFinishedPathTakesThePenBrushAndFillRuleOfItsInformation) {
    struct Case {
        std::int16_t renderMode;
        std::uint8_t fillMode;
        bool brushed;
        std::int16_t fillRule;
    };
    // Render mode 2 fills and mode 1 does not. The fill mode in the information counts from 1 and
    // the rule sent to the writer from 0, so 1 becomes 0 and 2 becomes 1.
    for (const Case& c : {Case{2, 1, true, 0}, Case{2, 2, true, 1}, Case{1, 1, false, 0}}) {
        writer->seen.clear();
        std::array<std::uint8_t, platform::kPathInfoSize> information{};
        kitEncodeU16(information.data(), static_cast<std::uint16_t>(c.renderMode));
        information[platform::kPathInfoFillMode] = c.fillMode;
        const auto pen = logicalPen(0, 3, 0x000000);
        std::copy(pen.begin(), pen.end(), information.begin() + platform::kPathInfoPen);
        const auto brush = logicalBrush(0, 0x000000, 0);
        // Only the first eight bytes of the logical brush have a place in the path information;
        // copying all of it would overrun the field.
        std::copy_n(brush.begin(), 8, information.begin() + platform::kPathInfoBrush);
        driver->beginPath();
        output(kPolyline, {{0, 0}, {10, 10}, {20, 0}});
        GEscapeBuffers buffers;
        buffers.input = information.data();
        buffers.inputSize = information.size();
        // The information has to be handed over before the path ends, because ending it is what
        // draws the path with this pen, brush and fill rule.
        driver->keepPathInformation(buffers);
        driver->endPath(c.renderMode);
        ASSERT_EQ(writer->visits(), Strings{"visitPathGraphic"}) << c.renderMode;
        const Seen& seen = writer->seen.back();
        const auto* drawnPen = kindCast<GPen>(seen.pen);
        ASSERT_NE(drawnPen, nullptr);
        EXPECT_EQ(drawnPen->width(), 3);
        // Both no brush at all and the empty brush count as not filled.
        EXPECT_EQ(seen.brush != nullptr && kindCast<GNoBrush>(seen.brush) == nullptr, c.brushed)
            << c.renderMode;
        const auto* rule = kindCast<GFillMode>(seen.fillMode);
        ASSERT_NE(rule, nullptr);
        // The cast prints the mode as a number; a one-byte value would come out as a character.
        EXPECT_EQ(rule->fillMode(), c.fillRule) << int(c.fillMode);
    }
    writer->seen.clear();
    driver->beginPath();
    output(kPolyline, {{0, 0}, {10, 10}, {20, 0}});
    // Holds just the render mode, 1 with the low byte first, and nothing of pen, brush or fill
    // mode.
    const std::array<std::uint8_t, 2> renderOnly = {1, 0};
    GEscapeBuffers buffers;
    buffers.input = renderOnly.data();
    buffers.inputSize = renderOnly.size();
    driver->keepPathInformation(buffers);
    driver->endPath(1);
    ASSERT_EQ(writer->visits(), Strings{"visitPathGraphic"});
    EXPECT_EQ(writer->seen.back().pen, nullptr) << "no state of its own";
}
