/*
 * Checks the integer geometry of PCL arcs from the bottom up: sine and cosine, the angle of a
 * vector, the split of a sweep into segments, and the Bezier points of an arc within a box. Angles
 * are in tenths of a degree and sines are scaled by 32768. Results are compared exactly, so a
 * change in rounding fails here even where the drawn curve would look the same.
 */
#include "pcl5/PclGeometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Only the first count entries belong to the arc, so the rest of the fixed array is left out of
// the comparison.
std::vector<GPoint> pointsOf(const PclBezierPoints& arc) {
    return {arc.points.begin(), arc.points.begin() + arc.count};
}
} // namespace

// 895 expects 32765 although the exact sine is about 32766.75: the value lies on the straight line
// between 32763 at 890 and 32768 at 900, cut to an integer.
TEST(PclGeometryTest, SineFollowsTheTableAndItsFolds) {
    const struct {
        std::int32_t angle;
        std::int32_t sine;
    } cases[] = {{0, 0},       {300, 16384},   {450, 23170},   {150, 8480},    {900, 32768},
                 {895, 32765}, {899, 32767},   {2700, -32768}, {-900, -32768}, {3600, 0},
                 {1800, 0},    {-3600 * 9, 0}, {1350, 23170}};
    for (const auto& c : cases) {
        EXPECT_EQ(pclSine(c.angle), c.sine) << c.angle;
    }
    EXPECT_EQ(pclCosine(0), 32768);
    EXPECT_EQ(pclCosine(900), 0);
}

TEST(PclGeometryTest, AngleOfVectorsWithYDown) {
    // {3, -4} expects 532 where the exact angle is about 531.3. With the parts of 2000000000, a
    // plain 32-bit difference of dx and dy would overflow.
    const struct {
        std::int32_t dx;
        std::int32_t dy;
        std::int16_t angle;
    } cases[] = {{1, 0, 0},     {0, -1, 900},   {-1, 0, 1800},   {0, 1, 2700},
                 {1, -1, 450},  {0, 0, 0},      {3, -4, 532},    {-1, -1, 1350},
                 {-1, 1, 2250}, {1, 1, 3150},   {100, -50, 265}, {2000000000, -2000000000, 450},
                 {100, -1, 5},  {100, -99, 447}};
    for (const auto& c : cases) {
        EXPECT_EQ(pclAngleOf(c.dx, c.dy), c.angle) << c.dx << "," << c.dy;
    }
}

TEST(PclGeometryTest, ArcSegmentsCoverAtMostAQuarterEach) {
    // {900, 0} wraps past 3600: 2700 in three segments of 900. The factor is the length of a
    // Bezier handle in 1/5000 of the radius, 2761 for a quarter.
    const struct {
        std::int32_t start;
        std::int32_t end;
        std::int16_t sweep;
        std::int16_t count;
        std::int16_t factor;
    } cases[] = {{0, 1800, 900, 2, 2761}, {0, 450, 450, 1, 1319}, {0, 3600, 900, 4, 2761},
                 {0, 100, 100, 1, 291},   {500, 500, 1, 0, 0},    {900, 0, 900, 3, 2761}};
    for (const auto& c : cases) {
        const PclArcSegments s = pclArcSegments(c.start, c.end);
        EXPECT_EQ(s.sweep, c.sweep) << c.start << "-" << c.end;
        EXPECT_EQ(s.count, c.count) << c.start << "-" << c.end;
        EXPECT_EQ(s.factor, c.factor) << c.start << "-" << c.end;
    }
}

TEST(PclGeometryTest, WholeEllipseRunsOnceAroundFromTheTop) {
    const GBox box{0, 0, 200, 100};
    // Four segments share their end points, so 4 * 3 + 1 = 13 points. For the radius 50 a handle
    // is 50 * 2761 / 5000 = 27.6, cut to 27, which gives 23 and 77.
    const std::vector<GPoint> expected = {{100, 0},   {155, 0},   {200, 23}, {200, 50}, {200, 77},
                                          {155, 100}, {100, 100}, {45, 100}, {0, 77},   {0, 50},
                                          {0, 23},    {45, 0},    {100, 0}};
    EXPECT_EQ(pointsOf(pclEllipseArc(box, {100, 0}, {100, 0}, 0)), expected);
}

TEST(PclGeometryTest, ArcDirectionsAndDegenerateArcs) {
    const GBox box{0, 0, 200, 200};
    const std::vector<GPoint> clockwise = {{100, 0}, {155, 0}, {200, 45}, {200, 100}};
    // The curve begins at the angle of the second point passed and ends at that of the first.
    EXPECT_EQ(pointsOf(pclEllipseArc(box, {200, 100}, {100, 0}, 0)), clockwise);
    // Direction 1 runs counter-clockwise from the start: the same curve taken backwards.
    const std::vector<GPoint> back = {{200, 100}, {200, 45}, {155, 0}, {100, 0}};
    EXPECT_EQ(pointsOf(pclEllipseArc(box, {100, 0}, {200, 100}, 1)), back);
    // Two points at the same angle: only the point on the ellipse there.
    const std::vector<GPoint> single = {{200, 100}};
    EXPECT_EQ(pointsOf(pclEllipseArc(box, {150, 100}, {300, 100}, 0)), single);
    // Radii 0 and boxes at the ends of the coordinate range stay within 13 points.
    EXPECT_EQ(pclEllipseArc({50, 50, 50, 50}, {0, 0}, {0, 0}, 0).count, 13);
    // The box is 65535 wide, more than a signed 16-bit number holds; the next case also swaps its
    // corners.
    EXPECT_LE(pclEllipseArc({-32768, -32768, 32767, 32767}, {1, 2}, {-5, 7}, 2).count, 13);
    EXPECT_LE(pclEllipseArc({32767, 32767, -32768, -32768}, {1, 2}, {-5, 7}, 0).count, 13);
}
