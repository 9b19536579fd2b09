// Integer trigonometry for GL/2 curves: sine and cosine in tenths of a degree, the direction of
// a vector, and arcs of the ellipse inscribed in a box as cubic Bezier points. Every value goes
// into the output as a coordinate, so the arithmetic is integer and exact.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/GBox.h"
#include "foundation/GPoint.h"

// Sine x 32768 of an angle in tenths of a degree.
std::int32_t pclSine(std::int32_t angle);
std::int32_t pclCosine(std::int32_t angle);
// Direction 0 to 3599 of (dx, dy) in device coordinates (y down), counter-clockwise on the page.
std::int16_t pclAngleOf(std::int32_t dx, std::int32_t dy);

struct PclArcSegments {
    std::int16_t sweep = 0;
    std::int16_t count = 0;
    std::int16_t factor = 0;
};
PclArcSegments pclArcSegments(std::int32_t startAngle, std::int32_t endAngle);

// At most four segments: 13 points.
struct PclBezierPoints {
    std::array<GPoint, 13> points{};
    std::uint16_t count = 0;
};
// The curve from angle 1 down to angle 0 around (cx, cy).
PclBezierPoints pclArcBezier(std::int32_t cx, std::int32_t cy, std::int32_t rx, std::int32_t ry,
                             std::int32_t angle0, std::int32_t angle1);
// The arc of the ellipse in the box between the angles of the start and end points; direction 0
// runs clockwise on the page from start to end. Equal points give the whole ellipse. Two points
// at the same angle give the single point on the ellipse there.
PclBezierPoints pclEllipseArc(const GBox& box, GPoint end, GPoint start, std::int16_t direction);
