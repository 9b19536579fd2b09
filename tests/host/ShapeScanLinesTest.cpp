// The scan lines the host's graphics interface breaks a figure into: the pixels whose centres
// lie inside, outlines across the path through the edge pixels' centres.
#include "host/ShapeScanLines.h"

#include "platform/win16/gdi/DrawingStyles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace output = gdi::output;

// "y: left-right left-right | ..." top to bottom.
std::string text(const ShapeScanLines& lines) {
    // The right number is exclusive: a rectangle from (2, 1) to (6, 4) reads "2-6" on rows 1 to 3,
    // for pixels 2 to 5. No rows give the empty string, which the cases expect for a figure that
    // draws nothing.
    std::string out;
    for (const auto& [y, runs] : lines.rows()) {
        out += (out.empty() ? "" : " | ") + std::to_string(y) + ":";
        for (const auto& [left, right] : runs) {
            out += " " + std::to_string(left) + "-" + std::to_string(right);
        }
    }
    return out;
}

struct Case {
    const char* what;
    std::int16_t style;
    std::vector<GPoint> points;
    int width; // 0: the inside
    const char* rows;
};

} // namespace

TEST(ShapeScanLinesTest, FiguresCoverThePixelsGraphicsInterfacesDraw) {
    // Outlines follow the centres of the path's pixels. In the wide line, width 4 about the centre
    // 0.5 spans -1.5 to 2.5, which takes the centres of rows -2 to 1. Its ends reach from -1.5 to
    // 12.5, hence columns -2 up to but not including 12. The first rectangle names its lower right
    // corner first, so the order of the corners must not matter.
    const std::vector<Case> cases = {
        {"a rectangle's inside leaves its right and bottom edges out",
         output::kRectangle,
         {{6, 4}, {2, 1}},
         0,
         "1: 2-6 | 2: 2-6 | 3: 2-6"},
        {"a one-pixel frame lies on the rectangle's outermost pixels",
         output::kRectangle,
         {{0, 0}, {4, 3}},
         1,
         "0: 0-4 | 1: 0-1 3-4 | 2: 0-4"},
        {"an ellipse's inside",
         output::kEllipse,
         {{0, 0}, {8, 4}},
         0,
         "0: 1-7 | 1: 0-8 | 2: 0-8 | 3: 1-7"},
        {"a ring without its middle",
         output::kEllipse,
         {{0, 0}, {8, 4}},
         1,
         "0: 1-7 | 1: 0-1 7-8 | 2: 0-1 7-8 | 3: 1-7"},
        {"a wide line is centred on its path and reaches half its width past the ends",
         output::kPolyline,
         {{0, 0}, {10, 0}},
         4,
         "-2: -2-12 | -1: -2-12 | 0: -2-12 | 1: -2-12"},
        {"a corner of a polyline is closed",
         output::kPolyline,
         {{0, 0}, {4, 0}, {4, 3}},
         1,
         "0: 0-5 | 1: 4-5 | 2: 4-5 | 3: 4-5"},
        {"a polygon's outline closes it",
         output::kAlternatePolygon,
         {{0, 0}, {3, 0}, {3, 2}},
         1,
         "0: 0-4 | 1: 1-4 | 2: 3-4"},
        {"a polyline has no inside", output::kPolyline, {{0, 0}, {4, 4}}, 0, ""},
        {"no other figure is drawn", output::kArc, {{0, 0}, {4, 4}}, 1, ""},
    };
    for (const Case& c : cases) {
        const ShapeScanLines lines =
            c.width == 0
                ? ShapeScanLines::interior(c.style, c.points.data(), c.points.size())
                : ShapeScanLines::outline(c.style, c.points.data(), c.points.size(), c.width);
        EXPECT_EQ(text(lines), c.rows) << c.what;
    }
}

TEST(ShapeScanLinesTest, AlternateFillLeavesAStarsMiddleOutAndWindingFillsIt) {
    // A five-pointed star drawn in one stroke: its middle is crossed twice.
    const std::vector<GPoint> star = {{20, 0}, {32, 36}, {1, 14}, {39, 14}, {8, 36}};
    const auto middle = [&](std::int16_t style) {
        const ShapeScanLines lines = ShapeScanLines::interior(style, star.data(), star.size());
        // Pixel 20 of row 20 has its centre at (20.5, 20.5), inside the star's inner pentagon.
        // Left of it two edges cross the row, near x = 10 and x = 13, both going up. Two crossings
        // are even, so the alternate rule leaves the pixel out; a winding count of two is not
        // zero, so the winding rule fills it.
        for (const auto& [left, right] : lines.rows().at(20)) {
            if (left <= 20 && 20 < right) {
                return true;
            }
        }
        return false;
    };
    EXPECT_FALSE(middle(output::kAlternatePolygon));
    EXPECT_TRUE(middle(output::kWindingPolygon));
}

TEST(ShapeScanLinesTest, FiguresBeyondSixteenBitsAndWithoutPointsStayInRange) {
    EXPECT_EQ(text(ShapeScanLines::interior(output::kRectangle, nullptr, 2)), "");
    EXPECT_EQ(text(ShapeScanLines::outline(output::kPolyline, nullptr, 0, 3)), "");
    // Two equal points make a line without length, but width 8 still reaches four pixels round it,
    // past the largest 16-bit coordinate.
    const std::vector<GPoint> edge = {{32767, 32767}, {32767, 32767}};
    const ShapeScanLines dot = ShapeScanLines::outline(output::kPolyline, edge.data(), 2, 8);
    // Without this stop, rbegin() below would be read on an empty container.
    ASSERT_FALSE(dot.rows().empty());
    EXPECT_LE(dot.rows().rbegin()->first, 32767);
    // This end is exclusive too, so the last run may cover pixels up to 32766 at most.
    EXPECT_LE(dot.rows().rbegin()->second.back().second, 32767);
}
