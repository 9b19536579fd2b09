/*
 * Drives the writer's visit methods one at a time and compares the PCL XL bytes that come out with
 * golden hex. Each test starts with a running writer from SetUp; written() hands over the bytes
 * since its last call, so a bare written() discards output that the next check should not see. The
 * writer keeps state between calls, such as transparent mode, brush, pen and current point, so the
 * order of visits inside a test matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/GArcGraphic.h"
#include "command/GBrush.h"
#include "command/GCap.h"
#include "command/GChordGraphic.h"
#include "command/GClipToPath.h"
#include "command/GClipToRectangle.h"
#include "command/GColorPaint.h"
#include "command/GDashedPen.h"
#include "command/GEllipseGraphic.h"
#include "command/GEndScanLine.h"
#include "command/GFillMode.h"
#include "command/GJoint.h"
#include "command/GPageStart.h"
#include "command/GPathGraphic.h"
#include "command/GPen.h"
#include "command/GPolyBezierGraphic.h"
#include "command/GPolyLineGraphic.h"
#include "command/GPolyLineToGraphic.h"
#include "command/GPolygonGraphic.h"
#include "command/GRasterOperation.h"
#include "command/GRasterPaint.h"
#include "command/GRectangleGraphic.h"
#include "command/GScanLineGraphic.h"
#include "command/GStartScanLine.h"
#include "foundation/GTransformAttribute.h"
#include "foundation/SettingIds.h"
#include "image/GRGBColor.h"
#include "pclxl/XLEncode.h"
#include "pclxl/XLScanLine.h"
#include "tests/pclxl/WriterPageFixture.h"
#include "tests/pclxl/XLGolden.h"
#include "tests/support/TestServicesFactory.h"

namespace {
const std::string kRectangle = "85 E3 00 00 00 00 64 00 64 00 F8 42 A1 86";
const std::string kOpaque = "C0 00 F8 2D 78 C0 00 F8 2D 7C";
const std::string kTransparent = "C0 01 F8 2D 78 C0 01 F8 2D 7C";

// Takes an lvalue because GPointArray is given a pointer into the vector's storage. The count is
// cut to 16 bits, so 65536 points would arrive as 0.
GPointArray pointsOf(std::vector<GPoint>& points) {
    return GPointArray(points.data(), static_cast<std::uint16_t>(points.size()), false, 0);
}
} // namespace

class XLGraphicsTest : public WriterPageTest {
protected:
    // The bytes of the start are not part of the first written(); a test that needs other settings
    // calls startWriter again.
    void SetUp() override { startWriter(); }
};

// The path is opened before the box is checked. In the second case left and right are both 7, so
// the output stops after 85: no rectangle, no paint.
TEST_F(XLGraphicsTest, RectanglesAndEmptyRectangles) {
    GRectangleGraphic rectangle({0, 0, 100, 100}, nullptr, 0);
    EXPECT_EQ(writer->visitRectangleGraphic(rectangle), 0);
    EXPECT_EQ(written(), hexBytes(kRectangle));
    EXPECT_EQ(writer->currentPoint(), (GPoint{0, 0}));

    GRectangleGraphic flat({7, 0, 7, 100}, nullptr, 0);
    writer->visitRectangleGraphic(flat);
    EXPECT_EQ(written(), hexBytes("85"));
}

// The low byte of the operation goes out as the ROP (CC of 0xA0CC), while the high byte decides
// the mode: A0 turns transparency on, F0 turns it off. With the mode on, the opaque pair goes
// between the finished path and its paint 86, and the transparent pair follows the paint.
TEST_F(XLGraphicsTest, TransparentModeEnclosesEveryPaintInOpaqueSwitches) {
    GRasterOperation transparent(0xA0CC, 1, 0);
    writer->visitRasterOperation(transparent);
    EXPECT_EQ(written(), hexBytes(kTransparent + " C0 CC F8 2C 7B"));
    EXPECT_EQ(writer->transparentMode(), 1);

    GBrush brush(new GColorPaint(new GRGBColor(10, 20, 30, 0)), 0);
    writer->visitBrush(brush);
    written();
    EXPECT_EQ(writer->brushKind(), 0);
    GRectangleGraphic rectangle({0, 0, 100, 100}, nullptr, 0);
    writer->visitRectangleGraphic(rectangle);
    EXPECT_EQ(written(), hexBytes("85 E3 00 00 00 00 64 00 64 00 F8 42 A1 " + kOpaque + " 86 " +
                                  kTransparent));

    // No brush and no pen: nothing shows through.
    GNoBrush noBrush;
    GNoPen noPen;
    // The switches depend on brush and pen as well as on the mode: with both gone the rectangle
    // goes out bare, although no raster operation has come in between.
    writer->visitNoBrush(noBrush);
    writer->visitNoPen(noPen);
    EXPECT_EQ(written(), hexBytes("C0 00 F8 04 63 C0 00 F8 05 79"));
    writer->visitRectangleGraphic(rectangle);
    EXPECT_EQ(written(), hexBytes(kRectangle));

    GRasterOperation opaque(0xF0CC, 1, 0);
    writer->visitRasterOperation(opaque);
    EXPECT_EQ(writer->transparentMode(), 0);
}

TEST_F(XLGraphicsTest, ColourSourcesGoOutInGrayOrRgb) {
    GPen pen(3, new GColorPaint(new GRGBColor(255, 255, 255, 0)), 0);
    writer->visitPen(pen);
    // Gray space, then the gray of white.
    EXPECT_EQ(written(), hexBytes("C0 00 F8 4E 70 C1 03 00 F8 4B 7A C0 01 F8 03 6A "
                                  "C0 FF F8 09 79"));
    GBrush empty(new GColorPaint(), 0);
    writer->visitBrush(empty);
    EXPECT_TRUE(written().empty());

    // A pattern that is not downloaded gives a null brush.
    GBrush pattern(new GRasterPaint(), 0);
    writer->visitBrush(pattern);
    EXPECT_EQ(written(), hexBytes("C0 00 F8 04 63"));
    EXPECT_EQ(writer->brushKind(), 2);
}

TEST_F(XLGraphicsTest, RgbOutputSendsTheColourBytes) {
    startWriter({}, {new GValueAttribute(0, kColorSpaceId)});
    GBrush brush(new GColorPaint(new GRGBColor(10, 20, 30, 0)), 0);
    writer->visitBrush(brush);
    EXPECT_EQ(written(), hexBytes("C0 02 F8 03 6A C8 C1 03 00 0A 14 1E F8 0B 63"));
}

// The writer's codes are not the printer's: caps 0, 1, 2 become 1, 2, 0, and fill modes 0, 1
// become 1, 0. The unknown codes tried here write nothing. Miter limits are rounded and held to 16
// unsigned bits: 9.6 gives 10, -5 gives 0 and 1e9 gives FF FF.
TEST_F(XLGraphicsTest, LineAttributesMapTheirCodes) {
    struct Case {
        const char* name;
        std::function<void()> visit;
        const char* hex;
    };
    const Case cases[] = {
        {"round cap",
         [&] {
             GCap cap(0);
             writer->visitCap(cap);
         },
         "C0 01 F8 47 71"},
        {"square cap",
         [&] {
             GCap cap(1);
             writer->visitCap(cap);
         },
         "C0 02 F8 47 71"},
        {"flat cap",
         [&] {
             GCap cap(2);
             writer->visitCap(cap);
         },
         "C0 00 F8 47 71"},
        {"unknown cap",
         [&] {
             GCap cap(7);
             writer->visitCap(cap);
         },
         ""},
        {"bevel join",
         [&] {
             GJoint joint(2);
             writer->visitJoint(joint);
         },
         "C0 02 F8 48 72"},
        {"unknown join",
         [&] {
             GJoint joint(9);
             writer->visitJoint(joint);
         },
         ""},
        {"miter limit rounded",
         [&] {
             // A miter joint writes two settings, the limit and then join style 0; the style is
             // repeated even directly after another miter joint.
             GMiterJoint joint(9.6f);
             writer->visitMiterJoint(joint);
         },
         "C1 0A 00 F8 49 73 C0 00 F8 48 72"},
        {"negative miter limit",
         [&] {
             GMiterJoint joint(-5.0f);
             writer->visitMiterJoint(joint);
         },
         "C1 00 00 F8 49 73 C0 00 F8 48 72"},
        {"huge miter limit",
         [&] {
             GMiterJoint joint(1e9f);
             writer->visitMiterJoint(joint);
         },
         "C1 FF FF F8 49 73 C0 00 F8 48 72"},
        {"even-odd fill",
         [&] {
             GFillMode mode(0);
             writer->visitFillMode(mode);
         },
         "C0 01 F8 46 6E"},
        {"winding fill",
         [&] {
             GFillMode mode(1);
             writer->visitFillMode(mode);
         },
         "C0 00 F8 46 6E"},
        {"unset fill",
         [&] {
             GFillMode mode(2);
             writer->visitFillMode(mode);
         },
         ""},
        {"rop3",
         [&] {
             // A second argument of 0 sends just the ROP byte, 34 of 0x1234, without the
             // transparency switches; 2 sends nothing.
             GRasterOperation rop(0x1234, 0, 0);
             writer->visitRasterOperation(rop);
         },
         "C0 34 F8 2C 7B"},
        {"unset rop",
         [&] {
             GRasterOperation rop(0x1234, 2, 0);
             writer->visitRasterOperation(rop);
         },
         ""},
        {"dashed pen",
         [&] {
             // The two dash lengths leave as one array with the offset 3, then the width 5. The
             // paint is null, so no colour follows.
             const std::int16_t dashes[] = {4, 2};
             GDashedPen pen(dashes, 2, 5, nullptr, 3, 0);
             writer->visitDashedPen(pen);
         },
         "C9 C1 02 00 04 00 02 00 F8 4A C1 03 00 F8 43 70 C1 05 00 F8 4B 7A"},
    };
    for (const Case& c : cases) {
        c.visit();
        EXPECT_EQ(written(), hexBytes(c.hex)) << c.name;
    }
    // Binary operations count from 1, hence the index r - 1. Code 17, just past the table, gets
    // 204, the same answer as code 1.
    static const std::int16_t kExpected[16] = {204, 1,   2,   3,   84,  221, 86,  87,
                                               168, 169, 170, 171, 252, 253, 252, 51};
    for (std::int16_t r = 1; r <= 16; ++r) {
        EXPECT_EQ(writer->rop3ForRop2(r), kExpected[r - 1]) << r;
    }
    EXPECT_EQ(writer->rop3ForRop2(17), 204);
}

// The number of boxes picks the form: one goes out directly as a clip rectangle, two are collected
// in a path that then becomes the clip, and an empty list writes no region. The third argument is
// translated like a fill mode: 1 gives clip mode 0, 0 gives 1, and 2 sends none.
TEST_F(XLGraphicsTest, ClippingToRectangles) {
    GClipToRectangle one({0, 0, 100, 100}, 0, 1, 0);
    writer->visitClipToRectangle(one);
    EXPECT_EQ(written(),
              hexBytes("C0 00 F8 54 7F E3 00 00 00 00 64 00 64 00 F8 42 C0 00 F8 53 68"));

    GClipToRectangle two(std::vector<GBox>{{0, 0, 10, 10}, {20, 20, 30, 30}}, 1, 2, 0);
    writer->visitClipToRectangle(two);
    EXPECT_EQ(written(), hexBytes("85 E3 00 00 00 00 0A 00 0A 00 F8 42 A1 "
                                  "E3 14 00 14 00 1E 00 1E 00 F8 42 A1 C0 01 F8 53 62"));

    GClipToRectangle none(std::vector<GBox>{}, 5, 0, 0);
    writer->visitClipToRectangle(none);
    EXPECT_EQ(written(), hexBytes("C0 01 F8 54 7F"));
}

// The path is built as for painting, but the clip operator takes the place of the final 86. The
// nested rectangle must not paint itself either.
TEST_F(XLGraphicsTest, ClipPathsAreBuiltButNotPainted) {
    auto* path = new GPathGraphic();
    path->insert(new GRectangleGraphic({0, 0, 100, 100}, nullptr, 0));
    GClipToPath clip(path, 1, 0, 0);
    writer->visitClipToPath(clip);
    EXPECT_EQ(written(), hexBytes("C0 01 F8 54 7F 85 E3 00 00 00 00 64 00 64 00 F8 42 A1 "
                                  "C0 01 F8 53 62"));
    EXPECT_EQ(writer->pathClipMode(), 0);
}

// One 85 and one 86 enclose the whole tree: children only add figures, and the outermost path
// paints. The box from 5 to 5 has no width and adds nothing; 84 comes from setClosed().
TEST_F(XLGraphicsTest, PathsCloseTheirFiguresAndPaintAtTheTop) {
    auto* inner = new GPathGraphic();
    inner->insert(new GRectangleGraphic({0, 0, 100, 100}, nullptr, 0));
    inner->insert(new GRectangleGraphic({5, 5, 5, 9}, nullptr, 0));
    inner->setClosed();
    GPathGraphic outer;
    outer.insert(inner);
    writer->visitPathGraphic(outer);
    EXPECT_EQ(written(), hexBytes("85 E3 00 00 00 00 64 00 64 00 F8 42 A1 84 86"));

    GPathGraphic closed;
    closed.insert(new GEllipseGraphic({0, 0, 10, 20}, 0, nullptr, 0));
    closed.setClosed();
    writer->visitPathGraphic(closed);
    EXPECT_EQ(written(), hexBytes("85 E3 00 00 00 00 0A 00 14 00 F8 42 99 84 86"));
}

// The radial points only give directions from the centre and go out unchanged, while the writer
// works out where the arc ends to keep its current point: 50 - 35.36 = 14.64 on both axes, cut to
// 14.
TEST_F(XLGraphicsTest, ArcsChordsAndTheirCurrentPoints) {
    // A circle: the arc ends on the circle in the end point's direction.
    std::vector<GPoint> radials = {{100, 50}, {0, 0}};
    GArcGraphic arc({0, 0, 100, 100}, pointsOf(radials), 1, nullptr, 0);
    writer->visitArcGraphic(arc);
    EXPECT_EQ(written(), hexBytes("85 E3 00 00 00 00 64 00 64 00 F8 42 D3 64 00 32 00 F8 4F "
                                  "D3 00 00 00 00 F8 45 C0 01 F8 41 91 86"));
    // (50 - 50 cos 45 degrees, 50 - 50 sin 45 degrees), truncated.
    EXPECT_EQ(writer->currentPoint(), (GPoint{14, 14}));

    // An ellipse twice as wide as high: the ray at 45 degrees meets it at (144.7, 94.7), not
    // at the point of the parametric angle of 45 degrees (170.7, 85.4).
    std::vector<GPoint> wide = {{200, 50}, {150, 100}};
    // The centre is (100, 50) and the half axes are 100 and 50. A ray (t, t) meets the ellipse
    // where t*t/10000 + t*t/2500 = 1, so t is 44.7.
    GArcGraphic ellipseArc({0, 0, 200, 100}, pointsOf(wide), 0, nullptr, 0);
    writer->visitArcGraphic(ellipseArc);
    written();
    EXPECT_EQ(writer->currentPoint(), (GPoint{144, 94}));

    // A box without width: the end point itself.
    std::vector<GPoint> thin = {{5, 0}, {5, 10}};
    GArcGraphic flat({5, 0, 5, 20}, pointsOf(thin), 0, nullptr, 0);
    writer->visitArcGraphic(flat);
    written();
    EXPECT_EQ(writer->currentPoint(), (GPoint{5, 10}));

    // Direction 0: the chord's end point goes out as its start point.
    std::vector<GPoint> chordPoints = {{1, 2}, {3, 4}};
    // A chord's bytes carry no direction value, unlike an arc's, so the order of the two points
    // has to express it.
    GChordGraphic chord({0, 0, 10, 10}, pointsOf(chordPoints), 0, nullptr, 0);
    writer->visitChordGraphic(chord);
    EXPECT_EQ(written(), hexBytes("85 E3 00 00 00 00 0A 00 0A 00 F8 42 D3 03 00 04 00 F8 4F "
                                  "D3 01 00 02 00 F8 45 97 86"));
}

// The first point becomes the cursor and the others follow as differences, here (1, 1) and (1, 2).
// Differences that fit a signed byte take point type 1, larger ones type 3 with 16-bit values.
TEST_F(XLGraphicsTest, PolyLinesPolygonsAndTheirFailures) {
    std::vector<GPoint> points = {{10, 10}, {11, 11}, {12, 13}};
    GPolyLineGraphic line(pointsOf(points), nullptr, 0);
    writer->visitPolyLineGraphic(line);
    EXPECT_EQ(written(), hexBytes("85 D3 0A 00 0A 00 F8 4C 6B C1 02 00 F8 4D C0 01 F8 50 9D "
                                  "FB 04 01 01 01 02 86"));
    EXPECT_EQ(writer->currentPoint(), (GPoint{12, 13}));

    std::vector<GPoint> more = {{300, 13}};
    // Continues from the current point (12, 13) of the line above, so no path is opened and no
    // cursor sent. The difference 300 - 12 = 288 needs 16 bits: 20 01.
    GPolyLineToGraphic lineTo(pointsOf(more), nullptr, 0);
    writer->visitPolyLineToGraphic(lineTo);
    EXPECT_EQ(written(), hexBytes("C1 01 00 F8 4D C0 03 F8 50 9D FB 04 20 01 00 00 86"));

    std::vector<GPoint> corners = {{0, 0}, {10, 0}, {10, 10}};
    GPolygonGraphic polygon(pointsOf(corners), nullptr, 0);
    // Three corners make four stored points. From the cursor (10, 10) the differences (0, 0),
    // (-10, -10), (10, 0), (0, 10) run once round; F6 is -10.
    ASSERT_EQ(polygon.pointCount(), 4);
    writer->visitPolygonGraphic(polygon);
    // The closed polygon starts at its last vertex.
    EXPECT_EQ(written(), hexBytes("85 D3 0A 00 0A 00 F8 4C 6B C1 04 00 F8 4D C0 01 F8 50 9D "
                                  "FB 08 00 00 F6 F6 0A 00 00 0A 84 86"));

    // Without points the two visits differ: the polygon opens its path and does not paint, while
    // the line-to opens none and still paints.
    std::vector<GPoint> nothing;
    GPolygonGraphic emptyPolygon(pointsOf(nothing), nullptr, 0);
    writer->visitPolygonGraphic(emptyPolygon);
    EXPECT_EQ(written(), hexBytes("85"));
    GPolyLineToGraphic emptyLineTo(pointsOf(nothing), nullptr, 0);
    writer->visitPolyLineToGraphic(emptyLineTo);
    EXPECT_EQ(written(), hexBytes("86"));
}

// Differences are taken from the start of each segment, not from the point before: (4, 4), (5, 5),
// (6, 6) less (3, 3) give 1, 2, 3 again. The left-over (7, 7) is dropped, so the current point
// ends at (6, 6).
TEST_F(XLGraphicsTest, BezierShapesDrawWholeSegmentsOnly) {
    // Start (0, 0), then 7 points: two segments and one point left over.
    std::vector<GPoint> points = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}};
    GPolyBezierGraphic curve(pointsOf(points), nullptr, 0);
    writer->visitPolyBezierGraphic(curve);
    EXPECT_EQ(written(), hexBytes("85 D3 00 00 00 00 F8 4C 6B C1 06 00 F8 4D C0 01 F8 50 95 "
                                  "FB 0C 01 01 02 02 03 03 01 01 02 02 03 03 86"));
    EXPECT_EQ(writer->currentPoint(), (GPoint{6, 6}));

    std::vector<GPoint> two = {{0, 0}, {1, 1}, {2, 2}};
    GPolyBezierGraphic tooShort(pointsOf(two), nullptr, 0);
    writer->visitPolyBezierGraphic(tooShort);
    EXPECT_EQ(written(), hexBytes("85 86"));
}

// Four points make one whole segment, so only the failed allocation keeps the curve away. The
// cursor is out before the failure shows, and the path still gets its 86.
TEST_F(XLGraphicsTest, FailingBezierScratchDrawsNoCurve) {
    TestServicesFactory factory;
    factory.setHugeAllocationFails(true);
    std::vector<GPoint> points = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    GPolyBezierGraphic curve(pointsOf(points), nullptr, 0);
    writer->visitPolyBezierGraphic(curve);
    EXPECT_EQ(written(), hexBytes("85 D3 00 00 00 00 F8 4C 6B 86"));
}

// The first point supplies y; each later one is a span from its x to its y. The header counts the
// usable spans, 2 of 4, so they must be sorted out before it is written. Then come gap and length:
// 0 and 10 for 10-20, then 30 - 20 = 10 and 5 for 30-35.
TEST_F(XLGraphicsTest, ScanLinesWriteGapsAndLengthsAndSkipBadSpans) {
    // y 40; spans (10, 20), (15, 18) overlapping the first, (30, 25) reversed, (30, 35).
    std::vector<GPoint> runs = {{0, 40}, {10, 20}, {15, 18}, {30, 25}, {30, 35}};
    GScanLineGraphic line(pointsOf(runs), nullptr, 0);
    writer->visitScanLineGraphic(line);
    TestOutputStream expected;
    xlScanLineRelHeader(expected.context, 40, 10, 2);
    for (std::uint16_t value : {0, 10, 10, 5}) {
        xlRawUInt16(expected.context, value);
    }
    EXPECT_EQ(written(), expected.bytes());

    std::vector<GPoint> yOnly = {{0, 40}};
    GScanLineGraphic empty(pointsOf(yOnly), nullptr, 0);
    writer->visitScanLineGraphic(empty);
    EXPECT_TRUE(written().empty());

    GRasterOperation transparent(0xA0CC, 1, 0);
    writer->visitRasterOperation(transparent);
    written();
    GStartScanLine start;
    GEndScanLine end;
    writer->visitStartScanLine(start);
    EXPECT_EQ(writer->inScanLineBlock(), 1);
    writer->visitEndScanLine(end);
    EXPECT_EQ(written(), hexBytes(kOpaque + " B6 B8 " + kTransparent));
    EXPECT_EQ(writer->inScanLineBlock(), 0);
}

// Only writing the transform clears its changed flag. Outside a page the flag stays set, which
// lets the same object go out once the page is open.
TEST_F(XLGraphicsTest, PageTransformOnlyInsideAPage) {
    GTransformAttribute transform(90, {10, -20}, {2.0f, 0.5f});
    transform.setChangedFlag(1);
    writer->visitTransformAttribute(transform);
    EXPECT_TRUE(written().empty());
    EXPECT_EQ(transform.changedFlag(), 1);

    ASSERT_EQ(send(*writer, GCommandPtr(new GPageStart())), 0);
    written();
    writer->visitTransformAttribute(transform);
    EXPECT_EQ(written(), hexBytes("74 D3 0A 00 EC FF F8 2A 75 C3 5A 00 F8 29 76 "
                                  "D5 00 00 00 40 00 00 00 3F F8 2B 77"));
    EXPECT_EQ(transform.changedFlag(), 0);
}

// The only figure sits at the end of 1000 nested paths. The writer gives up the descent before it
// gets there, yet must still unwind: the outermost path is painted and no path is left open.
TEST_F(XLGraphicsTest, DeeplyNestedPathsAreNotFollowedForever) {
    auto* outer = new GPathGraphic();
    GPathGraphic* inner = outer;
    for (int depth = 0; depth < 1000; ++depth) {
        auto* next = new GPathGraphic();
        inner->insert(next);
        inner = next;
    }
    inner->insert(new GRectangleGraphic({0, 0, 100, 100}, nullptr, 0));
    // Owns the root, so the tree is released also when an expectation fails.
    GCommandPtr held(outer);
    writer->visitPathGraphic(*outer);
    EXPECT_EQ(written(), hexBytes("85 86"));
    EXPECT_FALSE(writer->isBuildingPath());
}
