/*
 * Turns shapes into runs of pixels kept per row in rows_, a pixel belonging to a shape when its
 * centre does. Filled shapes are cut row by row at y + 0.5, and strokes become small rectangles
 * that take the same polygon path, so every run enters through add. The two builders, interior and
 * outline, end with join, because the runs gathered until then can overlap and lie in no useful
 * order.
 */
#include "host/ShapeScanLines.h"

#include "platform/win16/gdi/DrawingStyles.h"

#include <algorithm>
#include <cmath>

namespace {

namespace output = gdi::output;

// Rows and columns stay within what 16-bit scan lines can carry.
constexpr double kLowest = -32768.0;
constexpr double kHighest = 32767.0;

// Clamping comes before the cast because converting a double outside the integer's range is
// undefined. The cast drops fractions toward zero, so callers pass values already rounded by floor
// or ceil.
std::int32_t clampedRow(double y) {
    return static_cast<std::int32_t>(std::clamp(y, kLowest, kHighest));
}

// The first pixel whose centre lies at or right of x.
std::int32_t pixelFrom(double x) {
    // Pixel 2 has its centre at 2.5, so an edge at 2.5 gives 2 and an edge at 2.6 gives 3.
    return static_cast<std::int32_t>(std::ceil(std::clamp(x, kLowest, kHighest) - 0.5));
}

} // namespace

// Stores a half-open run: edges 0 and 10 give pixels 0 to 9, so two shapes that share an edge
// share no pixel. A span that holds no pixel centre, such as 2.6 to 3.4, gives equal ends and is
// dropped.
void ShapeScanLines::add(std::int32_t y, double left, double right) {
    const std::int32_t from = pixelFrom(left);
    const std::int32_t to = pixelFrom(right);
    if (from < to) {
        rows_[y].emplace_back(from, to);
    }
}

void ShapeScanLines::join() {
    for (auto& [y, runs] : rows_) {
        // With the runs sorted by start, each needs comparing only with the last joined one.
        std::sort(runs.begin(), runs.end());
        Runs joined;
        for (const auto& run : runs) {
            // Touching runs merge too: {0,5} and {5,8} become {0,8}. The maximum keeps a run that
            // encloses the next, as {0,10} does {2,4}.
            if (!joined.empty() && run.first <= joined.back().second) {
                joined.back().second = std::max(joined.back().second, run.second);
            } else {
                joined.push_back(run);
            }
        }
        runs = std::move(joined);
    }
}

void ShapeScanLines::fillPolygon(const std::vector<Point>& vertices, bool winding) {
    if (vertices.size() < 3) {
        return;
    }
    double top = vertices.front().y;
    double bottom = top;
    for (const Point& p : vertices) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    std::vector<std::pair<double, int>> crossings;
    for (std::int32_t y = clampedRow(std::floor(top)); y < clampedRow(std::ceil(bottom)); ++y) {
        const double centre = y + 0.5;
        crossings.clear();
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const Point& p = vertices[i];
            const Point& q = vertices[(i + 1) % vertices.size()];
            // An edge holds its upper end but not its lower one, so a vertex exactly on the row's
            // centre is not counted twice where one edge goes on from another, and the crossings
            // of the closed outline stay even in number.
            if (p.y == q.y || centre < std::min(p.y, q.y) || centre >= std::max(p.y, q.y)) {
                continue;
            }
            const double x = p.x + (centre - p.y) * (q.x - p.x) / (q.y - p.y);
            crossings.emplace_back(x, q.y > p.y ? 1 : -1);
        }
        std::sort(crossings.begin(), crossings.end());
        int inside = 0;
        double start = 0.0;
        for (const auto& [x, direction] : crossings) {
            const int before = inside;
            // Winding adds the edge directions, while the alternate rule flips between 0 and 1.
            // For two nested squares drawn the same way round, winding counts 1, 2, 1, 0 and gives
            // one run; alternate counts 1, 0, 1, 0 and leaves a hole.
            inside = winding ? inside + direction : inside ^ 1;
            if (before == 0 && inside != 0) {
                start = x;
            } else if (before != 0 && inside == 0) {
                add(y, start, x);
            }
        }
    }
}

// Fills the rectangle around the segment. From (0.5, 0.5) to (4.5, 0.5) at width 1 it spans x 0 to
// 5 and y 0 to 1, which is pixels 0 to 4 of row 0.
void ShapeScanLines::strokeSegment(Point from, Point to, double width) {
    const double half = width / 2.0;
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double length = std::hypot(dx, dy);
    // Along the segment, and across it; a point is a square of the pen's width.
    const Point along =
        length > 0.0 ? Point{dx / length * half, dy / length * half} : Point{half, 0};
    const Point across = {-along.y, along.x};
    // The ends reach half the width beyond the points, so that corners close.
    const Point start = {from.x - along.x, from.y - along.y};
    const Point end = {to.x + along.x, to.y + along.y};
    fillPolygon({{start.x + across.x, start.y + across.y},
                 {end.x + across.x, end.y + across.y},
                 {end.x - across.x, end.y - across.y},
                 {start.x - across.x, start.y - across.y}},
                true);
}

void ShapeScanLines::strokePath(const std::vector<Point>& path, bool closed, double width) {
    // A lone point has no segment for the loop below, so it is drawn as a dot.
    if (path.size() == 1) {
        strokeSegment(path[0], path[0], width);
    }
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        strokeSegment(path[i], path[i + 1], width);
    }
    // With two points the closing segment would only retrace the first.
    if (closed && path.size() > 2) {
        strokeSegment(path.back(), path.front(), width);
    }
}

// Fills an ellipse, or a ring when both inner radii are positive.
void ShapeScanLines::fillEllipse(Point centre, double a, double b, double innerA, double innerB) {
    if (a <= 0.0 || b <= 0.0) {
        return;
    }
    // Half the ellipse's width at height y, or -1 where the row misses it. With both radii 5 and
    // the centre at 5, row 2 gives t = -0.5 and a half width of about 4.33, hence pixels 1 to 8.
    const auto halfWidth = [&centre](double rx, double ry, double y) {
        const double t = (y - centre.y) / ry;
        return t > -1.0 && t < 1.0 ? rx * std::sqrt(1.0 - t * t) : -1.0;
    };
    for (std::int32_t y = clampedRow(std::floor(centre.y - b));
         y < clampedRow(std::ceil(centre.y + b)); ++y) {
        const double outer = halfWidth(a, b, y + 0.5);
        if (outer < 0.0) {
            continue;
        }
        const double inner =
            innerA > 0.0 && innerB > 0.0 ? halfWidth(innerA, innerB, y + 0.5) : -1.0;
        // Rows above and below the hole, and shapes without one, take a single run.
        if (inner < 0.0) {
            add(y, centre.x - outer, centre.x + outer);
        } else {
            add(y, centre.x - outer, centre.x - inner);
            add(y, centre.x + inner, centre.x + outer);
        }
    }
}

ShapeScanLines ShapeScanLines::interior(std::int16_t style, const GPoint* points,
                                        std::size_t count) {
    ShapeScanLines lines;
    if (points == nullptr) {
        return lines;
    }
    // The two points are opposite corners in either order. Coordinates count as pixel edges here,
    // so (0,0) and (10,5) fill columns 0 to 9 and rows 0 to 4.
    if ((style == output::kRectangle || style == output::kEllipse) && count >= 2) {
        const double left = std::min(points[0].x, points[1].x);
        const double right = std::max(points[0].x, points[1].x);
        const double top = std::min(points[0].y, points[1].y);
        const double bottom = std::max(points[0].y, points[1].y);
        if (style == output::kRectangle) {
            lines.fillPolygon({{left, top}, {right, top}, {right, bottom}, {left, bottom}}, false);
        } else {
            lines.fillEllipse({(left + right) / 2, (top + bottom) / 2}, (right - left) / 2,
                              (bottom - top) / 2, 0.0, 0.0);
        }
    } else if (style == output::kAlternatePolygon || style == output::kWindingPolygon) {
        std::vector<Point> vertices;
        for (std::size_t i = 0; i < count; ++i) {
            vertices.push_back(
                {static_cast<double>(points[i].x), static_cast<double>(points[i].y)});
        }
        lines.fillPolygon(vertices, style == output::kWindingPolygon);
    }
    lines.join();
    return lines;
}

ShapeScanLines ShapeScanLines::outline(std::int16_t style, const GPoint* points, std::size_t count,
                                       int width) {
    ShapeScanLines lines;
    if (points == nullptr || count == 0) {
        return lines;
    }
    // A width of zero or less still draws a line one pixel wide.
    const double pen = std::max(width, 1);
    // The path runs through the centres of the edge pixels.
    const auto centreOf = [](const GPoint& p) { return Point{p.x + 0.5, p.y + 0.5}; };
    if ((style == output::kRectangle || style == output::kEllipse) && count >= 2) {
        // The far sides move inward by half a pixel, so corners 0 and 10 put the path at 0.5 and
        // 9.5 and a thin outline stays on the outermost pixels of the interior.
        const double left = std::min(points[0].x, points[1].x) + 0.5;
        const double right = std::max(points[0].x, points[1].x) - 0.5;
        const double top = std::min(points[0].y, points[1].y) + 0.5;
        const double bottom = std::max(points[0].y, points[1].y) - 0.5;
        if (style == output::kRectangle) {
            lines.strokePath({{left, top}, {right, top}, {right, bottom}, {left, bottom}}, true,
                             pen);
        } else {
            const double a = (right - left) / 2;
            const double b = (bottom - top) / 2;
            // The pen lies half on each side of the path. A box 10 wide has a = 4.5, so pen 1
            // gives radii 5 and 4; a pen too wide for a hole makes the inner radius zero or
            // negative and the ellipse solid.
            lines.fillEllipse({(left + right) / 2, (top + bottom) / 2}, a + pen / 2, b + pen / 2,
                              a - pen / 2, b - pen / 2);
        }
    } else if (style == output::kPolyline || style == output::kAlternatePolygon ||
               style == output::kWindingPolygon) {
        std::vector<Point> path;
        for (std::size_t i = 0; i < count; ++i) {
            path.push_back(centreOf(points[i]));
        }
        lines.strokePath(path, style != output::kPolyline, pen);
    }
    // Neighbouring segments overlap at their corners, and joining makes each pixel appear once.
    lines.join();
    return lines;
}
