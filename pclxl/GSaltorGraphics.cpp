// The PCL XL writer's graphics state, paths and vector shapes.
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "command/GArcGraphic.h"
#include "command/GBrush.h"
#include "command/GCap.h"
#include "command/GChordGraphic.h"
#include "command/GClipToPage.h"
#include "command/GClipToPath.h"
#include "command/GClipToRectangle.h"
#include "command/GClipToSingleRectangle.h"
#include "command/GColorPaint.h"
#include "command/GDashedPen.h"
#include "command/GEllipseGraphic.h"
#include "command/GEndScanLine.h"
#include "command/GFillMode.h"
#include "command/GJoint.h"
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
#include "driver/GOSServicesFactory.h"
#include "driver/MJobServices.h"
#include "foundation/GEnumAttribute.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GTransformAttribute.h"
#include "foundation/GValueAttribute.h"
#include "image/GRGBColor.h"
#include "image/GrayConversion.h"
#include "pclxl/GSaltor.h"
#include "pclxl/XLEncode.h"
#include "pclxl/XLOperators.h"
#include "pclxl/XLRelativePath.h"
#include "pclxl/XLScanLine.h"

namespace {
// Transparency values that writeTxModes sends for the pattern and the source alike.
constexpr std::uint16_t kOpaque = 0;
constexpr std::uint16_t kTransparent = 1;
constexpr std::uint16_t kColorSpaceGray = 1;
constexpr std::uint16_t kColorSpaceRGB = 2;
// Pen and brush patterns both go out under this id: setSourceRaster downloads the raster to it and
// then names it as the source.
constexpr std::int16_t kPatternId = 1;
constexpr double kPi = 3.1415927;

// A pattern or a solid colour lets the background through in transparent mode.
// Where the cursor stands after ArcPath: where the ray from the box's centre through the end
// point meets the ellipse. For a box without width or height, the end point itself.
GPoint arcEnd(const GBox& box, GPoint end) {
    if (box.right == box.left || box.bottom == box.top) {
        return end;
    }
    // Half the box's width and height are the ellipse's radii, and the centre is the midpoint. A
    // box 0, 0, 200, 100 gives a = 100, b = 50 and the centre (100, 50).
    const double a = (box.right - box.left) / 2.0;
    const double b = (box.bottom - box.top) / 2.0;
    const double cx = box.left + a;
    const double cy = box.top + b;
    double theta = 0;
    // Straight above or below the centre the slope would divide by zero, so the angle is chosen
    // directly. An end point on the centre itself counts as +pi/2, the side where y grows.
    if (end.x == cx) {
        theta = end.y >= cy ? kPi / 2 : -kPi / 2;
    } else {
        // The slope of the ray in the ellipse's own parameter: for a circle a / b is 1.
        theta = std::atan((end.y - cy) / (end.x - cx) * (a / b));
        // atan answers only angles of the right half, so a point left of the centre is turned by
        // half a circle. With the box 0, 0, 200, 100, the end (200, 100) gives atan(1), or 45
        // degrees, and the cursor (170, 85); the end (0, 100) gives -45 + 180 = 135 degrees and
        // the cursor (29, 85).
        if (end.x < cx) {
            theta += kPi;
        }
    }
    // The casts drop the fraction rather than round: 170.7 becomes 170.
    return {static_cast<std::int16_t>(cx + a * std::cos(theta)),
            static_cast<std::int16_t>(cy + b * std::sin(theta))};
}

// Scratch memory from the services factory, or from the heap before start-up.
void* allocateScratch(std::uint32_t bytes) {
    // The caller has to expect null, as calloc can answer it. The block goes back through
    // freeScratch.
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    return factory != nullptr ? factory->allocateHuge(bytes) : std::calloc(bytes, 1);
}
// Chooses between factory and heap anew, by whether a factory exists now. It must therefore run
// under the same condition as the allocation; bezierTo keeps the two close together, with only the
// writing of the curve between them.
void freeScratch(void* block) {
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    if (factory != nullptr) {
        factory->freeHuge(block);
    } else {
        std::free(block);
    }
}
} // namespace

void GSaltor::writeTxModes(std::uint16_t mode) {
    xlSetPatternTxMode(stream_, mode);
    xlSetSourceTxMode(stream_, mode);
}

// Paints the current path, wrapped in opaque modes when paint_ asks for them. The answer is kept
// in a local, so the switch to opaque and the return to transparent go out as a pair or not at
// all.
void GSaltor::paintPath() {
    const bool opaque = paint_.pathNeedsOpaque();
    if (opaque) {
        writeTxModes(kOpaque);
    }
    xlPaintPath(stream_);
    if (opaque) {
        writeTxModes(kTransparent);
    }
}

// Opens a path of its own for a shape that stands alone. Inside a path under construction nothing
// goes out, since a new path would discard the segments gathered so far.
void GSaltor::beginShape() {
    if (!isBuildingPath()) {
        xlNewPath(stream_);
    }
}

// Counterpart of beginShape: a shape that stands alone is painted at once, while a member of a
// larger path is left for the owner of that path to paint.
void GSaltor::endShape() {
    if (!isBuildingPath()) {
        paintPath();
    }
}

std::uint16_t GSaltor::visitArcGraphic(GArcGraphic& shape) {
    beginShape();
    const GBox& box = shape.boundingBox();
    const GPoint start = *shape.startPoint();
    const GPoint end = *shape.endPoint();
    xlArcPathS16(stream_, box.left, box.top, box.right, box.bottom, start.x, start.y, end.x, end.y,
                 shape.direction() != 0 ? 1 : 0);
    // The end point given need not lie on the ellipse, so the cursor is worked out by arcEnd.
    // Later relative lines and curves take their deltas from currentX_ and currentY_, and a wrong
    // cursor would shift them.
    const GPoint cursor = arcEnd(box, end);
    currentX_ = cursor.x;
    currentY_ = cursor.y;
    endShape();
    return takeStatus();
}

// Chord and pie: drawn in the other direction, the end point goes first.
std::uint16_t GSaltor::writeClosedArc(GVectorGraphic& shape, ClosedArcWriter write) {
    beginShape();
    const GBox& box = shape.boundingBox();
    GPoint start = *shape.startPoint();
    GPoint end = *shape.endPoint();
    // Only the order of the two points carries the direction here; unlike the arc's operator, the
    // writer is passed no direction argument.
    if (shape.direction() == 0) {
        std::swap(start, end);
    }
    write(stream_, box.left, box.top, box.right, box.bottom, start.x, start.y, end.x, end.y);
    // The tracked cursor goes to the box's top left corner after a closed shape, as it does for
    // ellipses and rectangles.
    currentX_ = box.left;
    currentY_ = box.top;
    endShape();
    return takeStatus();
}

std::uint16_t GSaltor::visitChordGraphic(GChordGraphic& shape) {
    return writeClosedArc(shape, xlChordPathS16);
}

std::uint16_t GSaltor::visitPieGraphic(GPieGraphic& shape) {
    return writeClosedArc(shape, xlPiePathS16);
}

std::uint16_t GSaltor::visitEllipseGraphic(GEllipseGraphic& shape) {
    beginShape();
    const GBox& box = shape.boundingBox();
    xlEllipsePathS16(stream_, box.left, box.top, box.right, box.bottom);
    currentX_ = box.left;
    currentY_ = box.top;
    endShape();
    return takeStatus();
}

std::uint16_t GSaltor::visitRectangleGraphic(GRectangleGraphic& shape) {
    beginShape();
    const GBox& box = shape.boundingBox();
    // A rectangle without width or height adds no segments, leaves the cursor where it was and is
    // not painted. When it stands alone, the new path from beginShape has still gone out.
    if (box.left != box.right && box.top != box.bottom) {
        xlRectanglePathS16(stream_, box.left, box.top, box.right, box.bottom);
        currentX_ = box.left;
        currentY_ = box.top;
        endShape();
    }
    return takeStatus();
}

std::uint16_t GSaltor::visitRoundedRectangleGraphic(GRoundedRectangleGraphic& shape) {
    beginShape();
    const GBox& box = shape.boundingBox();
    const GPoint corner = *shape.cornerSize();
    xlRoundRectanglePathS16(stream_, box.left, box.top, box.right, box.bottom,
                            static_cast<std::uint16_t>(corner.x),
                            static_cast<std::uint16_t>(corner.y));
    currentX_ = box.left;
    currentY_ = box.top;
    endShape();
    return takeStatus();
}

std::uint16_t GSaltor::visitPathGraphic(GPathGraphic& path) {
    beginShape();
    // The members are written before the figure is closed and painted, so closing joins the last
    // of their segments to the start of the subpath.
    visitPathMembers(path);
    // A closed figure is closed at the top level as well, so that its stroke has the closing
    // segment.
    if (path.isClosed() != 0) {
        xlCloseSubPath(stream_);
    }
    // Under visitClipToPath the finished path must stay unpainted, because the clip operator that
    // follows takes it as the clip outline.
    if (!isBuildingPath() && clipPathMode_ != 1) {
        paintPath();
    }
    return takeStatus();
}

// Adds lines from the tracked cursor through all the shape's points. The points go out relative to
// currentPoint(), so the cursor must be right on entry, and it is moved to the last point for the
// next segment. Without points neither the stream nor the cursor changes.
void GSaltor::lineTo(const GVectorGraphic& shape) {
    const std::uint16_t count = shape.pointCount();
    if (count == 0) {
        return;
    }
    const GPoint* points = shape.pointAt(0);
    xlLineRelPoints(stream_, currentPoint(), points, count);
    currentX_ = points[count - 1].x;
    currentY_ = points[count - 1].y;
}

std::uint16_t GSaltor::visitPolygonGraphic(GPolygonGraphic& shape) {
    beginShape();
    if (shape.pointCount() > 0) {
        const GPoint first = *shape.pointAt(0);
        xlSetCursorS16(stream_, first.x, first.y);
        currentX_ = first.x;
        currentY_ = first.y;
        // lineTo starts at point 0 again, where the cursor already stands, so the first line has
        // no length. The last side comes from closing the subpath.
        lineTo(shape);
        xlCloseSubPath(stream_);
        endShape();
    }
    return takeStatus();
}

std::uint16_t GSaltor::visitPolyLineGraphic(GPolyLineGraphic& shape) {
    beginShape();
    const GPoint start = *shape.startPoint();
    xlSetCursorS16(stream_, start.x, start.y);
    currentX_ = start.x;
    currentY_ = start.y;
    // The depth is raised only around the lines and is back at its old value before endShape,
    // which therefore decides on the same depth as beginShape did.
    ++pathDepth_;
    lineTo(shape);
    --pathDepth_;
    endShape();
    return takeStatus();
}

std::uint16_t GSaltor::visitPolyLineToGraphic(GPolyLineToGraphic& shape) {
    // Continues from the present cursor, so neither a new path nor a cursor operator goes out
    // first.
    lineTo(shape);
    endShape();
    return takeStatus();
}

// The deltas of the whole curve go into scratch memory taken once per shape; without it the
// curve is not drawn.
void GSaltor::bezierTo(const GVectorGraphic& shape) {
    const std::uint32_t segments = shape.bezierCount();
    if (segments == 0) {
        return;
    }
    auto* scratch = static_cast<std::int32_t*>(
        allocateScratch(segments * kXLBezierScratchPerSegment * sizeof(std::int32_t)));
    if (scratch == nullptr) {
        return;
    }
    // Each segment takes three points, two controls and an end; its start is the cursor. Two
    // segments thus use points 0 to 5, and the cursor ends at point 3 * 2 - 1 = 5.
    const GPoint* points = shape.pointAt(0);
    xlBezierRelSegments(stream_, currentPoint(), points, segments, scratch);
    freeScratch(scratch);
    currentX_ = points[3 * segments - 1].x;
    currentY_ = points[3 * segments - 1].y;
}

std::uint16_t GSaltor::visitPolyBezierGraphic(GPolyBezierGraphic& shape) {
    beginShape();
    // Without segments the start point is not written and the cursor stays, but endShape still
    // runs.
    if (shape.bezierCount() > 0) {
        const GPoint start = *shape.startPoint();
        xlSetCursorS16(stream_, start.x, start.y);
        currentX_ = start.x;
        currentY_ = start.y;
        ++pathDepth_;
        bezierTo(shape);
        --pathDepth_;
    }
    endShape();
    return takeStatus();
}

std::uint16_t GSaltor::visitPolyBezierToGraphic(GPolyBezierToGraphic& shape) {
    bezierTo(shape);
    endShape();
    return takeStatus();
}

std::uint16_t GSaltor::visitStartScanLine(GStartScanLine&) {
    inScanLineBlock_ = 1;
    // The modes are set before the scan block opens and put back after visitEndScanLine has closed
    // it. Both ends ask paint_ afresh, so the brush's kind has to hold from one to the other for
    // the two changes to pair up.
    if (paint_.brushNeedsOpaque()) {
        writeTxModes(kOpaque);
    }
    xlBeginScan(stream_);
    return takeStatus();
}

// Spans that end before their start, or start before the previous span's end, cannot be
// written as gaps and lengths: they are left out.
std::uint16_t GSaltor::visitScanLineGraphic(GScanLineGraphic& line) {
    const std::uint16_t spans = line.runCount();
    // A span holds its start in x and its end in y. Touching spans pass, with a gap of 0, and so
    // does a span of no length.
    const auto usable = [](const GPoint& span, std::int32_t previousEnd) {
        return span.y >= span.x && span.x >= previousEnd;
    };
    std::uint16_t pairs = 0;
    std::int16_t xStart = 0;
    std::int32_t previousEnd = INT32_MIN;
    // The first pass only counts, because the header carries the number of pairs ahead of them.
    // runAt counts from 1. The second pass must apply the same test from the same starting value,
    // or the count would not match the pairs written.
    for (std::uint16_t i = 1; i <= spans; ++i) {
        const GPoint& span = *line.runAt(i);
        if (usable(span, previousEnd)) {
            xStart = pairs == 0 ? span.x : xStart;
            previousEnd = span.y;
            ++pairs;
        }
    }
    if (pairs == 0) {
        return takeStatus();
    }
    // The header holds the first usable start, so the first gap below is 0. Spans 10-20, 15-18 and
    // 25-40 give xStart 10 and two pairs, (0, 10) and (5, 15); the middle span starts before 20
    // and is dropped.
    xlScanLineRelHeader(stream_, line.y(), xStart, pairs);
    previousEnd = INT32_MIN;
    for (std::uint16_t i = 1; i <= spans; ++i) {
        const GPoint& span = *line.runAt(i);
        if (usable(span, previousEnd)) {
            xlRawUInt16(stream_, static_cast<std::uint16_t>(
                                     previousEnd == INT32_MIN ? 0 : span.x - previousEnd));
            xlRawUInt16(stream_, static_cast<std::uint16_t>(span.y - span.x));
            previousEnd = span.y;
        }
    }
    return takeStatus();
}

std::uint16_t GSaltor::visitEndScanLine(GEndScanLine&) {
    inScanLineBlock_ = 0;
    xlEndScan(stream_);
    if (paint_.brushNeedsOpaque()) {
        writeTxModes(kTransparent);
    }
    return takeStatus();
}

std::uint16_t GSaltor::visitPen(GPen& pen) {
    // Clears any dash pattern a dashed pen has left in the printer's state.
    xlSetLineDashSolid(stream_, 0);
    xlSetPenWidthU16(stream_, static_cast<std::uint16_t>(pen.width()));
    // A pen without paint changes the width and the dash but leaves the pen source as it was.
    if (GPaint* paint = pen.paint()) {
        paint->applyAsPen(*this);
    }
    pen.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GSaltor::visitDashedPen(GDashedPen& pen) {
    // The copy turns the dash lengths into the uint16 values that the operator's writer takes.
    std::vector<std::uint16_t> lengths(pen.dashArray(), pen.dashArray() + pen.dashCount());
    xlSetLineDashOffset(stream_, lengths.data(), static_cast<std::uint32_t>(lengths.size()),
                        static_cast<std::uint16_t>(pen.dashOffset()));
    xlSetPenWidthU16(stream_, static_cast<std::uint16_t>(pen.width()));
    if (GPaint* paint = pen.paint()) {
        paint->applyAsPen(*this);
    }
    pen.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GSaltor::visitNoPen(GNoPen& pen) {
    // paint_ has to learn of the null pen as well as the printer, since it decides later whether a
    // path needs the opaque modes.
    paint_.setKind(true, GXLPaintState::kNone);
    xlSetPenSourceNull(stream_, 0);
    pen.setChangedFlag(0);
    return takeStatus();
}

// Round, square and butt caps.
std::uint16_t GSaltor::visitCap(GCap& cap) {
    static constexpr std::uint16_t kCapStyles[] = {1, 2, 0};
    // The value is an index into the table: 0 writes 1, 1 writes 2 and 2 writes 0. For a value
    // outside it nothing is written, so the printer's cap stays, yet the attribute still counts as
    // handled.
    if (cap.cap() >= 0 && cap.cap() <= 2) {
        xlSetLineCap(stream_, kCapStyles[cap.cap()]);
    }
    cap.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GSaltor::visitJoint(GJoint& joint) {
    // Values 0 to 3 go out unchanged; others leave the printer's join alone.
    if (joint.join() >= 0 && joint.join() <= 3) {
        xlSetLineJoin(stream_, static_cast<std::uint16_t>(joint.join()));
    }
    joint.setChangedFlag(0);
    return takeStatus();
}

// The limit, rounded, is held to what a uint16 carries.
std::uint16_t GSaltor::visitMiterJoint(GMiterJoint& joint) {
    const double limit = joint.miterLimit() + 0.5;
    // The negated test also catches a NaN, which fails every comparison, and sends it to 0;
    // casting it to an integer would be undefined. A limit of 10.4 becomes 10.9 and goes out as
    // 10, while 10.5 goes out as 11.
    const double held = !(limit >= 0) ? 0 : limit > 65535 ? 65535 : limit;
    xlSetMiterLimitU16(stream_, static_cast<std::uint16_t>(held));
    // The limit only matters for mitred joins, so join style 0, the mitre, is selected along with
    // it.
    xlSetLineJoin(stream_, 0);
    joint.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GSaltor::visitBrush(GBrush& brush) {
    if (GPaint* paint = brush.paint()) {
        paint->applyAsBrush(*this);
    }
    brush.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GSaltor::visitNoBrush(GNoBrush& brush) {
    paint_.setKind(false, GXLPaintState::kNone);
    xlSetBrushSourceNull(stream_, 0);
    brush.setChangedFlag(0);
    return takeStatus();
}

// Even-odd for 0, non-zero winding for 1.
std::uint16_t GSaltor::visitFillMode(GFillMode& mode) {
    if (mode.fillMode() == 0 || mode.fillMode() == 1) {
        // The printer numbers the two rules the other way round, hence the swap.
        xlSetFillMode(stream_, mode.fillMode() == 0 ? 1 : 0);
    }
    mode.setChangedFlag(0);
    return takeStatus();
}

// Shared by pen and brush, which differ in the flag alone. The kind is recorded in paint_ so that
// later painting can choose its modes.
std::int16_t GSaltor::setSourceColor(GColorPaint& paint, bool pen) {
    paint_.setKind(pen, GXLPaintState::kSolid);
    const GColor* color = paint.color();
    if (color == nullptr) {
        return 0;
    }
    const GRGBColor rgb = color->rgb();
    // The colour space goes out ahead of each source because the printer reads the components by
    // it: three bytes for RGB, one for gray. Output other than 1 converts the colour to gray
    // first.
    if (colorOutput_ == 1) {
        xlSetColorSpace(stream_, kColorSpaceRGB);
        (pen ? xlSetPenSourceRGBBytes : xlSetBrushSourceRGBBytes)(stream_, rgb.red(), rgb.green(),
                                                                  rgb.blue());
    } else {
        const std::uint16_t gray = grayConverter()(rgb.red(), rgb.green(), rgb.blue());
        xlSetColorSpace(stream_, kColorSpaceGray);
        (pen ? xlSetPenSourceGrayByte : xlSetBrushSourceGrayByte)(stream_, gray & 0xFF);
    }
    return 0;
}

std::int16_t GSaltor::setSourceRaster(GRasterPaint& paint, bool pen) {
    paint_.setKind(pen, paint.isDriverPattern() ? GXLPaintState::kDriverPattern
                                                : GXLPaintState::kPattern);
    // The pattern must be downloaded before the source can name its id. If the download answers 0,
    // a null source is set instead, so that no earlier pattern under that id is used.
    if (downloadRasterPattern(paint, kPatternId) != 0) {
        (pen ? xlSetPenSourcePattern : xlSetBrushSourcePattern)(stream_, kPatternId);
    } else {
        (pen ? xlSetPenSourceNull : xlSetBrushSourceNull)(stream_, 0);
    }
    return 0;
}

std::int16_t GSaltor::setPenColor(GColorPaint& paint) {
    return setSourceColor(paint, true);
}
std::int16_t GSaltor::setBrushColor(GColorPaint& paint) {
    return setSourceColor(paint, false);
}
std::int16_t GSaltor::setPenRaster(GRasterPaint& paint) {
    return setSourceRaster(paint, true);
}
std::int16_t GSaltor::setBrushRaster(GRasterPaint& paint) {
    return setSourceRaster(paint, false);
}

std::int16_t GSaltor::rop3ForRop2(std::int16_t rop2) {
    static constexpr std::int16_t kRop3[16] = {204, 1,   2,   3,   84,  221, 86,  87,
                                               168, 169, 170, 171, 252, 253, 252, 51};
    // The codes count from 1, so 1 reads entry 0 and 16 reads entry 15. The mask keeps every other
    // value inside the table as well: 0 wraps to entry 15 and 17 to entry 0.
    return kRop3[(rop2 - 1) & 15];
}

// Kind 1 carries the background mode in its high byte: 0xA0 transparent.
std::uint16_t GSaltor::visitRasterOperation(GRasterOperation& operation) {
    const std::uint16_t code = operation.rop();
    if (operation.ropKind() == 0) {
        xlSetROP(stream_, code & 0xFF);
    } else if (operation.ropKind() == 1) {
        // The test accepts 0xA000 to 0xAFFF. A code of 0xA0CC sets transparent mode and the
        // operation 0xCC; the low byte alone goes to the printer as the operation.
        paint_.setTransparent(code >= 0xA000 && code < 0xB000);
        writeTxModes(paint_.transparentMode() == 1 ? kTransparent : kOpaque);
        xlSetROP(stream_, code & 0xFF);
    }
    operation.setChangedFlag(0);
    return takeStatus();
}

// Sends the rule for the clip outline, swapped as in visitFillMode, and answers the region
// argument for the clip operator that the caller writes next. A region other than 1 becomes 0.
std::uint16_t GSaltor::writeClipMode(const GClippingRegion& region) {
    if (region.clipMode() == 0 || region.clipMode() == 1) {
        xlSetClipMode(stream_, region.clipMode() == 0 ? 1 : 0);
    }
    return region.clipRegion() == 1 ? 1 : 0;
}

std::uint16_t GSaltor::visitClipToPage(GClipToPage& clip) {
    xlSetClipToPage(stream_);
    clip.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GSaltor::visitClipToPath(GClipToPath& clip) {
    // Set before the path is visited, so that visitPathGraphic leaves it unpainted, and cleared
    // only after the clip operator has used it.
    clipPathMode_ = 1;
    const std::uint16_t region = writeClipMode(clip);
    // The path's visit answers a failure of its members.
    std::uint16_t status = 0;
    if (GPathGraphic* path = clip.path()) {
        status = path->applyToPeripheral(*this);
    }
    xlSetClipReplace(stream_, region);
    clipPathMode_ = 0;
    clip.setChangedFlag(0);
    // A failure from the path wins over the writer's own status, but only after the clip and the
    // flags have been brought to their end state.
    return status != 0 ? status : takeStatus();
}

std::uint16_t GSaltor::visitClipToRectangle(GClipToRectangle& clip) {
    const std::uint16_t region = writeClipMode(clip);
    const std::uint16_t count = clip.rectangleCount();
    // One rectangle has an operator of its own. Several are gathered into one path and set as a
    // single clip, and where they overlap the mode from writeClipMode decides what is inside. With
    // none, the present clip stays.
    if (count == 1) {
        const GBox box = clip.rectangleAt(0);
        xlSetClipRectangleS16(stream_, box.left, box.top, box.right, box.bottom, region);
    } else if (count > 1) {
        xlNewPath(stream_);
        for (std::uint16_t i = 0; i < count; ++i) {
            const GBox box = clip.rectangleAt(i);
            xlRectanglePathS16(stream_, box.left, box.top, box.right, box.bottom);
        }
        xlSetClipReplace(stream_, region);
    }
    clip.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GSaltor::visitClipToSingleRectangle(GClipToSingleRectangle& clip) {
    const std::uint16_t region = writeClipMode(clip);
    const GBox box = clip.rectangle();
    xlSetClipRectangleS16(stream_, box.left, box.top, box.right, box.bottom, region);
    clip.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GSaltor::visitTransformAttribute(GTransformAttribute& transform) {
    // Outside a page nothing is written and the changed flag stays set, so the transform remains
    // due.
    if (isInPage()) {
        // Origin, rotation and scale each build on the current matrix, so it is reset first;
        // otherwise every transform would add to the one before. Their order matters for the same
        // reason.
        xlSetPageDefaultCTM(stream_);
        xlSetPageOriginS16(stream_, transform.origin().x, transform.origin().y);
        xlSetPageRotationS16(stream_, transform.angle());
        xlSetPageScale(stream_, transform.scale().x, transform.scale().y);
        transform.setChangedFlag(0);
    }
    return takeStatus();
}

// Plain attributes have no operator of their own here. This visit and the string, enum and range
// ones below write nothing and only mark the attribute as handled.
std::uint16_t GSaltor::visitValueAttribute(GValueAttribute& attribute) {
    attribute.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GSaltor::visitStringAttribute(GStringAttribute& attribute) {
    attribute.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GSaltor::visitEnumAttribute(GEnumAttribute& attribute) {
    attribute.clearAllChanged();
    return takeStatus();
}

std::uint16_t GSaltor::visitRangeAttribute(GRangeAttribute& attribute) {
    attribute.setChangedFlag(0);
    return takeStatus();
}
