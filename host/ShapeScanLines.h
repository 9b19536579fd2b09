// The scan lines that the graphics interface breaks a figure into when the driver leaves the
// figure to it (OUTPUT answered -1): for each row, the runs of pixels from a left end
// (inclusive) to a right end (exclusive), sorted and joined. A pixel belongs to a figure when
// its centre lies inside; outlines follow the figure's path through the centres of its edge
// pixels, the pen's width across it.
#pragma once

#include "foundation/GPoint.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class ShapeScanLines {
public:
    using Runs = std::vector<std::pair<std::int32_t, std::int32_t>>;

    // The inside of a rectangle or an ellipse (two corners of its box) or a polygon (alternate
    // or winding fill); nothing for a polyline or any other style.
    static ShapeScanLines interior(std::int16_t style, const GPoint* points, std::size_t count);
    // The outline in a pen `width` pixels wide: polylines open, polygons and rectangles closed,
    // ellipses as a ring; nothing for any other style.
    static ShapeScanLines outline(std::int16_t style, const GPoint* points, std::size_t count,
                                  int width);

    // Row -> runs, rows top to bottom.
    const std::map<std::int32_t, Runs>& rows() const { return rows_; }

private:
    struct Point {
        double x;
        double y;
    };
    void add(std::int32_t y, double left, double right);
    void fillPolygon(const std::vector<Point>& vertices, bool winding);
    void strokeSegment(Point from, Point to, double width);
    void strokePath(const std::vector<Point>& path, bool closed, double width);
    // Rows of the ellipse of that centre and radii, less the inside of the inner radii when
    // those are positive.
    void fillEllipse(Point centre, double a, double b, double innerA, double innerB);
    // Sorts and joins each row's runs.
    void join();

    std::map<std::int32_t, Runs> rows_;
};
