// The PostScript writer's shapes, scan lines, clips, pens and brushes, as procedure calls.
#include <cmath>
#include <limits>
#include <vector>

#include "command/GBrush.h"
#include "command/GCap.h"
#include "command/GClipToPath.h"
#include "command/GClipToRectangle.h"
#include "command/GColorPaint.h"
#include "command/GDashedPen.h"
#include "command/GEndScanLine.h"
#include "command/GFillMode.h"
#include "command/GJoint.h"
#include "command/GPathGraphic.h"
#include "command/GPen.h"
#include "command/GPolyBezierGraphic.h"
#include "command/GPolyLineGraphic.h"
#include "command/GPolygonGraphic.h"
#include "command/GRasterOperation.h"
#include "command/GRectangleGraphic.h"
#include "command/GScanLineGraphic.h"
#include "command/GStartScanLine.h"
#include "image/GRGBColor.h"
#include "tests/postscript/PostScriptWriterFixture.h"

namespace {
// The array is given a pointer to the vector's elements. The non-const reference makes callers
// keep a named vector, since a temporary would not compile. An empty vector gives a count of 0.
GPointArray pointsOf(std::vector<GPoint>& points) {
    return GPointArray(points.data(), static_cast<std::uint16_t>(points.size()), false, 0);
}
} // namespace

// written() returns the output since its last call and takes it away. Each check therefore sees
// only the text of the commands applied just before it, and leaving one call out would shift the
// text into the next check.
class PostScriptGraphicsTest : public PostScriptWriterTest {
protected:
    // A writer inside its first page, its output so far taken.
    void SetUp() override {
        startWriter();
        ASSERT_EQ(send(pageStart()), 0);
        written();
    }
};

TEST_F(PostScriptGraphicsTest, BlackBrushNoPenAndARectangle) {
    GBrush brush(new GColorPaint(new GRGBColor(0, 0, 0, 0)), 0);
    GNoPen pen;
    brush.applyToPeripheral(*writer);
    pen.applyToPeripheral(*writer);
    EXPECT_EQ(written(), "0 AK\r\n0 F\r\nI\r\n");
    // Applying a command clears its changed flag.
    EXPECT_EQ(brush.changedFlag(), 0);

    // The box is left, top, right, bottom, while the call takes width, height, left, top: 600 -
    // 100 = 500 and 400 - 100 = 300.
    GRectangleGraphic rectangle({100, 100, 600, 400}, nullptr, 0);
    rectangle.applyToPeripheral(*writer);
    EXPECT_EQ(written(), "O\r\n500 300 100 100 B\r\n");

    // Inside a path the same rectangle is only added, with BP in place of B; the path paints
    // everything at once with its closing P.
    GPathGraphic path;
    path.insert(new GRectangleGraphic({100, 100, 600, 400}, nullptr, 0));
    path.applyToPeripheral(*writer);
    EXPECT_EQ(written(), "O\r\n500 300 100 100 BP\r\nP\r\n");
}

TEST_F(PostScriptGraphicsTest, PolygonsPolylinesAndBeziers) {
    // The command closes the triangle by putting its last point in front.
    std::vector<GPoint> triangle = {{10, 20}, {30, 40}, {50, 20}};
    GPolygonGraphic polygon(pointsOf(triangle), nullptr, 0);
    polygon.applyToPeripheral(*writer);
    // The number before c counts the points that follow it, not the starting point before Q: 4
    // here, 1 for the polyline and 3 for the curve. N appears before the final P only where the
    // shape is closed.
    EXPECT_EQ(written(), "O\r\n50 20 Q\r\n4 c M\r\n50 20 10 20 30 40 50 20 N\r\nP\r\n");

    std::vector<GPoint> nothing;
    GPolygonGraphic empty(pointsOf(nothing), nullptr, 0);
    empty.applyToPeripheral(*writer);
    // Without points there is no start and no paint call, only the opening O.
    EXPECT_EQ(written(), "O\r\n");

    std::vector<GPoint> line = {{0, 0}, {7, 8}};
    GPolyLineGraphic polyline(pointsOf(line), nullptr, 0);
    polyline.applyToPeripheral(*writer);
    EXPECT_EQ(written(), "O\r\n0 0 Q\r\n1 c M\r\n7 8 P\r\n");

    // Back at the start: closed.
    std::vector<GPoint> loop = {{0, 0}, {1, 2}, {3, 4}, {0, 0}};
    GPolyBezierGraphic bezier(pointsOf(loop), nullptr, 0);
    bezier.applyToPeripheral(*writer);
    EXPECT_EQ(written(), "O\r\n0 0 Q\r\n3 c BZ\r\n1 2 3 4 0 0 N\r\nP\r\n");
}

TEST_F(PostScriptGraphicsTest, ScanLinesAsGapsAndLengths) {
    GStartScanLine start;
    start.applyToPeripheral(*writer);
    // The length is given because the text begins with a zero byte, at which a plain literal would
    // end.
    EXPECT_EQ(written(), std::string("\0\r\n", 3));
    EXPECT_EQ(writer->inScanLineBlock(), 1);

    std::vector<GPoint> runs = {{0, 100}, {10, 20}, {30, 35}, {50, 90}};
    GScanLineGraphic line(pointsOf(runs), nullptr, 0);
    line.applyToPeripheral(*writer);
    // The first point carries only y, 100; each later one is the start and end of a run. Written
    // are the first x, y and the number of runs, then gap and length for each: 0 10, then 30 - 20
    // = 10 and 35 - 30 = 5, then 50 - 35 = 15 and 90 - 50 = 40.
    EXPECT_EQ(written(), "S\r\n10 100 3 0 10 10 5 15 40 ");

    std::vector<GPoint> yOnly = {{0, 100}};
    GScanLineGraphic empty(pointsOf(yOnly), nullptr, 0);
    empty.applyToPeripheral(*writer);
    // A line with a y but no runs writes nothing at all.
    EXPECT_EQ(written(), "");

    GEndScanLine end;
    end.applyToPeripheral(*writer);
    EXPECT_EQ(written(), std::string("\0\r\n", 3));
    EXPECT_EQ(writer->inScanLineBlock(), 0);
}

TEST_F(PostScriptGraphicsTest, ClipsToPathsAndRectangles) {
    auto* path = new GPathGraphic();
    path->insert(new GRectangleGraphic({0, 0, 100, 100}, nullptr, 0));
    GClipToPath clip(path, 1, 2, 0);
    clip.applyToPeripheral(*writer);
    EXPECT_EQ(written(), "O\r\n100 100 0 0 BP\r\n1 e AG\r\n");
    // The path's boxes are written with BP as in any path, but AG ends it in place of the painting
    // P, and the clip mode is back at 0 for later paths.
    EXPECT_EQ(writer->pathClipMode(), 0);

    // Several boxes are joined in one path and ended with AG; a single box, below, goes straight
    // to CB as width, height, left and top. The first number after the boxes is written before e,
    // the second before U.
    GClipToRectangle two(std::vector<GBox>{{0, 0, 10, 10}, {20, 20, 40, 30}}, 0, 1, 0);
    two.applyToPeripheral(*writer);
    EXPECT_EQ(written(), "1 U\r\nO\r\n10 10 0 0 BP\r\n20 10 20 20 BP\r\n0 e AG\r\n");

    GClipToRectangle one(std::vector<GBox>{{5, 6, 15, 26}}, 1, 0, 0);
    one.applyToPeripheral(*writer);
    EXPECT_EQ(written(), "0 U\r\n1 e 10 20 5 6 CB\r\n");
}

TEST_F(PostScriptGraphicsTest, PensCapsJoinsAndFillModes) {
    GPen pen(3, new GColorPaint(new GRGBColor(255, 0, 0, 0)), 0);
    pen.applyToPeripheral(*writer);
    // Pure red becomes grey 76, the usual luminance weight 0.299 x 255 = 76.2. AK is given 1 for
    // the pen's colour and 0 for the brush's.
    EXPECT_EQ(written(), "[]W\r\n3 V\r\n1 AK\r\n76 J\r\n");
    GBrush brush(new GColorPaint(new GRGBColor(255, 0, 0, 0)), 0);
    brush.applyToPeripheral(*writer);
    EXPECT_EQ(written(), "0 AK\r\n76 F\r\n");

    const std::int16_t dashes[] = {4, 2};
    // With no paint the pen writes its dashes and width but no colour.
    GDashedPen dashed(dashes, 2, 1, nullptr, 5, 0);
    dashed.applyToPeripheral(*writer);
    EXPECT_EQ(written(), "[4 2 ]W\r\n1 V\r\n");

    GCap flat(2, 0);
    flat.applyToPeripheral(*writer);
    // An unknown cap writes nothing, so the check below sees only the flat one, yet its changed
    // flag is cleared as if it had been applied.
    GCap unknown(3, 0);
    unknown.applyToPeripheral(*writer);
    EXPECT_EQ(written(), "0 AH\r\n");
    EXPECT_EQ(unknown.changedFlag(), 0);

    GFillMode evenOdd(0, 0);
    evenOdd.applyToPeripheral(*writer);
    EXPECT_EQ(written(), "1 T\r\n");
}

// Limits that setmiterlimit would refuse never reach the job.
TEST_F(PostScriptGraphicsTest, MiterLimitsRoundedIntoRange) {
    const struct {
        float limit;
        const char* expected;
    } cases[] = {
        {2.5f, "3 AJ\r\n0 AI\r\n"},
        {2.4f, "2 AJ\r\n0 AI\r\n"},
        {std::numeric_limits<float>::quiet_NaN(), "10 AJ\r\n0 AI\r\n"},
        {std::numeric_limits<float>::infinity(), "10 AJ\r\n0 AI\r\n"},
        {-4.0f, "1 AJ\r\n0 AI\r\n"},
        {1e9f, "32767 AJ\r\n0 AI\r\n"},
    };
    // Limits are rounded to the nearest whole number, 2.5 going up to 3, and held between 1, the
    // least that setmiterlimit accepts, and 32767. NaN and infinity have no nearest value and
    // become 10, PostScript's own default.
    for (const auto& c : cases) {
        GMiterJoint joint(c.limit, 0);
        joint.applyToPeripheral(*writer);
        EXPECT_EQ(written(), c.expected) << c.limit;
    }
}

TEST_F(PostScriptGraphicsTest, DeeplyNestedPathsAreNotFollowedForever) {
    auto* outer = new GPathGraphic();
    GPathGraphic* inner = outer;
    // Builds a chain of 1000 paths, each holding only the next one.
    for (int depth = 0; depth < 1000; ++depth) {
        auto* next = new GPathGraphic();
        inner->insert(next);
        inner = next;
    }
    // Keeps the chain held while it is applied through the plain pointer.
    GCommandPtr held(outer);
    outer->applyToPeripheral(*writer);
    // Stopping part way must still leave path building, or later shapes would be added to a path
    // and not painted. The output likewise has its opening O and closing P.
    EXPECT_FALSE(writer->isBuildingPath());
    const std::string out = written();
    EXPECT_EQ(out.rfind("O\r\n", 0), 0u);
    EXPECT_EQ(out.substr(out.size() - 3), "P\r\n");
}

// Scales of 0 or not finite count as 1; a transform outside a page waits for one.
TEST_F(PostScriptGraphicsTest, TransformsWithUnusableScales) {
    GTransformAttribute transform(90, GPoint{10, 20},
                                  GScalePair{0.0f, std::numeric_limits<float>::infinity()});
    transform.applyToPeripheral(*writer);
    // The origin goes to the top of the letter page, 792 points up, and the scale of about 72 /
    // 600 has its y turned over so that dots count downwards. Then come the command's own shift,
    // its angle with the sign reversed, and the scale 1 1 in place of 0 and infinity.
    EXPECT_EQ(written(), "AF\r\n0 792 AE\r\n.1199 -.1199 AC\r\n10 20 AE\r\n-90 AD\r\n1 1 AC\r\n");
    EXPECT_EQ(transform.changedFlag(), 0);

    ASSERT_EQ(sendPageEnd(), 0);
    written();
    GTransformAttribute later(0, GPoint{0, 0}, GScalePair{2.0f, 2.0f});
    later.applyToPeripheral(*writer);
    EXPECT_EQ(written(), "");
    // The flag stays set, which tells that the transform has not been written yet.
    EXPECT_NE(later.changedFlag(), 0);
}

TEST_F(PostScriptGraphicsTest, RasterOperationsOfKindOneOnly) {
    const struct {
        std::uint16_t code;
        std::int16_t kind;
        const char* expected;
    } cases[] = {
        {0xA0CC, 1, "204 R3\r\n1 Z\r\n"},
        {0xB0CC, 1, "204 R3\r\n0 Z\r\n"},
        {0x0066, 1, "102 R3\r\n0 Z\r\n"},
        {0xA0CC, 0, ""},
    };
    // The low byte is written before R3: 0xCC is 204 and 0x66 is 102. The high byte decides Z,
    // where 0xA0 gives 1 and both 0xB0 and 0 give 0. Kind 0 writes nothing, but its changed flag
    // is cleared like the others.
    for (const auto& c : cases) {
        GRasterOperation operation(c.code, c.kind, 0);
        operation.applyToPeripheral(*writer);
        EXPECT_EQ(written(), c.expected) << c.code;
        EXPECT_EQ(operation.changedFlag(), 0);
    }
}
