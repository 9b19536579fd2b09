// Vector output of the Windows print driver: OUTPUT's styles become the shapes of the command
// model, each carrying the graphic attributes that changed since the last command handed on,
// or go into the current path while a path is recorded.
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "win16/GWin16PrintDriver.h"

#include "command/GArcGraphic.h"
#include "command/GBrush.h"
#include "command/GCap.h"
#include "command/GChordGraphic.h"
#include "command/GClipToPage.h"
#include "command/GClipToPath.h"
#include "command/GClipToSingleRectangle.h"
#include "command/GEllipseGraphic.h"
#include "command/GEndScanLine.h"
#include "command/GFillMode.h"
#include "command/GGraphicBundle.h"
#include "command/GPathGraphic.h"
#include "command/GPen.h"
#include "command/GPieGraphic.h"
#include "command/GPolyBezierGraphic.h"
#include "command/GPolyBezierToGraphic.h"
#include "command/GPolyLineGraphic.h"
#include "command/GPolyLineToGraphic.h"
#include "command/GPolygonGraphic.h"
#include "command/GRasterOperation.h"
#include "command/GRasterPaint.h"
#include "command/GRectangleGraphic.h"
#include "command/GRoundedRectangleGraphic.h"
#include "command/GScanLineGraphic.h"
#include "command/GStartScanLine.h"
#include "driver/GScanLineCacheManager.h"
#include "driver/PageFilterSeam.h"
#include "image/GRGBColor.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/gdi/DrawMode.h"
#include "platform/win16/gdi/DrawingStyles.h"
#include "win16/PhysicalObjectBlock.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace {

namespace output = gdi::output;

// Polygon modes.
constexpr std::int16_t kPolylines = 1;
constexpr std::int16_t kBeziers = 2;
constexpr std::int16_t kLineSegments = 3;

// Fill modes: even-odd, winding, none.
constexpr std::int16_t kAlternate = 0;
constexpr std::int16_t kWinding = 1;
// Makes attachGraphicState skip the fill mode, so the one last handed on stays in force.
constexpr std::int16_t kNoFillMode = 2;

// Application flag: rectangles are left to the graphics interface.
constexpr std::uint32_t kAppNoRectangles = 0x1000000;

// Caches of the print driver that hold the attributes made here.
constexpr std::size_t kNoPenCache = 1;
constexpr std::size_t kNoBrushCache = 2;
constexpr std::size_t kPageClipCache = 6;
constexpr std::size_t kRectangleClipCache = 7;
constexpr std::size_t kRasterOperationCache = 8;
constexpr std::size_t kFillModeCache = 9;

// This and the three readers after it decode the packed draw mode at fixed offsets and do not test
// the pointer; selectDrawModeRop and selectBrush rule out null before they call them.
std::uint16_t drawModeRop2(const std::uint8_t* drawMode) {
    return kitDecodeU16(drawMode + platform::kDrawModeRop2);
}
std::uint16_t backgroundMode(const std::uint8_t* drawMode) {
    return kitDecodeU16(drawMode + platform::kDrawModeBkMode);
}
GRGBColor backgroundColour(const std::uint8_t* drawMode) {
    return physical::colour(kitDecodeU32(drawMode + platform::kDrawModeBkColor));
}
GRGBColor textColour(const std::uint8_t* drawMode) {
    return physical::colour(kitDecodeU32(drawMode + platform::kDrawModeTextColor));
}

bool sameColour(const GColor* colour, const GRGBColor& wanted) {
    if (colour == nullptr) {
        return false;
    }
    const GRGBColor rgb = colour->rgb();
    return rgb.red() == wanted.red() && rgb.green() == wanted.green() &&
           rgb.blue() == wanted.blue() && colour->alpha() == wanted.alpha();
}

// A view of the caller's points.
GPointArray viewOf(const GPoint* points, std::uint16_t count) {
    return GPointArray(const_cast<GPoint*>(points), count, false, 0);
}

// Accepts the corners in any order: (30,5) and (10,20) give left 10, top 5, right 30, bottom 20.
GBox boxOf(const GPoint& a, const GPoint& b) {
    return GBox{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool isEmpty(const GBox& box) {
    return box.left >= box.right || box.top >= box.bottom;
}

// The standard codes of the ternary raster operations that use only pattern and destination,
// in the order of their ROP2 codes 1 to 16.
constexpr std::array<std::uint32_t, 16> kPatternOnlyRops = {
    0x00000042, 0x000500A9, 0x000A0329, 0x000F0001, 0x00500325, 0x00550009, 0x005A0049, 0x005F00E9,
    0x00A000C9, 0x00A50065, 0x00AA0029, 0x00AF0229, 0x00F00021, 0x00F50225, 0x00FA0089, 0x00FF0062};

} // namespace

// --- OUTPUT ------------------------------------------------------------------------------

std::int16_t GWin16PrintDriver::output(std::uint8_t*, std::int16_t style, std::int16_t count,
                                       const GPoint* points, std::uint32_t pointsSize,
                                       const std::uint8_t* pen, const std::uint8_t* brush,
                                       const std::uint8_t* drawMode, const GBox* clip) {
    const bool recording = pathDepth() > 0;
    // These calls answer 1, like drawn output, so the caller goes on. An all-zero clip shows
    // nothing on the page, but while a path is recorded the shape must still enter the path, so
    // the clip does not end the call then.
    if (ignoreFlag() != 0 || jobState() == kFailed ||
        (clip != nullptr && clip->left == 0 && clip->top == 0 && clip->right == 0 &&
         clip->bottom == 0 && !recording)) {
        return 1;
    }
    // A call whose count exceeds the points it supplies draws nothing.
    const auto given = [&](std::int16_t needed) {
        return needed >= 0 && points != nullptr &&
               static_cast<std::uint32_t>(needed) <= pointsSize / sizeof(GPoint);
    };
    // A negative count turns into a large number here. The other cases test count itself first;
    // the poly-polygon cases pass n on untested, and polyPolygonBlock compares it with the size of
    // the counts block.
    const auto n = static_cast<std::uint16_t>(count);
    std::int16_t answer = 1;
    switch (style) {
    case output::kOpenBezier:
        if (count >= 4 && given(count)) {
            answer = bezier(n, points, pen, brush, drawMode, clip, 1, 0);
        }
        break;
    case output::kArc:
        // Arc, pie and chord require five points but read four: two corners of the box and the two
        // points that bound the curve.
        if (count == 5 && given(count)) {
            answer = arc(points, pen, drawMode, clip);
        }
        break;
    case output::kScanLines:
        // Spans that arrive without an opening call start a run with the attributes of this call.
        if (scanRun_.open == 0) {
            beginScanLines(pen, brush, drawMode);
        }
        if (count > 0 && given(count)) {
            answer = scanLines(n, points);
        }
        break;
    case output::kRectangle:
        // While a path is recorded the application flag does not apply, since the rectangle has to
        // become part of the path.
        if ((appFlags() & kAppNoRectangles) != 0 && !recording) {
            answer = -1;
        } else if (count == 2 && given(count)) {
            answer = rectangle(points, pen, brush, drawMode, clip);
        }
        break;
    case output::kEllipse:
    case output::kCircle:
        if (count == 2 && given(count)) {
            answer = ellipse(points, pen, brush, drawMode, clip);
        }
        break;
    case output::kPolyline:
        if (count < 2 || !given(count)) {
            break;
        }
        // A cubic curve needs four points, so a shorter polyline falls back to straight lines in
        // curve mode.
        if (polygonMode_ == kPolylines || (polygonMode_ == kBeziers && count < 4)) {
            answer = polyline(n, points, pen, drawMode, clip);
        } else if (polygonMode_ == kBeziers) {
            answer = bezier(n, points, pen, nullptr, drawMode, clip, 1, 0);
        } else if (polygonMode_ == kLineSegments) {
            answer = lineSegments(n, points, pen, drawMode, clip);
        }
        break;
    case output::kWindingPolygon:
    case output::kAlternatePolygon: {
        const bool winding = style == output::kWindingPolygon;
        if (count < 2 || !given(count)) {
            break;
        }
        if (polygonMode_ == kPolylines || polygonMode_ == kLineSegments) {
            answer =
                polygon(winding ? kWinding : kAlternate, n, points, pen, brush, drawMode, clip);
        } else if (polygonMode_ == kBeziers && count >= 4) {
            // The fill rule travels as the last argument instead of a fill mode: bezier sends
            // kNoFillMode and puts 1 for even-odd, or 0 for winding, into the curve itself.
            answer = bezier(n, points, pen, brush, drawMode, clip, 0, winding ? 0 : 1);
        }
        break;
    }
    case output::kPie:
        if (count == 5 && given(count)) {
            answer = pie(points, pen, brush, drawMode, clip);
        }
        break;
    case output::kChord:
        if (count == 5 && given(count)) {
            answer = chord(points, pen, brush, drawMode, clip);
        }
        break;
    case output::kRoundedRectangle:
        if (count == 3 && given(count)) {
            answer = roundedRectangle(points, pen, brush, drawMode, clip);
        }
        break;
    case output::kBeginScanLines:
        answer = beginScanLines(pen, brush, drawMode);
        break;
    case output::kEndScanLines:
        answer = endScanLines();
        break;
    case output::kWindingPolyPolygon:
    case output::kAlternatePolyPolygon:
        // Here count is the number of polygons and points addresses a block of references, not
        // coordinates, so the size is tested against the block instead of through given.
        if (points != nullptr && pointsSize >= kPolyPolygonBlockSize) {
            answer = polyPolygonBlock(style == output::kWindingPolyPolygon ? kWinding : kAlternate,
                                      n, reinterpret_cast<const std::uint8_t*>(points), pen, brush,
                                      drawMode, clip);
        }
        break;
    default:
        answer = -1;
        break;
    }
    return answer;
}

// The block holds two 32-bit far references, first to the counts and then to the points. The table
// turns each into a host pointer and a size, so both can be checked before any count or point is
// read.
std::int16_t GWin16PrintDriver::polyPolygonBlock(std::int16_t fillMode, std::uint16_t polygonCount,
                                                 const std::uint8_t* block, const std::uint8_t* pen,
                                                 const std::uint8_t* brush,
                                                 const std::uint8_t* drawMode, const GBox* clip) {
    const platform::FarReferenceTable& table = platform::FarReferenceTable::global();
    std::size_t countsSize = 0;
    std::size_t pointsSize = 0;
    const std::uint8_t* counts =
        table.resolveBlock(kitDecodeU32(block), kPolyPolygonCountsKind, countsSize);
    const std::uint8_t* points =
        table.resolveBlock(kitDecodeU32(block + 4), kPolyPolygonPointsKind, pointsSize);
    // Each count takes two bytes, so 5 polygons need a counts block of 10 bytes or more. A
    // reference that does not resolve draws nothing and still answers 1.
    if (counts == nullptr || points == nullptr || countsSize / 2 < polygonCount) {
        return 1;
    }
    std::vector<std::uint32_t> pointCounts(polygonCount);
    for (std::uint16_t i = 0; i < polygonCount; ++i) {
        pointCounts[i] = kitDecodeU16(counts + 2 * i);
    }
    return polyPolygon(fillMode, polygonCount, pointCounts.data(),
                       reinterpret_cast<const GPoint*>(points), pointsSize / sizeof(GPoint), pen,
                       brush, drawMode, clip);
}

// The caller gives no size for the points, so the limit is the sum of the counts itself. The
// points array must really hold that many entries, because polyPolygon has nothing else to test
// them against. With no clip box the shape goes out under the page clip, unless a clip path is
// set.
std::int16_t GWin16PrintDriver::outputPolyPolygon(std::uint16_t style, std::uint16_t polygonCount,
                                                  const std::uint32_t* pointCounts,
                                                  const GPoint* points, const std::uint8_t* pen,
                                                  const std::uint8_t* brush,
                                                  const std::uint8_t* drawMode) {
    std::uint32_t total = 0;
    for (std::uint16_t i = 0; i < polygonCount; ++i) {
        total += pointCounts[i];
    }
    return polyPolygon(static_cast<std::int16_t>(style) == output::kWindingPolyPolygon ? kWinding
                                                                                       : kAlternate,
                       polygonCount, pointCounts, points, total, pen, brush, drawMode, nullptr);
}

// --- Primitives --------------------------------------------------------------------------

std::int16_t GWin16PrintDriver::send(GGraphicCommand* command, const std::uint8_t* pen,
                                     const std::uint8_t* brush, const std::uint8_t* drawMode,
                                     const GBox* clip, std::int16_t fillMode) {
    // Null means that the command went into the recorded path, so nothing is left to submit.
    // Callers must not touch the command after send in either case.
    if (GCommand* ready = attachGraphicState(command, pen, brush, drawMode, clip, fillMode)) {
        submitCommand(ready);
    }
    return 1;
}

// A run takes one of three forms, which scanLines and endScanLines must match: while a path is
// recorded just the flag changes, with caching on the spans are gathered by a cache manager, and
// otherwise a start command is made and held back.
std::int16_t GWin16PrintDriver::beginScanLines(const std::uint8_t* pen, const std::uint8_t* brush,
                                               const std::uint8_t* drawMode) {
    if (pathDepth() > 0) {
        scanRun_.open = 1;
        return 1;
    }
    if (scanRun_.open != 0) {
        endScanLines();
    }
    if (scanRun_.cached != 0) {
        GOSICacheController& controller = cacheController();
        // If the kind could be released, a new manager is installed with these attributes.
        // Otherwise the manager still in place is kept and given the new drawing context.
        if (controller.release(GOSICacheManager::kScanLineKind) == GOSICacheController::kReleased) {
            controller.install(new GScanLineCacheManager(pen, brush, drawMode), this);
        } else if (auto* manager = dynamic_cast<GScanLineCacheManager*>(
                       controller.managerFor(GOSICacheManager::kScanLineKind))) {
            manager->setDrawingContext(pen, brush, drawMode);
        }
    } else {
        // The start waits for the first span, so a run without spans sends no bracket. Its
        // attributes are chosen now and already count as handed on, which endScanLines has to undo
        // if the start is dropped. The result cannot be null, as no path is being recorded here.
        scanRun_.pendingStart.reset(
            attachGraphicState(new GStartScanLine(0), pen, brush, drawMode, nullptr, kNoFillMode));
        scanRun_.startPending = 1;
    }
    scanRun_.open = 1;
    return 1;
}

std::int16_t GWin16PrintDriver::scanLines(std::uint16_t count, const GPoint* points) {
    if (pathDepth() > 0) {
        return 1;
    }
    if (scanRun_.cached != 0) {
        if (auto* manager = dynamic_cast<GScanLineCacheManager*>(
                cacheController().managerFor(GOSICacheManager::kScanLineKind))) {
            manager->addScanLines(count, points);
            return 1;
        }
    }
    GPointArray runs = viewOf(points, count);
    // The command must not depend on the caller's points, so the view is turned into an array of
    // its own before the command is built.
    runs.makeUnique();
    auto* line = new GScanLineGraphic(runs, nullptr, 0);
    // The held start goes out ahead of the first span and once per run, because startPending is
    // cleared before it is submitted.
    if (scanRun_.open != 0 && scanRun_.startPending != 0) {
        scanRun_.startPending = 0;
        scanRun_.open = 0;
        submitCommand(releaseHeld(scanRun_.pendingStart));
    }
    // The run is marked closed while its own commands pass through submitCommand and open again
    // afterwards, so nothing reached from there finds a run to end.
    scanRun_.open = 0;
    submitCommand(line);
    scanRun_.open = 1;
    return 1;
}

std::int16_t GWin16PrintDriver::endScanLines() {
    if (pathDepth() > 0) {
        scanRun_.open = 0;
        return 1;
    }
    if (scanRun_.cached != 0) {
        // The gathered spans go out as one poly-polygon; no bracket was opened.
        scanRun_.open = 0;
        cacheController().flush();
        return 1;
    }
    if (scanRun_.startPending != 0) {
        // The attributes the held start took never went out: hand them on again.
        scanRun_.pendingStart.reset();
        scanRun_.startPending = 0;
        scanRun_.open = 0;
        // Without this the next shape with the same pen would be taken as a repeat: selectPen
        // would find it in currentPen_, answer null, and the shape would go out without its pen.
        resetStateCache();
        forgetLineStyleSent();
        return 1;
    }
    if (scanRun_.open == 0) {
        // No run is open (another command ended it): no bracket to close.
        return 1;
    }
    scanRun_.open = 0;
    submitCommand(new GEndScanLine(0));
    return 1;
}

// Builds one path from all polygons and sends it once, so that the fill mode works across them, as
// for a hole inside an outline. All counts are tested before the first shape is made, so a bad
// list leaves nothing half built.
std::int16_t GWin16PrintDriver::polyPolygon(std::int16_t fillMode, std::uint16_t polygonCount,
                                            const std::uint32_t* pointCounts, const GPoint* points,
                                            std::size_t totalPoints, const std::uint8_t* pen,
                                            const std::uint8_t* brush, const std::uint8_t* drawMode,
                                            const GBox* clip) {
    // Counts that add up to more points than there are draw nothing.
    std::size_t total = 0;
    for (std::uint16_t i = 0; i < polygonCount; ++i) {
        total += pointCounts[i];
        // Counts of 4 and 5 with 8 points supplied reach a total of 9 and draw nothing. The limit
        // of 0xFFFF keeps the narrowing to 16 bits below exact.
        if (pointCounts[i] > 0xFFFF || total > totalPoints) {
            return 1;
        }
    }
    std::int16_t answer = 1;
    auto* path = new GPathGraphic(nullptr, 0);
    for (std::uint16_t i = 0; i < polygonCount; ++i) {
        const auto n = static_cast<std::uint16_t>(pointCounts[i]);
        if (polygonMode_ == kPolylines || polygonMode_ == kLineSegments) {
            // A lone point makes no outline, but points still moves past it at the end of the
            // loop, or the polygons after it would start in the wrong place.
            if (n > 1) {
                path->insert(outlineCommand(n, points));
            }
        } else if (polygonMode_ == kBeziers) {
            if (n > 3) {
                path->insert(bezierCommand(n, points));
            }
        } else {
            answer = 0;
        }
        points += n;
    }
    if (path->entries() == 0) {
        delete path; // nothing to draw
        return answer;
    }
    send(path, pen, brush, drawMode, clip, fillMode);
    return answer;
}

// Realises the pen and brush stored in the path information into two local blocks, sends a copy of
// the path with them and deletes them again. pathInformation_ must be set before the call.
void GWin16PrintDriver::drawPathWithInformation(const GPathGraphic& path, bool filled) {
    const std::uint8_t* information = pathInformation_->data();
    std::array<std::uint8_t, physical::kBlockSize> pen{};
    std::array<std::uint8_t, physical::kBlockSize> brush{};
    const bool penRealised = realizePen(information + platform::kPathInfoPen, pen.data()) != 0;
    const bool brushRealised =
        filled && realizeBrush(information + platform::kPathInfoBrush, brush.data(), nullptr) != 0;
    const std::int16_t fillMode =
        information[platform::kPathInfoFillMode] == 1 ? kAlternate : kWinding;
    // The path comes by const reference and send gives its command away, hence the copy. The null
    // draw mode leaves the raster operation as it was last sent.
    send(path.copy(), penRealised ? pen.data() : nullptr, brushRealised ? brush.data() : nullptr,
         nullptr, nullptr, fillMode);
    // The blocks live on the stack, and the resource manager files the objects by block, so they
    // have to be deleted before the function returns. Deletion also clears currentPen_ and
    // currentBrush_ where they point to these objects.
    if (penRealised) {
        deletePen(pen.data());
    }
    if (brushRealised) {
        deleteBrush(brush.data());
    }
}

std::int16_t GWin16PrintDriver::polygon(std::int16_t fillMode, std::uint16_t count,
                                        const GPoint* points, const std::uint8_t* pen,
                                        const std::uint8_t* brush, const std::uint8_t* drawMode,
                                        const GBox* clip) {
    return send(outlineCommand(count, points), pen, brush, drawMode, clip, fillMode);
}

std::int16_t GWin16PrintDriver::polyline(std::uint16_t count, const GPoint* points,
                                         const std::uint8_t* pen, const std::uint8_t* drawMode,
                                         const GBox* clip) {
    GPointArray copy = viewOf(points, count);
    copy.makeUnique();
    GVectorGraphic* line = nullptr;
    // pathOutput is nonzero when the previous piece of the path was an open figure; a new line
    // then continues it instead of starting a figure. Polylines, arcs and curves set it to 1,
    // closed shapes set it to 0.
    if (pathDepth() > 0 && pathOutput() != 0) {
        line = new GPolyLineToGraphic(copy, nullptr, 0);
    } else {
        line = new GPolyLineGraphic(copy, nullptr, 0);
    }
    setPathOutput(1);
    return send(line, pen, nullptr, drawMode, clip, kNoFillMode);
}

std::int16_t GWin16PrintDriver::lineSegments(std::uint16_t count, const GPoint* points,
                                             const std::uint8_t* pen, const std::uint8_t* drawMode,
                                             const GBox* clip) {
    auto* path = new GPathGraphic(nullptr, 0);
    // Takes points 0 and 1, then 2 and 3, and so on. With a count of 5 the loop stops at i = 4, so
    // two segments are drawn and the odd last point is left out.
    for (std::uint16_t i = 0; i + 1 < count; i = static_cast<std::uint16_t>(i + 2)) {
        path->insert(new GPolyLineGraphic(viewOf(points + i, 2), nullptr, 0));
    }
    return send(path, pen, nullptr, drawMode, clip, kNoFillMode);
}

std::int16_t GWin16PrintDriver::arc(const GPoint* points, const std::uint8_t* pen,
                                    const std::uint8_t* drawMode, const GBox* clip) {
    const GBox box = boxOf(points[0], points[1]);
    if (isEmpty(box)) {
        return 1;
    }
    auto* shape = new GArcGraphic(box, viewOf(points + 2, 2), arcDirection(), nullptr, 0);
    setPathOutput(1);
    return send(shape, pen, nullptr, drawMode, clip, kNoFillMode);
}

std::int16_t GWin16PrintDriver::chord(const GPoint* points, const std::uint8_t* pen,
                                      const std::uint8_t* brush, const std::uint8_t* drawMode,
                                      const GBox* clip) {
    const GBox box = boxOf(points[0], points[1]);
    if (isEmpty(box)) {
        return 1;
    }
    auto* shape = new GChordGraphic(box, viewOf(points + 2, 2), 1, nullptr, 0);
    setPathOutput(0);
    return send(shape, pen, brush, drawMode, clip, kNoFillMode);
}

std::int16_t GWin16PrintDriver::pie(const GPoint* points, const std::uint8_t* pen,
                                    const std::uint8_t* brush, const std::uint8_t* drawMode,
                                    const GBox* clip) {
    const GBox box = boxOf(points[0], points[1]);
    if (isEmpty(box)) {
        return 1;
    }
    const auto centre = [](int a, int b) {
        const int half = (a + b) / 2;
        return half < 0 ? half - 1 : half;
    };
    const int cx = centre(points[0].x, points[1].x);
    const int cy = centre(points[0].y, points[1].y);
    const auto onCentre = [&](const GPoint& p) {
        return (p.x == cx || p.x == cx - 1) && (p.y == cy || p.y == cy - 1);
    };
    // A bounding point on the centre gives no direction for a radius, so the pie is refused with
    // -1, the answer that output also gives for styles it does not draw.
    if (onCentre(points[2]) || onCentre(points[3])) {
        return -1;
    }
    auto* shape = new GPieGraphic(box, viewOf(points + 2, 2), 1, nullptr, 0);
    setPathOutput(0);
    return send(shape, pen, brush, drawMode, clip, kNoFillMode);
}

std::int16_t GWin16PrintDriver::ellipse(const GPoint* points, const std::uint8_t* pen,
                                        const std::uint8_t* brush, const std::uint8_t* drawMode,
                                        const GBox* clip) {
    const GBox box = boxOf(points[0], points[1]);
    if (isEmpty(box)) {
        return 1;
    }
    auto* shape = new GEllipseGraphic(box, arcDirection(), nullptr, 0);
    setPathOutput(0);
    return send(shape, pen, brush, drawMode, clip, kNoFillMode);
}

std::int16_t GWin16PrintDriver::bezier(std::uint16_t count, const GPoint* points,
                                       const std::uint8_t* pen, const std::uint8_t* brush,
                                       const std::uint8_t* drawMode, const GBox* clip,
                                       std::int16_t open, std::int16_t alternate) {
    GVectorGraphic* curve = bezierCommand(count, points);
    if (auto* whole = dynamic_cast<GPolyBezierGraphic*>(curve)) {
        whole->setFillAsPolygon(alternate);
    }
    return send(curve, pen, open != 0 ? nullptr : brush, drawMode, clip, kNoFillMode);
}

std::int16_t GWin16PrintDriver::rectangle(const GPoint* points, const std::uint8_t* pen,
                                          const std::uint8_t* brush, const std::uint8_t* drawMode,
                                          const GBox* clip) {
    GBox box = boxOf(points[0], points[1]);
    if (isEmpty(box)) {
        return 1;
    }
    // A null pen block and a realised no-pen both mean no outline. An outlined box is not cut,
    // because its pen would then draw along the edge of the clip.
    const MPersistent* penAttribute = realisedPen(pen);
    if (clip != nullptr &&
        (penAttribute == nullptr || dynamic_cast<const GNoPen*>(penAttribute) != nullptr)) {
        // A box without outline is cut to the clip here, so that the clip need not be sent.
        if (box.left >= clip->right - 1 || box.right - 1 <= clip->left ||
            box.top >= clip->bottom - 1 || box.bottom - 1 <= clip->top) {
            return 1;
        }
        // A box from 10 to 50 across, with a clip from 0 to 30, becomes 10 to 30.
        box = GBox{std::max(box.left, clip->left), std::max(box.top, clip->top),
                   std::min(box.right, clip->right), std::min(box.bottom, clip->bottom)};
        if (isEmpty(box)) {
            return 1;
        }
        // With a null clip, selectClip chooses the page clip, which stays the same from box to box
        // and so needs no resending.
        clip = nullptr;
    }
    auto* shape = new GRectangleGraphic(box, nullptr, 0);
    setPathOutput(0);
    // The value -1 means that the setting has not been read. It becomes 0 before the lookup, so a
    // missing setting leaves 0 and the settings are searched once, not for each rectangle.
    if (rectangleMode_ == -1) {
        rectangleMode_ = 0;
        const MPersistent* document = settingsComposite(kDocumentSettingsId);
        const MPersistent* group = findSetting(document, kDriverSettingsId);
        if (group != nullptr) {
            attributeValue(group->findById(kRectangleModeId), rectangleMode_);
        }
    }
    // In this mode the remembered attributes are forgotten first, so the rectangle carries its
    // pen, brush, clip and raster operation in full.
    if (rectangleMode_ == 1) {
        resetStateCache();
    }
    return send(shape, pen, brush, drawMode, clip, kNoFillMode);
}

std::int16_t GWin16PrintDriver::roundedRectangle(const GPoint* points, const std::uint8_t* pen,
                                                 const std::uint8_t* brush,
                                                 const std::uint8_t* drawMode, const GBox* clip) {
    const GBox box = boxOf(points[0], points[1]);
    const int cornerWidth = std::abs(points[2].x);
    const int cornerHeight = std::abs(points[2].y);
    // Corners as wide or as high as the box itself are refused with -1: a corner 40 wide fails on
    // a box 40 wide, while 39 passes. The sign of the corner size does not matter here.
    if (cornerWidth >= box.right - box.left || cornerHeight >= box.bottom - box.top) {
        return -1;
    }
    if (isEmpty(box)) {
        return 1;
    }
    auto* shape = new GRoundedRectangleGraphic(box, viewOf(points + 2, 1), nullptr, 0);
    setPathOutput(0);
    return send(shape, pen, brush, drawMode, clip, kNoFillMode);
}

// --- Shapes ------------------------------------------------------------------------------

GVectorGraphic* GWin16PrintDriver::outlineCommand(std::uint16_t count, const GPoint* points) {
    // Three points that return to the start enclose nothing and are drawn as a single line.
    if (count == 3 && points[0] == points[2]) {
        count = 2;
    }
    if (count == 2) {
        GVectorGraphic* line = nullptr;
        if (pathDepth() > 0 && pathOutput() != 0) {
            line = new GPolyLineToGraphic(viewOf(points, count), nullptr, 0);
        } else {
            line = new GPolyLineGraphic(viewOf(points, count), nullptr, 0);
        }
        setPathOutput(1);
        return line;
    }
    // For PostScript, a four-cornered outline with upright sides becomes a rectangle command, but
    // not when it would follow an open figure. A fifth point is accepted if it repeats the first.
    if (languageIsPostScript() && pathOutput() == 0 &&
        (count == 4 || (count == 5 && points[4] == points[0]))) {
        const GPoint* p = points;
        // The first line matches outlines that start with a horizontal side, such as (0,0),
        // (10,0), (10,5), (0,5); the second matches those that start with a vertical one.
        if ((p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x) ||
            (p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y)) {
            return new GRectangleGraphic(boxOf(p[0], p[2]), nullptr, 0);
        }
    }
    setPathOutput(0);
    return new GPolygonGraphic(viewOf(points, count), nullptr, 0);
}

GVectorGraphic* GWin16PrintDriver::bezierCommand(std::uint16_t count, const GPoint* points) {
    if (static_cast<std::uint16_t>(count - 4) % 3 == 2) {
        --count;
    }
    GVectorGraphic* curve = nullptr;
    if (pathDepth() > 0 && pathOutput() != 0 && count > 0) {
        // The recorded figure is first joined to the curve's starting point by a line. Since a
        // path is being recorded, attachGraphicState stores this command and returns null, so the
        // result can be ignored.
        attachGraphicState(new GPolyLineToGraphic(viewOf(points, 1), nullptr, 0), nullptr, nullptr,
                           nullptr, nullptr, kNoFillMode);
        // The starting point is left out here, because the line before it has already moved the
        // path there.
        curve = new GPolyBezierToGraphic(viewOf(points + 1, static_cast<std::uint16_t>(count - 1)),
                                         nullptr, 0);
    } else {
        curve = new GPolyBezierGraphic(viewOf(points, count), nullptr, 0);
    }
    setPathOutput(1);
    return curve;
}

// --- Graphics state ----------------------------------------------------------------------

GCommand* GWin16PrintDriver::attachGraphicState(GGraphicCommand* command, const std::uint8_t* pen,
                                                const std::uint8_t* brush,
                                                const std::uint8_t* drawMode, const GBox* clip,
                                                std::int16_t fillMode) {
    // The command is recorded before any attribute is chosen, so recording leaves the memory of
    // what was last sent untouched.
    if (pathDepth() > 0) {
        recordInPath(command);
        return nullptr;
    }
    GGraphicBundle* state = graphicBundle();
    // Each select function returns null when its attribute is the one last handed on, so the
    // bundle receives just the changes.
    if (GAttribute* selected = selectPen(pen)) {
        state->setPen(selected);
    }
    const PageFilterSeam& filters = PageFilterSeam::installed();
    const MPersistent* filter =
        filters.findFilter(deviceTreePeripheral(), kRectangleReducingFilterClassId);
    const bool rectangle = kindCast<GRectangleGraphic>(command) != nullptr;
    // With the rectangle filter present, the brush is asked for again even if unchanged, for
    // rectangles and for a shape that follows rectangles the filter still holds.
    const bool force = filter != nullptr && (rectangle || filters.hasPendingRectangles(*filter));
    if (GAttribute* selected = selectBrush(brush, drawMode, force)) {
        state->setBrush(selected);
    }
    if (GAttribute* selected = selectClip(clip)) {
        state->setClip(selected);
    }
    if (GAttribute* selected = selectDrawModeRop(drawMode)) {
        state->setRasterOperation(selected);
    }
    if (fillMode != kNoFillMode) {
        if (GAttribute* selected = selectFillMode(fillMode)) {
            state->setFillMode(selected);
        }
    }
    if (rectangle) {
        // Rectangles take joint 0 while the join is at its default, and no cap is set, since a
        // closed box has no line ends.
        if (GAttribute* joint = jointFor(lineJoinAtDefault_ != 0 ? 0 : lineJoin(), miterLimit())) {
            state->setJoint(joint);
        }
    } else {
        if (GCap* cap = capFor(lineCap())) {
            state->setCap(cap);
        }
        if (GAttribute* joint = jointFor(lineJoin(), miterLimit())) {
            state->setJoint(joint);
        }
    }
    command->adoptState(state);
    return command;
}

// Makes the select functions treat their next attribute as new. It is needed when attributes were
// chosen but not sent, or when a command must be complete in itself. Caps and joints are not
// covered.
void GWin16PrintDriver::resetStateCache() {
    currentPen_ = nullptr;
    currentBrush_ = nullptr;
    currentFillMode_ = nullptr;
    currentRasterOperation_ = nullptr;
    setLastClipSent(nullptr);
}

// A null block, or one with no pen filed, falls back to a shared no-pen object. What is current is
// judged by pointer, so a pen must leave currentPen_ before it is deleted, which unfileObject sees
// to.
GAttribute* GWin16PrintDriver::selectPen(const std::uint8_t* pen) {
    auto* attribute = kindCast<GAttribute>(realisedPen(pen));
    if (attribute == nullptr) {
        GCountedSmrtPtr<MPersistent>& cache = attributeCache(kNoPenCache);
        if (cache.isNull()) {
            cache.reset(new GNoPen());
        }
        attribute = static_cast<GAttribute*>(cache.get());
    }
    if (attribute == currentPen_) {
        return nullptr;
    }
    currentPen_ = attribute;
    attribute->setChangedFlag(1);
    return attribute;
}

GAttribute* GWin16PrintDriver::selectBrush(const std::uint8_t* brush, const std::uint8_t* drawMode,
                                           bool force) {
    auto* realised = kindCast<GBrush>(realisedBrush(brush));
    if (realised == nullptr) {
        GCountedSmrtPtr<MPersistent>& cache = attributeCache(kNoBrushCache);
        if (cache.isNull()) {
            cache.reset(new GNoBrush());
        }
        auto* none = static_cast<GAttribute*>(cache.get());
        if (none == currentBrush_) {
            return nullptr;
        }
        currentBrush_ = none;
        none->setChangedFlag(1);
        return none;
    }
    // A two-colour (one-bit) pattern paints in the draw mode's text and background colours;
    // deeper tiles keep their own colours, which two entries could not index.
    auto* pattern = kindCast<GRasterPaint>(realised->paint());
    const bool recoloured = pattern != nullptr && !pattern->isResolutionScaled() &&
                            pattern->pattern().bitsPerPixel() == 1;
    const auto recolour = [&]() {
        if (drawMode == nullptr) {
            return false;
        }
        GBitmap bitmap = pattern->pattern();
        const GPaletteTable* palette = bitmap.palette();
        const GRGBColor text = textColour(drawMode);
        const GRGBColor background = backgroundColour(drawMode);
        // Entry 0 must be the text colour and entry 1 the background, the order in which they are
        // appended below. If both already match, the pattern is not changed.
        if (palette != nullptr && palette->entries() == 2 && sameColour(palette->at(0), text) &&
            sameColour(palette->at(1), background)) {
            return false;
        }
        auto* colours = new GPaletteTable(KitPtrOrderedVector<GColor>());
        colours->append(text.copy());
        colours->append(background.copy());
        bitmap.setPalette(colours);
        return true;
    };
    if (realised != currentBrush_) {
        currentBrush_ = realised;
        if (recoloured) {
            recolour();
        }
        realised->setChangedFlag(1);
        return realised;
    }
    // For the same brush the colours decide: a changed text or background colour sends it again,
    // otherwise the answer is null.
    if (recoloured) {
        if (!recolour()) {
            return nullptr;
        }
        realised->setChangedFlag(1);
        return realised;
    }
    // The force argument matters here alone, for an unchanged brush that takes no colours from the
    // draw mode.
    return force ? realised : nullptr;
}

GAttribute* GWin16PrintDriver::selectClip(const GBox* clip) {
    // A clip path takes precedence over the box and is sent with every shape as a fresh copy.
    // Forgetting the last clip makes sure that the first box or page clip after it goes out.
    if (const GClipToPath* path = currentClip()) {
        setLastClipSent(nullptr);
        return path->copy();
    }
    GAttribute* selected = nullptr;
    if (clip != nullptr) {
        const GBox box = boxOf(GPoint{clip->left, clip->top}, GPoint{clip->right, clip->bottom});
        GCountedSmrtPtr<MPersistent>& cache = attributeCache(kRectangleClipCache);
        auto* cached = kindCast<GClipToSingleRectangle>(cache.get());
        // The cached object is reused while the box is equal, which keeps its address the same;
        // the comparison with lastClipSent below relies on that.
        if (cached == nullptr || !(cached->rectangle() == box)) {
            cached = new GClipToSingleRectangle(box, 0, 0, 0);
            cache.reset(cached);
        }
        selected = cached;
    } else {
        GCountedSmrtPtr<MPersistent>& cache = attributeCache(kPageClipCache);
        if (cache.isNull()) {
            cache.reset(new GClipToPage());
        }
        selected = static_cast<GAttribute*>(cache.get());
    }
    if (selected == lastClipSent()) {
        return nullptr;
    }
    setLastClipSent(selected);
    selected->setChangedFlag(1);
    return selected;
}

GAttribute* GWin16PrintDriver::selectFillMode(std::int16_t mode) {
    GCountedSmrtPtr<MPersistent>& cache = attributeCache(kFillModeCache);
    auto* cached = kindCast<GFillMode>(cache.get());
    if (cached == nullptr || cached->fillMode() != mode) {
        cached = new GFillMode(mode, 0);
        cache.reset(cached);
    }
    if (cached == currentFillMode_) {
        return nullptr;
    }
    currentFillMode_ = cached;
    cached->setChangedFlag(1);
    return cached;
}

GAttribute* GWin16PrintDriver::selectRasterOperation(std::uint16_t code, std::int16_t kind) {
    GCountedSmrtPtr<MPersistent>& cache = attributeCache(kRasterOperationCache);
    auto* cached = kindCast<GRasterOperation>(cache.get());
    if (cached == nullptr || cached->rop() != code || cached->ropKind() != kind) {
        cached = new GRasterOperation(code, kind, 0);
        cache.reset(cached);
    }
    if (cached == currentRasterOperation_) {
        return nullptr;
    }
    currentRasterOperation_ = cached;
    cached->setChangedFlag(1);
    return cached;
}

// Packs two operations into one code, the background's byte above and the byte for the ROP2 below.
// ROP2 13 gives 0xF0, so the code is 0xF0F0 on an opaque background and 0xA0F0 on a transparent
// one. A null draw mode changes nothing.
GAttribute* GWin16PrintDriver::selectDrawModeRop(const std::uint8_t* drawMode) {
    if (drawMode == nullptr) {
        return nullptr;
    }
    const std::uint16_t background =
        backgroundMode(drawMode) == platform::kBkModeTransparent ? 0xA0 : 0xF0;
    return selectRasterOperation(
        static_cast<std::uint16_t>(background << 8 | rop2ToRop3Byte(drawModeRop2(drawMode))), 1);
}

// Takes bits 16 to 23 of the table entry: ROP2 7 reads 0x005A0049 and gives 0x5A. Codes outside 1
// to 16 give 0xF0, the same as ROP2 13.
std::uint8_t GWin16PrintDriver::rop2ToRop3Byte(std::uint16_t rop2) {
    if (rop2 < 1 || rop2 > 16) {
        return 0xF0;
    }
    return static_cast<std::uint8_t>(kPatternOnlyRops[rop2 - 1] >> 16);
}

// The whole 32-bit code has to match, so 0x005A0049 gives 7. On a miss the answer is 0 and rop2
// keeps its value.
std::int16_t GWin16PrintDriver::rop3ToRop2(std::uint32_t rop, std::uint16_t& rop2) {
    const auto* found = std::find(kPatternOnlyRops.begin(), kPatternOnlyRops.end(), rop);
    if (found == kPatternOnlyRops.end()) {
        return 0;
    }
    rop2 = static_cast<std::uint16_t>(found - kPatternOnlyRops.begin() + 1);
    return 1;
}

// --- BITBLT ------------------------------------------------------------------------------

std::int16_t GWin16PrintDriver::bitBlt(std::uint8_t*, std::int16_t destinationX,
                                       std::int16_t destinationY, std::uint8_t* source,
                                       std::int16_t sourceX, std::int16_t sourceY,
                                       std::int16_t width, std::int16_t height,
                                       std::uint32_t rasterOperation, const std::uint8_t* brush,
                                       const std::uint8_t* drawMode) {
    return blockTransfer(destinationX, destinationY, source, sourceX, sourceY, width, height,
                         rasterOperation, brush, drawMode, nullptr, 0);
}

// Operations that use just pattern and destination are drawn as a rectangle filled with the brush;
// the others go to bitBltFromSource with the source and the colour table.
std::int16_t GWin16PrintDriver::blockTransfer(
    std::int16_t destinationX, std::int16_t destinationY, const std::uint8_t* source,
    std::int16_t sourceX, std::int16_t sourceY, std::int16_t width, std::int16_t height,
    std::uint32_t rasterOperation, const std::uint8_t* brush, const std::uint8_t* drawMode,
    const std::uint32_t* colourTable, std::uint16_t colourCount) {
    if (ignoreFlag() != 0) {
        return 1;
    }
    if (pageScaling() && ensurePageScale() != 0) {
        return 0;
    }
    std::uint16_t rop2 = 0;
    // PATCOPY, 0x00F00021, is found and maps to 13; SRCCOPY, 0x00CC0020, is not in the table and
    // takes the source route.
    if (rop3ToRop2(rasterOperation, rop2) == 0) {
        return bitBltFromSource(destinationX, destinationY, source, sourceX, sourceY, width, height,
                                rasterOperation, brush, drawMode, colourTable, colourCount);
    }
    // The draw mode's ROP2 becomes the mapped one for this call only.
    std::array<std::uint8_t, platform::kDrawModeSize> mode{};
    if (drawMode != nullptr) {
        std::copy(drawMode, drawMode + platform::kDrawModeSize, mode.begin());
    } else {
        kitEncodeU16(mode.data() + platform::kDrawModeBkMode, platform::kBkModeOpaque);
    }
    kitEncodeU16(mode.data() + platform::kDrawModeRop2, rop2);
    // A negative width or height puts the second corner before the first, which boxOf sorts out in
    // rectangle; a zero one makes an empty box and draws nothing. The sums must fit in 16 bits.
    const std::array<GPoint, 2> corners = {
        GPoint{destinationX, destinationY},
        GPoint{static_cast<std::int16_t>(destinationX + width),
               static_cast<std::int16_t>(destinationY + height)}};
    return rectangle(corners.data(), nullptr, brush, mode.data(), nullptr);
}
