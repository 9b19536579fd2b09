// Relative path parts from 16-bit device points: LineRelPath and BezierRelPath runs whose deltas
// go out as signed bytes (PointType 1) where a stretch of small steps makes it worth it, else as
// sint16 (PointType 3), followed by their embedded data. A step is small when both components
// (for a curve segment: all six) lie in -127..127.
//
// Deltas are taken in 32 bits. A step that sint16 cannot carry ends the run, and its point goes
// out absolute (LinePath EndPoint, or BezierPath for a curve segment), so that the figure always
// reaches its true points; the stretch after it is encoded as a figure of its own.
#pragma once

#include <cstdint>

#include "foundation/GPoint.h"
#include "language/OutputBuffer.h"

// Six or more consecutive small steps go out in bytes; shorter groups stay inside the
// surrounding 16-bit run, except a figure whose 2 to 5 steps are all small, which goes out in
// bytes (a single small step alone stays in 16 bits).
void xlLineRelPoints(OutputStreamContext* c, GPoint from, const GPoint* points,
                     std::uint32_t count);

// The scratch values that xlBezierRelSegments needs per segment.
inline constexpr std::uint32_t kXLBezierScratchPerSegment = 6;

// Segments of (control point 1, control point 2, end point), the three deltas of each taken
// from the segment's start point. Two or more consecutive small segments go out in bytes; a lone
// small segment stays in 16 bits. `scratch` holds kXLBezierScratchPerSegment values per segment.
void xlBezierRelSegments(OutputStreamContext* c, GPoint from, const GPoint* points,
                         std::uint32_t segments, std::int32_t* scratch);
