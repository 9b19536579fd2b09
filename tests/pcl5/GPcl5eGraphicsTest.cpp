/*
 * Checks the GL/2 text that a PCL 5 writer sends for drawing commands, by comparing it with exact
 * strings. A typical test starts a page, hands command objects to the writer's visit methods, and
 * compares page(), which returns what was added since the last look. The writer remembers what it
 * has sent (set-up, fill, pen width, clip window, polygon), so the order of the visits matters and
 * an expected string holds just what changed. Where the set-up is of no interest, a call to
 * written() drops it before the drawing under test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "command/GArcGraphic.h"
#include "command/GBrush.h"
#include "command/GCap.h"
#include "command/GChordGraphic.h"
#include "command/GClipToPage.h"
#include "command/GClipToRectangle.h"
#include "command/GClipToSingleRectangle.h"
#include "command/GColorPaint.h"
#include "command/GDashedPen.h"
#include "command/GEllipseGraphic.h"
#include "command/GEndScanLine.h"
#include "command/GJoint.h"
#include "command/GPathGraphic.h"
#include "command/GPen.h"
#include "command/GPieGraphic.h"
#include "command/GPolygonGraphic.h"
#include "command/GRectangleGraphic.h"
#include "command/GRoundedRectangleGraphic.h"
#include "command/GScanLineGraphic.h"
#include "command/GStartScanLine.h"
#include "foundation/GTransformAttribute.h"
#include "image/GRGBColor.h"
#include "raster/pipeline/GDitherMatrix.h"
#include "tests/pcl5/Pcl5WriterFixture.h"
#include "tests/support/HexBytes.h"
#include "tests/support/JobServicesDouble.h"
#include "tests/support/Pcl5Reader.h"

namespace {
// The count is narrowed to 16 bits, so a vector must hold at most 65535 points. Taking the vector
// by non-const reference also keeps temporaries out: the caller must name the vector that holds
// the points.
GPointArray pointsOf(std::vector<GPoint>& points) {
    return GPointArray(points.data(), static_cast<std::uint16_t>(points.size()), false, 0);
}

// Polyline data after PE is not plain text, so the tests give it as hex and join it to the
// readable commands as a string.
std::string bytesOf(const char* hex) {
    const std::vector<std::uint8_t> bytes = hexBytes(hex);
    return std::string(bytes.begin(), bytes.end());
}

// Every call builds a new paint with its own new colour, so no two pens or brushes in these tests
// share one.
GColorPaint* colorPaint(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return new GColorPaint(new GRGBColor(red, green, blue, 0));
}

// What the first drawing on a page without a transform sends before its own commands. The scale
// turns dots into plotter units: 1016 units to the inch over 600 dots is about 1.693, with y
// negated because page coordinates grow downwards. Tests put this in front of the first expected
// string and leave it out of later ones.
const std::string kSetUp =
    pcl("ESC%B SC0,1.6934,0,-1.6934,2 RO0 IR0,100,0,100 WUAC14,4SP1PP1PW0TD1IW");

// Reports a parse error with its offset but does not stop the test, so the comparison of the text
// that follows still runs and shows what was written.
bool readable(const std::string& bytes) {
    const Pcl5Job job =
        readPcl5({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    EXPECT_TRUE(job.ok()) << job.error << " at " << job.errorOffset;
    return job.ok();
}
} // namespace

// Adds a started page to the writer fixture, so that a test begins with the page framing already
// written and dropped.
class Pcl5GraphicsTest : public Pcl5WriterTest {
protected:
    // Puts the paper sizes after the test's own configuration, starts the writer and one letter
    // page, then empties the record so that page() starts with the first drawing command.
    void startPage(std::vector<MPersistent*> configuration = {}) {
        configuration.push_back(letterSizes());
        startWriter(std::move(configuration));
        // A fatal failure here leaves startPage only; the calling test goes on.
        ASSERT_EQ(send(pageStart({letter()})), 0);
        written();
    }
    // A black solid brush and no pen.
    void blackBrush() {
        // The brush and pen live only for these calls, so later drawings depend on what the writer
        // kept from the visits. Without the NoPen visit the shapes would be outlined too, as a
        // writer starts with a pen active.
        GBrush brush(colorPaint(0, 0, 0), 0);
        writer->visitBrush(brush);
        GNoPen noPen;
        writer->visitNoPen(noPen);
    }
    // Everything written since the last look, after leaving GL/2, checked by the strict reader.
    std::string page() {
        // Leaving GL/2 is added to the checked copy alone. The writer itself stays in GL/2 and the
        // returned text lacks the ESC%0A, so tests can compare exactly what was sent.
        std::string bytes = written();
        EXPECT_TRUE(readable(bytes + (writer->inGL2() ? pcl("ESC%0A") : "")));
        return bytes;
    }
};

// The box from (100, 100) to (600, 400) goes as its corner and size, 500 by 300. The second visit
// proves that set-up and fill selection are remembered: only the move and the rectangle are sent
// again.
TEST_F(Pcl5GraphicsTest, SetUpGoesWithTheFirstDrawingOnly) {
    startPage();
    blackBrush();
    GRectangleGraphic rectangle({100, 100, 600, 400}, nullptr, 0);
    writer->visitRectangleGraphic(rectangle);
    EXPECT_EQ(page(), kSetUp + "FT10,100CF2TR0PU100,100RR500,300.0");
    writer->visitRectangleGraphic(rectangle);
    EXPECT_EQ(page(), "PU100,100RR500,300.0");
}

// A writer starts with a pen active: a shape drawn before any pen or brush is outlined.
TEST_F(Pcl5GraphicsTest, AShapeBeforeAnyPenOrBrushIsOutlined) {
    // No visit to a pen or brush comes first, and the output ends in EP, the edge command, with no
    // FP fill.
    startPage();
    GRectangleGraphic rectangle({100, 100, 600, 400}, nullptr, 0);
    writer->visitRectangleGraphic(rectangle);
    EXPECT_EQ(page(), kSetUp + "PE=<" + bytesOf("47 C2 47 C2") + ";PM0PE" +
                          bytesOf("67 CE BF BF 57 C8 68 CE BF BF 58 C8") + ";PM2EP");
}

// A visited transform is written at once, not held back until the next drawing. Its scale is
// 1.6933, where the set-up without a transform has 1.6934, so the two strings cannot be swapped.
TEST_F(Pcl5GraphicsTest, PageTransformSendsItsOwnScaling) {
    startPage();
    GTransformAttribute transform(0, {150, 100}, {1.0f, 1.0f});
    writer->visitTransformAttribute(transform);
    EXPECT_EQ(page(), pcl("ESC&a0P ESC%B WUAC14,4SP1PP1PW0TD1IW SC0,1.6933,0,-1.6933,2 RO0 "
                          "IR0,100,0,100"));
    // Zero and non-finite scales count as 1.
    GTransformAttribute odd(0, {150, 100}, {0.0f, std::numeric_limits<float>::infinity()});
    // The second transform first leaves GL/2, because ESC&a0P is a PCL command. On return just the
    // scaling and its points are sent; the pen set-up from the first entry still holds.
    writer->visitTransformAttribute(odd);
    EXPECT_EQ(page(), pcl("ESC%0A ESC&a0P ESC%B SC0,1.6933,0,-1.6933,2 IR0,100,0,100"));
}

// With the rectangle bit set, the writer sends RQ with whole numbers in place of RR with a
// decimal. Filled boxes are clipped by arithmetic before they are sent, so no IW window appears in
// these strings.
TEST_F(Pcl5GraphicsTest, RectanglesFilledQuicklyAndClipped) {
    startPage({capabilities({GPcl5e::kPrinterResetBit, GPcl5e::kRectangleBit})});
    blackBrush();
    GRectangleGraphic rectangle({100, 100, 600, 400}, nullptr, 0);
    writer->visitRectangleGraphic(rectangle);
    EXPECT_EQ(page(), kSetUp + "FT10,100CF2TR0PU100,100RQ500,300");

    // The box 100..600 by 100..400 cut to 0..300 on both axes leaves 100..300, so 200 by 200 is
    // sent.
    GClipToSingleRectangle clip({0, 0, 300, 300}, 0, 0, 0);
    writer->visitClipToSingleRectangle(clip);
    writer->visitRectangleGraphic(rectangle);
    EXPECT_EQ(page(), "PU100,100RQ200,200");
    // This clip starts at y = 400, where the box ends. The two share just an edge, so the
    // intersection has no height and counts as empty.
    GClipToSingleRectangle away({400, 400, 500, 500}, 0, 0, 0);
    writer->visitClipToSingleRectangle(away);
    writer->visitRectangleGraphic(rectangle);
    EXPECT_EQ(page(), "") << "an empty intersection writes nothing";
    // Left and top are greater than right and bottom here. The writer still takes it as the area
    // between the corners, at the limits of 16 bits, and what remains is the clip box itself:
    // (400, 400), 100 by 100.
    GRectangleGraphic inverted({32767, 32767, -32768, -32768}, nullptr, 0);
    writer->visitRectangleGraphic(inverted);
    EXPECT_EQ(page(), "PU400,400RQ100,100");
}

// Covers the polygon buffer: PM0 to PM2 store the figure in the printer, and it stays there after
// the fill.
TEST_F(Pcl5GraphicsTest, PolygonGoesOnceAndIsRefilled) {
    startPage();
    blackBrush();
    std::vector<GPoint> points = {{100, 700}, {300, 700}, {200, 900}};
    GPolygonGraphic polygon(pointsOf(points), nullptr, 0);
    writer->visitPolygonGraphic(polygon);
    // The command holds its closing point first: (200, 900), then the three points.
    EXPECT_EQ(page(), kSetUp + "PE=<" + bytesOf("4F C5 47 DB") + ";PM0PE" +
                          bytesOf("BF BF 48 C2 50 C5 4F C5 BF 48 C2 4F C5 BF BF") +
                          ";PM2FT10,100CF2TR0FP0");
    // The same polygon is still in the buffer, so a bare FP0 fills it again without its points.
    writer->visitPolygonGraphic(polygon);
    EXPECT_EQ(page(), "FP0");
    // A polygon without points must not reach FP0, which would fill the figure stored before it.
    GPolygonGraphic none(GPointArray(), nullptr, 0);
    writer->visitPolygonGraphic(none);
    EXPECT_EQ(page(), "");
}

// The quarter from (100, 0) to (200, 100) in a 200 by 200 box goes as one Bezier curve. Its
// control points lie 55 from the centre lines, close to the usual 0.55 of the radius: 100 + 55 =
// 155 and 100 - 55 = 45.
TEST_F(Pcl5GraphicsTest, ArcsAndEllipsesAsBezierCurves) {
    startPage();
    GPen pen(0, colorPaint(0, 0, 0), 0);
    writer->visitPen(pen);
    written();
    std::vector<GPoint> ends = {{100, 0}, {200, 100}};
    GArcGraphic arc({0, 0, 200, 200}, pointsOf(ends), 0, nullptr, 0);
    writer->visitArcGraphic(arc);
    const std::string bytes = page();
    EXPECT_EQ(bytes.substr(0, 7), "PU100,0");
    EXPECT_NE(bytes.find("PDBZ155,0,200,45,200,100"), std::string::npos) << bytes;
    // Two points at the same angle: the pen only moves there.
    std::vector<GPoint> same = {{150, 100}, {300, 100}};
    GArcGraphic flat({0, 0, 200, 200}, pointsOf(same), 0, nullptr, 0);
    writer->visitArcGraphic(flat);
    EXPECT_EQ(page().find("BZ"), std::string::npos);

    // Four curves run round from the top middle (100, 0) back to it. With a vertical radius of 50
    // the control points are 27 from the centre line, giving 23 and 77.
    GEllipseGraphic ellipse({0, 0, 200, 100}, 0, nullptr, 0);
    writer->visitEllipseGraphic(ellipse);
    const std::string outline = page();
    EXPECT_EQ(outline.substr(0, 11), "PU100,0PM0P");
    EXPECT_NE(outline.find("PDBZ155,0,200,23,200,50,200,77,155,100,100,100,45,100,0,77,0,50,0,23,"
                           "45,0,100,0PM2EP"),
              std::string::npos)
        << outline;
}

// Caps and joints have separate tables: 3 is ignored as a cap but gives LA2,6 as a joint. An
// unknown value writes nothing, so the attribute sent before it stays in force.
TEST_F(Pcl5GraphicsTest, LineAttributes) {
    startPage();
    const struct {
        std::int16_t value;
        bool joint;
        const char* bytes;
    } cases[] = {{0, false, "LA1,4"}, {2, false, "LA1,1"}, {3, false, ""},
                 {3, true, "LA2,6"},  {1, true, "LA2,4"},  {7, true, ""}};
    for (const auto& c : cases) {
        if (c.joint) {
            GJoint joint(c.value, 0);
            writer->visitJoint(joint);
        } else {
            GCap cap(c.value, 0);
            writer->visitCap(cap);
        }
        const std::string bytes = page();
        // The first case also carries the page set-up, so the text is compared from LA onwards;
        // empty output is compared as it is.
        EXPECT_EQ(bytes.substr(bytes.empty() ? 0 : bytes.find("LA")), c.bytes) << c.value;
    }
    // The miter limit is cut to a whole number and held between 1 and 32767: 10.7 gives 10, -4
    // gives 1 and 1e30 gives 32767. NaN has no place in that range and writes nothing.
    const struct {
        float limit;
        const char* bytes;
    } miters[] = {{10.7f, "LA2,1,3,10"},
                  {-4.0f, "LA2,1,3,1"},
                  {1e30f, "LA2,1,3,32767"},
                  {std::numeric_limits<float>::quiet_NaN(), ""}};
    for (const auto& m : miters) {
        GMiterJoint miter(m.limit, 0);
        writer->visitMiterJoint(miter);
        EXPECT_EQ(page(), m.bytes) << m.limit;
    }
}

// The width is remembered between pens, while SV1,100 goes out with each pen visited here. A width
// of 0 is sent as 0.084, not as zero.
TEST_F(Pcl5GraphicsTest, PenWidthsAndDashes) {
    startPage();
    GPen thin(0, colorPaint(0, 0, 0), 0);
    writer->visitPen(thin);
    EXPECT_EQ(page(), kSetUp + "SV1,100PW0.084");
    GPen five(5, colorPaint(0, 0, 0), 0);
    writer->visitPen(five);
    EXPECT_EQ(page(), "SV1,100PW0.250");
    writer->visitPen(five);
    EXPECT_EQ(page(), "SV1,100") << "the same width is not sent again";
    // The pattern length in LT is the sum of the dashes over 24: 30 + 30 = 60 gives 2.50.
    const std::int16_t dashes[] = {30, 30};
    GDashedPen dashed(dashes, 2, 5, colorPaint(0, 0, 0), 0, 0);
    writer->visitDashedPen(dashed);
    EXPECT_EQ(page(), "SV1,100UL1,30,30LT1,2.50,1");
    // A bare LT returns to solid lines. It is needed only after a dashed pen; the all-zero pattern
    // below finds the line already solid and sends none.
    writer->visitPen(five);
    EXPECT_EQ(page(), "LTSV1,100");
    // Patterns GL/2 cannot take draw solid; more than 20 lengths keep 20.
    const std::int16_t zeros[] = {0, 0};
    GDashedPen empty(zeros, 2, 5, colorPaint(0, 0, 0), 0, 0);
    writer->visitDashedPen(empty);
    EXPECT_EQ(page(), "SV1,100");
    // Twenty lengths of 10 add up to 200, and 200 / 24 = 8.33; all 25 would give 10.42.
    std::vector<std::int16_t> many(25, 10);
    GDashedPen longer(many.data(), 25, 5, colorPaint(0, 0, 0), 0, 0);
    writer->visitDashedPen(longer);
    const std::string bytes = page();
    EXPECT_NE(bytes.find("LT1,8.33,1"), std::string::npos) << bytes;
    // One comma comes from SV1,100, twenty from the UL lengths and two from LT, which makes 23.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), ','), 20 + 3);
}

// The same red pen goes out as a colour in palette mode 1 and as a gray in mode 0, where 255 of
// red becomes 76, about three tenths.
TEST_F(Pcl5GraphicsTest, ColourPathPens) {
    startPage();
    writer->setPaletteModeForTest(1);
    GPen red(0, colorPaint(255, 0, 0), 0);
    writer->visitPen(red);
    const std::string bytes = page();
    EXPECT_NE(bytes.find(pcl("ESC&p2S")), std::string::npos);
    EXPECT_NE(bytes.find("PC1,255,0,0"), std::string::npos) << bytes;
    startPage();
    // The mode is set after startPage, which starts the writer anew.
    writer->setPaletteModeForTest(0);
    writer->visitPen(red);
    EXPECT_NE(page().find("PC1,76,76,76"), std::string::npos);
}

// Every colour turns to gray by the routine the job gives, asked of its services.
namespace {
// The gray routine is handed over as a plain function without a context, so its calls are counted
// in a variable of the file. A test that uses it must reset the count first.
int graysAsked = 0;
// Ignores the colour it gets. 200 differs from the 76 that the previous test expects for the same
// red, so finding it shows that this routine was used.
std::uint16_t lightGray(std::uint8_t, std::uint8_t, std::uint8_t) {
    ++graysAsked;
    return 200;
}
} // namespace

TEST_F(Pcl5GraphicsTest, ColoursTurnGrayByTheJobsRoutine) {
    JobServicesDouble job;
    job.gray = &lightGray;
    // The services must be in place before startPage, because starting the writer comes with it.
    driver = &job;
    graysAsked = 0;
    startPage();
    writer->setPaletteModeForTest(0);
    GPen red(0, colorPaint(255, 0, 0), 0);
    writer->visitPen(red);
    EXPECT_NE(page().find("PC1,200,200,200"), std::string::npos);
    // One pen colour means one call, so neither the start of the page nor the set-up asks for a
    // gray.
    EXPECT_EQ(graysAsked, 1);
    EXPECT_GE(job.count("grayConverter"), 1);
}

// A gray pattern depends on which thresholds the gray has reached, so all grays between two
// neighbouring cells share one. Sorted, the cells are 50, 128, 150 and 250: 128 and 140 fall in
// the same range, and 150 starts the next.
TEST_F(Pcl5GraphicsTest, GrayPatternsShareThresholdRanges) {
    std::uint8_t cells[4] = {50, 150, 250, 128};
    auto* matrices = new MPersistentComposite(kDitherMatricesId);
    matrices->insert(new GDitherMatrix(2, 2, cells, 600));
    startPage({matrices});
    GBrush gray(colorPaint(128, 128, 128), 0);
    writer->visitBrush(gray);
    GRectangleGraphic rectangle({0, 0, 10, 10}, nullptr, 0);
    writer->visitRectangleGraphic(rectangle);
    std::string bytes = page();
    // The pattern is PCL data, so it is sent outside GL/2 under number 1, with its 14 bytes,
    // before ESC%B. FT22,1 then selects it by that number.
    EXPECT_NE(bytes.find(pcl("ESC*c1G ESC*c14W") +
                         bytesOf("14 00 01 00 00 02 00 02 02 58 02 58 40 80") + pcl("ESC%B")),
              std::string::npos);
    EXPECT_NE(bytes.find("FT22,1CF2"), std::string::npos);
    GBrush near(colorPaint(140, 140, 140), 0);
    writer->visitBrush(near);
    writer->visitRectangleGraphic(rectangle);
    bytes = page();
    EXPECT_EQ(bytes.find(pcl("ESC*c")), std::string::npos) << "gray 140 reuses pattern 1";
    EXPECT_NE(bytes.find("FT22,1CF2"), std::string::npos);
    // A gray equal to a threshold belongs to the range above it, so 150 needs a new pattern,
    // number 2.
    GBrush other(colorPaint(150, 150, 150), 0);
    writer->visitBrush(other);
    writer->visitRectangleGraphic(rectangle);
    EXPECT_NE(page().find(pcl("ESC*c2G")), std::string::npos);
    // After 256 patterns the slots are taken again in rotation.
    GP5PatternCache cache(*writer);
    for (int slot = 0; slot < 256; ++slot) {
        ASSERT_EQ(cache.newSlot(), slot);
    }
    // This is a cache of its own, apart from the writer's, so its slots start at 0. The 257th
    // request takes slot 0 again, and the count stays at 256.
    EXPECT_EQ(cache.newSlot(), 0);
    EXPECT_EQ(cache.count(), 256);
}

// The printable area of the page starts 150 dots in from the left, so x = 10 becomes 10 - 150 =
// -140 even without a transform.
TEST_F(Pcl5GraphicsTest, PagePointsThroughThePageTransform) {
    startWriter({letterSizes()});
    ASSERT_EQ(send(pageStart({letter()})), 0);
    EXPECT_EQ(writer->toPagePoint(10, 20), (GPoint{-140, 20})) << "no transform: the identity";
    ASSERT_EQ(send(pageStart({letter(), new GTransformAttribute(0, {150, 100}, {2.0f, 0.0f})})), 0);
    // x is 10 * 2 + 150 - 150 = 20, and y is 20 * 1 + 100 = 120.
    EXPECT_EQ(writer->toPagePoint(10, 20), (GPoint{20, 120}));
    // A vector takes the scale but not the origin: -7 * 2 = -14.
    EXPECT_EQ(writer->toPageVector(-7, 3), (GPoint{-14, 3})) << "a zero factor counts as 1";
    ASSERT_EQ(send(pageStart({letter(), new GTransformAttribute(90, {150, 100}, {1.0f, 1.0f})})),
              0);
    const GPcl5e::PageTransform turned = writer->pageTransform();
    // A quarter turn places the origin from the far end of the 6600-dot side: 6600 - 100 + 150 + 1
    // = 6651.
    EXPECT_EQ(turned.originX, 6600 - 100 + 150 + 1);
    EXPECT_EQ(turned.originY, 0);
}

// The corner size is the full width and height of the corner ellipse, so the radii are half of it.
// Equal radii, 20 and 20, go as AA arcs of 90 degrees about centres such as (480, 120). Unequal
// ones, 30 and 20, need Bezier curves. The order of the cases matters, because only the first
// outline still has to select the fill.
TEST_F(Pcl5GraphicsTest, RoundedRectanglesByCornerShape) {
    startPage();
    GPen pen(0, colorPaint(0, 0, 0), 0);
    writer->visitPen(pen);
    written();
    const struct {
        GPoint corner;
        const char* outline;
    } cases[] = {
        {{40, 40},
         "PU120,100PM0PD480,100AA480,120,90PD500,280AA480,280,90PD120,300AA120,280,90"
         "PD100,120AA120,120,90PD480,100PM2FT10,0CF2TR0EP"},
        {{60, 40},
         "PU130,100PM0PD470,100BZ486,100,500,109,500,120PD500,280BZ500,290,486,300,470,300"
         "PD130,300BZ113,300,100,290,100,280PD100,120BZ100,109,113,100,130,100PD470,100PM2EP"},
    };
    // The first edge selects the fill, from the brush (none yet: white), as screened pens do.
    for (const auto& c : cases) {
        // The cases are const and pointsOf needs a vector it may change, so the corner is copied
        // into one that lives as long as the shape.
        std::vector<GPoint> corner = {c.corner};
        GRoundedRectangleGraphic shape({100, 100, 500, 300}, pointsOf(corner), nullptr, 0);
        writer->visitRoundedRectangleGraphic(shape);
        EXPECT_EQ(page(), c.outline) << c.corner.x;
    }
}

// Both shapes share the curve and differ in how they close. The chord draws one line back to its
// start (100, 0); the pie starts at the centre (100, 100), goes out to the curve and returns. The
// pie is sent with FP0 alone, as the fill was selected for the chord.
TEST_F(Pcl5GraphicsTest, ChordsAndPiesCloseTheirCurves) {
    startPage();
    blackBrush();
    std::vector<GPoint> ends = {{100, 0}, {200, 100}};
    GChordGraphic chord({0, 0, 200, 200}, pointsOf(ends), 0, nullptr, 0);
    writer->visitChordGraphic(chord);
    EXPECT_EQ(page(), kSetUp + "PU100,0PM0PDBZ155,0,200,45,200,100PD100,0PM2FT10,100CF2TR0FP0");
    GPieGraphic pie({0, 0, 200, 200}, pointsOf(ends), 0, nullptr, 0);
    writer->visitPieGraphic(pie);
    EXPECT_EQ(page(), "PU100,100PM0PD100,0PDBZ155,0,200,45,200,100PD100,100PM2FP0");
    // Both ends at the same angle: no curve, the closing lines stay.
    std::vector<GPoint> same = {{150, 100}, {300, 100}};
    GPieGraphic flat({0, 0, 200, 200}, pointsOf(same), 0, nullptr, 0);
    writer->visitPieGraphic(flat);
    EXPECT_EQ(page(), "PU100,100PM0PD200,100PDPD100,100PM2FP0");
}

// PM0 opens the figure, PM1 ends each shape in it and PM2 closes it, so one FP0 paints the box and
// the triangle together.
TEST_F(Pcl5GraphicsTest, PathsPaintOnceWhenTheyEnd) {
    startPage();
    blackBrush();
    GPathGraphic path;
    path.insert(new GRectangleGraphic({10, 20, 110, 70}, nullptr, 0));
    std::vector<GPoint> corner = {{0, 0}, {30, 0}, {30, 30}};
    path.insert(new GPolygonGraphic(pointsOf(corner), nullptr, 0));
    writer->visitPathGraphic(path);
    // Inside the path the box goes as a polygon and the shapes are subpolygons of one figure.
    EXPECT_EQ(page(), kSetUp + "PM0PM1PE=<" + bytesOf("D3 E7") + ";PE" +
                          bytesOf("47 C2 BF BF 63 C0 48 C2 BF BF 64 C0") + ";PM1PE=<" +
                          bytesOf("FB FB") + ";PE" + bytesOf("BF BF FC FC FB BF BF FB BF BF") +
                          ";PM2FT10,100CF2TR0FP0");
    // The polygon drawn inside the path is not cached.
    GPolygonGraphic again(pointsOf(corner), nullptr, 0);
    writer->visitPolygonGraphic(again);
    // A bare FP0 here would fill the path's figure, which is what the printer's buffer now holds.
    EXPECT_NE(page(), "FP0");
}

// The first point gives the line's y, 50, and its x does not appear in the output. The other
// points are start and end pairs: 10 to 20 gives a rectangle 10 wide, 30 to 60 one 30 wide.
TEST_F(Pcl5GraphicsTest, ScanLinesAsThinRectanglesClippedToTheBox) {
    startPage();
    blackBrush();
    GStartScanLine start;
    writer->visitStartScanLine(start);
    EXPECT_EQ(page(), kSetUp + "FT10,100CF2TR0");
    std::vector<GPoint> runs = {{0, 50}, {10, 20}, {30, 60}, {80, 90}};
    GScanLineGraphic line(pointsOf(runs), nullptr, 0);
    writer->visitScanLineGraphic(line);
    // 190 / 100 in single precision lies just below 1.9; the one decimal is truncated.
    EXPECT_EQ(page(), "PU10,50RR10,1.8PU30,50RR30,1.8PU80,50RR10,1.8");

    // Against the box 15..40 the first span shrinks to 15..20, the second to 30..40, and the
    // third, 80..90, is dropped.
    GClipToSingleRectangle clip({15, 0, 40, 60}, 0, 0, 0);
    writer->visitClipToSingleRectangle(clip);
    writer->enterGL2(13);
    // The window is sent one less than the clip box at the left and top, so 15, 0 becomes 14, -1.
    EXPECT_EQ(page(), "IW14,-1,40,60");
    writer->visitScanLineGraphic(line);
    // The window goes while the spans are drawn, clamped to the box, and comes back after.
    EXPECT_EQ(page(), "IWPU15,50RR5,1.8PU30,50RR10,1.8");
    // At y = 61 the line is below the box, which ends at 60, so nothing is written. The window is
    // still off from the line before, and the next entry sends it again.
    std::vector<GPoint> below = {{0, 61}, {10, 20}};
    GScanLineGraphic outside(pointsOf(below), nullptr, 0);
    writer->visitScanLineGraphic(outside);
    EXPECT_EQ(page(), "");
    writer->enterGL2(13);
    EXPECT_EQ(page(), "IW14,-1,40,60");
    GEndScanLine end;
    writer->visitEndScanLine(end);
    EXPECT_EQ(writer->inScanLineBlock(), 0);
}

// Outlines are clipped by the printer's input window, unlike filled boxes, which the writer cuts
// itself. Visiting a clip writes nothing yet: the window goes out with the next drawing, and only
// if it changed.
TEST_F(Pcl5GraphicsTest, InputWindowFollowsTheClipKind) {
    startPage();
    GPen pen(0, colorPaint(0, 0, 0), 0);
    writer->visitPen(pen);
    written();
    GClipToSingleRectangle clip({10, 20, 300, 400}, 0, 0, 0);
    writer->visitClipToSingleRectangle(clip);
    GRectangleGraphic rectangle({0, 0, 50, 50}, nullptr, 0);
    writer->visitRectangleGraphic(rectangle);
    std::string bytes = page();
    EXPECT_EQ(bytes.substr(0, 16), "IW9,19,300,400PE") << bytes;
    writer->visitRectangleGraphic(rectangle);
    EXPECT_EQ(page().substr(0, 2), "PE") << "the window is sent once";
    GClipToPage toPage;
    writer->visitClipToPage(toPage);
    writer->visitRectangleGraphic(rectangle);
    // A bare IW takes the window away, since the page itself is the limit.
    EXPECT_EQ(page().substr(0, 4), "IWPE");

    // More than one rectangle: each clip rectangle is filled in place of the command's box.
    GNoPen noPen;
    writer->visitNoPen(noPen);
    GBrush brush(colorPaint(0, 0, 0), 0);
    writer->visitBrush(brush);
    GClipToRectangle several(std::vector<GBox>{{0, 0, 50, 50}, {100, 100, 150, 120}}, 0, 0, 0);
    writer->visitClipToRectangle(several);
    writer->visitRectangleGraphic(rectangle);
    EXPECT_EQ(page(), "FT10,100CF2PU0,0RR50,50.0PU100,100RR50,20.0");
    // No rectangle at all clips to a zero box: nothing is filled.
    GClipToRectangle none(std::vector<GBox>{}, 0, 0, 0);
    writer->visitClipToRectangle(none);
    writer->visitRectangleGraphic(rectangle);
    EXPECT_EQ(page(), "");
}

// NaN counts as 1, and the two factors are judged apart: the usable 0.5 is kept.
TEST_F(Pcl5GraphicsTest, TransformScaleCountsUnusableFactorsAsOne) {
    startWriter({letterSizes()});
    ASSERT_EQ(send(pageStart({letter()})), 0);
    EXPECT_EQ(writer->transformScale(), (GScalePair{1.0f, 1.0f}));
    ASSERT_EQ(
        send(pageStart({letter(), new GTransformAttribute(0, {150, 100}, {std::nanf(""), 0.5f})})),
        0);
    EXPECT_EQ(writer->transformScale(), (GScalePair{1.0f, 0.5f}));
}

// The scaling must go out anew on each page, once and not twice. A factor of 2 gives 2 * 1.6933 =
// 3.3866. This test starts its pages itself, because startPage gives no transform.
TEST_F(Pcl5GraphicsTest, EveryPageTakesThePageTransform) {
    startWriter({letterSizes()});
    for (int page = 1; page <= 2; ++page) {
        ASSERT_EQ(send(pageStart({letter(), new GTransformAttribute(0, {150, 100}, {2.0f, 2.0f})})),
                  0);
        blackBrush();
        GRectangleGraphic rectangle({10, 10, 20, 20}, nullptr, 0);
        writer->visitRectangleGraphic(rectangle);
        const std::string bytes = written();
        const std::size_t scaling = bytes.find("SC");
        EXPECT_EQ(bytes.substr(scaling, 22), "SC0,3.3866,0,-3.3866,2") << page << ": " << bytes;
        // The search starts behind the SC already found, so a second scaling on the same page
        // fails the test.
        EXPECT_EQ(bytes.find("SC", scaling + 2), std::string::npos) << page << ": " << bytes;
        ASSERT_EQ(sendPageEnd(), 0);
        written();
    }
}
