// The PostScript writer's vector shapes, paths, scan lines, clips and graphic-state attributes:
// each becomes a call of the standard procedure set, sent as it comes.
#include <cmath>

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
#include "command/GRectangleGraphic.h"
#include "command/GRoundedRectangleGraphic.h"
#include "command/GScanLineGraphic.h"
#include "command/GStartScanLine.h"
#include "driver/MJobServices.h"
#include "foundation/GEnumAttribute.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/GStringAttribute.h"
#include "image/GRGBColor.h"
#include "image/GrayConversion.h"
#include "postscript/GPostScript.h"
#include "postscript/PSLibEmitters.h"
#include "postscript/PSLibTokens.h"
#include "raster/color/ColorValueAttributes.h"

namespace {
// A miter limit that is not a number stands for PostScript's default.
constexpr double kDefaultMiterLimit = 10.0;

PSLibBox toBox(const GBox& box) {
    return {box.left, box.top, box.right, box.bottom};
}
PSLibPoint toPoint(const GPoint& point) {
    return {point.x, point.y};
}
} // namespace

// Starts a fresh path only for a shape that stands alone. Inside a path being built, a new path
// would discard the segments gathered so far.
void GPostScript::beginShape() {
    switchOutputMode(kDriverGraphics);
    if (!isBuildingPath()) {
        psLibNewPath(library_);
    }
}

// Counterpart of beginShape: paints a shape that stands alone and leaves a nested one for the
// enclosing path to finish. Both must see the same nesting, so a change to it in between has to be
// undone first.
void GPostScript::endShape() {
    if (!isBuildingPath()) {
        psLibPaintPath(library_);
    }
}

// Keeps the writer's own copy of the current point and sends nothing. visitPolyBezierGraphic reads
// it to find out whether a curve ended where it began.
void GPostScript::setCurrentPoint(const GPoint& point) {
    currentX_ = point.x;
    currentY_ = point.y;
}

std::uint16_t GPostScript::visitArcGraphic(GArcGraphic& shape) {
    beginShape();
    // An arc sends its direction, reduced to 1 or 0, so its points keep their order.
    psLibArc(library_, toBox(shape.boundingBox()), toPoint(*shape.startPoint()),
             toPoint(*shape.endPoint()), shape.direction() != 0 ? 1 : 0);
    endShape();
    return takeStatus();
}

// Chords and pies send no direction: their points are swapped for direction 0, which sweeps
// as an arc of that direction would.
std::uint16_t GPostScript::writeClosedArc(GVectorGraphic& shape, ClosedArcEmitter emit) {
    beginShape();
    PSLibPoint first = toPoint(*shape.startPoint());
    PSLibPoint second = toPoint(*shape.endPoint());
    if (shape.direction() == 0) {
        std::swap(first, second);
    }
    const GBox& box = shape.boundingBox();
    emit(library_, toBox(box), first, second);
    // The recorded point is the box's top left corner, not an end of the curve.
    setCurrentPoint({box.left, box.top});
    endShape();
    return takeStatus();
}

std::uint16_t GPostScript::visitChordGraphic(GChordGraphic& shape) {
    return writeClosedArc(shape, psLibChord);
}

std::uint16_t GPostScript::visitPieGraphic(GPieGraphic& shape) {
    return writeClosedArc(shape, psLibPie);
}

std::uint16_t GPostScript::visitEllipseGraphic(GEllipseGraphic& shape) {
    beginShape();
    const GBox& box = shape.boundingBox();
    psLibEllipse(library_, toBox(box));
    setCurrentPoint({box.left, box.top});
    endShape();
    return takeStatus();
}

// The rectangle procedure paints at once outside a path, so no "P" follows it.
std::uint16_t GPostScript::visitRectangleGraphic(GRectangleGraphic& shape) {
    beginShape();
    const GBox& box = shape.boundingBox();
    psLibRectangle(library_, {box.left, box.top}, {box.right, box.bottom}, !isBuildingPath());
    setCurrentPoint({box.left, box.top});
    return takeStatus();
}

std::uint16_t GPostScript::visitRoundedRectangleGraphic(GRoundedRectangleGraphic& shape) {
    beginShape();
    const GBox& box = shape.boundingBox();
    const GPoint corner = *shape.cornerSize();
    psLibRoundRectangle(library_, toBox(box), corner.x, corner.y);
    setCurrentPoint({box.left, box.top});
    endShape();
    return takeStatus();
}

// The points follow the operator line as bare numbers, which the procedure reads itself.
void GPostScript::writePoints(const GPoint* points, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        psLibWriteInt(library_, points[i].x);
        psLibWriteInt(library_, points[i].y);
    }
    // The count must be at least 1, since 0 would wrap to a huge index here. lineTo and bezierTo
    // return early on an empty list for this reason.
    setCurrentPoint(points[count - 1]);
}

void GPostScript::lineTo(const GVectorGraphic& shape) {
    const std::uint16_t count = shape.pointCount();
    if (count == 0) {
        return;
    }
    // The count goes first because it tells the procedure how many coordinate pairs to read; it
    // must match what writePoints sends.
    psLibPolyLine(library_, static_cast<std::int16_t>(count));
    writePoints(shape.pointAt(0), count);
}

void GPostScript::bezierTo(const GVectorGraphic& shape) {
    // Each curve takes three points, two controls and an end, and starts where the previous one
    // stopped: 2 curves send 6 points, or 12 numbers.
    const std::uint32_t count = 3u * shape.bezierCount();
    if (count == 0) {
        return;
    }
    psLibPolyBezier(library_, static_cast<std::int16_t>(count));
    writePoints(shape.pointAt(0), count);
}

std::uint16_t GPostScript::visitPolyLineGraphic(GPolyLineGraphic& shape) {
    beginShape();
    const GPoint start = *shape.startPoint();
    psLibMoveTo(library_, toPoint(start));
    setCurrentPoint(start);
    // The depth is raised for the point list alone and restored before endShape, which would
    // otherwise be able to take this shape for a nested one and leave it unpainted.
    ++pathDepth_;
    lineTo(shape);
    --pathDepth_;
    endShape();
    return takeStatus();
}

std::uint16_t GPostScript::visitPolyLineToGraphic(GPolyLineToGraphic& shape) {
    // Uses no beginShape, because the line continues from the current point and a new path would
    // lose it. An empty list sends no drawing call and paints nothing.
    switchOutputMode(kDriverGraphics);
    if (shape.pointCount() > 0) {
        lineTo(shape);
        endShape();
    }
    return takeStatus();
}

// The first point goes out twice: once as the start and once as the first point of the list.
std::uint16_t GPostScript::visitPolygonGraphic(GPolygonGraphic& shape) {
    beginShape();
    // With no points there is no point 0 to start from, so nothing is drawn or painted.
    if (shape.pointCount() > 0) {
        psLibMoveTo(library_, toPoint(*shape.pointAt(0)));
        lineTo(shape);
        psLibClosePath(library_);
        endShape();
    }
    return takeStatus();
}

std::uint16_t GPostScript::visitPolyBezierGraphic(GPolyBezierGraphic& shape) {
    beginShape();
    if (shape.bezierCount() > 0) {
        const GPoint start = *shape.startPoint();
        psLibMoveTo(library_, toPoint(start));
        setCurrentPoint(start);
        ++pathDepth_;
        bezierTo(shape);
        --pathDepth_;
        // writePoints has left the last curve's end in the current point. If that equals the
        // start, as with a curve from (10,10) back to (10,10), closing the path gives a join there
        // instead of two caps.
        if (currentX_ == start.x && currentY_ == start.y) {
            psLibClosePath(library_);
        }
    }
    endShape();
    return takeStatus();
}

std::uint16_t GPostScript::visitPolyBezierToGraphic(GPolyBezierToGraphic& shape) {
    // As with visitPolyLineToGraphic, the curves continue the existing path, so no new one is
    // started.
    switchOutputMode(kDriverGraphics);
    if (shape.bezierCount() > 0) {
        bezierTo(shape);
        endShape();
    }
    return takeStatus();
}

// A closed path nested in another is closed there; a top-level one is painted, unless it is
// the path of a clip.
std::uint16_t GPostScript::visitPathGraphic(GPathGraphic& path) {
    beginShape();
    visitPathMembers(path);
    // Asked after the members are done, so the answer concerns a path around this one, not this
    // path itself.
    if (isBuildingPath()) {
        if (path.isClosed() != 0) {
            psLibClosePath(library_);
        }
    } else if (pathClipMode() != 1) {
        // Painting uses up the current path. A clip's path has to survive until visitClipToPath
        // turns it into the clip, hence the test of the mode.
        psLibPaintPath(library_);
    }
    return takeStatus();
}

std::uint16_t GPostScript::visitStartScanLine(GStartScanLine&) {
    switchOutputMode(kDriverGraphics);
    // Marks the block as open until visitEndScanLine clears it; visitScanLineGraphic does not
    // consult the mark itself.
    inScanLineBlock_ = 1;
    psLibEndScanLines(library_);
    return takeStatus();
}

// Point 0 carries the line's y; each later point is a run from its x to its y, sent as the gap
// after the previous run and its length.
std::uint16_t GPostScript::visitScanLineGraphic(GScanLineGraphic& line) {
    switchOutputMode(kDriverGraphics);
    const std::uint16_t runs = line.runCount();
    if (runs == 0) {
        return takeStatus();
    }
    // Starting at the first run's own x makes its gap 0. Runs 10 to 14 and 20 to 25 send x 10 and
    // count 2, then 0 4 and 6 5.
    std::int32_t end = line.runAt(1)->x;
    psLibScanLine(library_, line.y(), line.runAt(1)->x, static_cast<std::int16_t>(runs));
    // Runs are counted from 1 because point 0 holds the y, so the last index is the run count
    // itself.
    for (std::uint16_t i = 1; i <= runs; ++i) {
        const GPoint& run = *line.runAt(i);
        psLibWriteInt(library_, run.x - end);
        psLibWriteInt(library_, run.y - run.x);
        end = run.y;
    }
    return takeStatus();
}

std::uint16_t GPostScript::visitEndScanLine(GEndScanLine&) {
    inScanLineBlock_ = 0;
    psLibEndScanLines(library_);
    return takeStatus();
}

void GPostScript::writePen(GPen& pen, const std::int16_t* dashes, std::uint16_t dashCount) {
    switchOutputMode(kDriverGraphics);
    // Sent for solid pens too: their empty list clears the dashes an earlier pen may have set.
    psLibSetDash(library_, dashes, dashCount);
    psLibSetLineWidth(library_, pen.width());
    // The paint is handed this writer and applies itself in the pen's role. A pen without a paint
    // leaves the pen colour as it was.
    if (GPaint* paint = pen.paint()) {
        paint->applyAsPen(*this);
    }
    // Clearing the flag marks the pen as dealt with. The other attribute visits end the same way,
    // including those that send nothing.
    pen.setChangedFlag(0);
}

std::uint16_t GPostScript::visitPen(GPen& pen) {
    writePen(pen, nullptr, 0);
    return takeStatus();
}

// The dash offset is not sent.
std::uint16_t GPostScript::visitDashedPen(GDashedPen& pen) {
    writePen(pen, pen.dashArray(), pen.dashCount());
    return takeStatus();
}

std::uint16_t GPostScript::visitNoPen(GNoPen& pen) {
    switchOutputMode(kDriverGraphics);
    psLibSetNullPen(library_);
    pen.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GPostScript::visitBrush(GBrush& brush) {
    switchOutputMode(kDriverGraphics);
    // Same scheme as in writePen, in the brush's role; without a paint the brush in force stays.
    if (GPaint* paint = brush.paint()) {
        paint->applyAsBrush(*this);
    }
    brush.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GPostScript::visitNoBrush(GNoBrush& brush) {
    switchOutputMode(kDriverGraphics);
    psLibSetNullBrush(library_);
    brush.setChangedFlag(0);
    return takeStatus();
}

// Round, square and flat caps are PostScript's 1, 2 and 0.
std::uint16_t GPostScript::visitCap(GCap& cap) {
    static constexpr std::int16_t kCapStyles[] = {1, 2, 0};
    switchOutputMode(kDriverGraphics);
    // The value indexes the table, so it is checked first. One outside the range sends nothing,
    // and the cap in force stays.
    if (cap.cap() >= 0 && cap.cap() <= 2) {
        psLibSetLineCap(library_, kCapStyles[cap.cap()]);
    }
    cap.setChangedFlag(0);
    return takeStatus();
}

// No join (3) goes out as 3, which the procedure set takes.
std::uint16_t GPostScript::visitJoint(GJoint& joint) {
    switchOutputMode(kDriverGraphics);
    // Joins need no table: 0 to 3 go out unchanged, and other values are passed over.
    if (joint.join() >= 0 && joint.join() <= 3) {
        psLibSetLineJoin(library_, joint.join());
    }
    joint.setChangedFlag(0);
    return takeStatus();
}

// The limit is rounded to an integer that setmiterlimit accepts (at least 1).
std::uint16_t GPostScript::visitMiterJoint(GMiterJoint& joint) {
    switchOutputMode(kDriverGraphics);
    // Catches infinities as well as NaN, so the rounding below always works on a finite number.
    const double limit =
        std::isfinite(joint.miterLimit()) ? joint.miterLimit() : kDefaultMiterLimit;
    const double rounded = std::floor(limit + 0.5);
    // The limits are applied before the cast, as converting a double that does not fit in 16 bits
    // is undefined. 2.5 goes out as 3, 0.3 as 1 and 40000 as 32767.
    psLibSetMiterLimit(library_, static_cast<std::int16_t>(rounded < 1       ? 1
                                                           : rounded > 32767 ? 32767
                                                                             : rounded));
    // PostScript applies the miter limit to miter joins only, so join 0 is selected along with it.
    psLibSetLineJoin(library_, 0);
    joint.setChangedFlag(0);
    return takeStatus();
}

// Even-odd (0) is the procedure's 1, winding (1) its 0.
std::uint16_t GPostScript::visitFillMode(GFillMode& mode) {
    switchOutputMode(kDriverGraphics);
    // Any other value sends nothing and keeps the rule in force.
    if (mode.fillMode() == 0 || mode.fillMode() == 1) {
        psLibSetFillMode(library_, mode.fillMode() == 0 ? 1 : 0);
    }
    mode.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GPostScript::visitColorMap(GColorMap& map) {
    // No colour map is sent; the visit only switches the output mode and clears the flag.
    switchOutputMode(kDriverGraphics);
    map.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GPostScript::visitHalftone(GHalftone& halftone) {
    switchOutputMode(kDriverGraphics);
    halftone.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GPostScript::visitStringAttribute(GStringAttribute& attribute) {
    // String, enum and range attributes write nothing here, so they do not switch the output mode
    // either.
    attribute.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GPostScript::visitEnumAttribute(GEnumAttribute& attribute) {
    attribute.clearAllChanged();
    return takeStatus();
}

std::uint16_t GPostScript::visitRangeAttribute(GRangeAttribute& attribute) {
    attribute.setChangedFlag(0);
    return takeStatus();
}

// Only codes of kind 1 are sent; their high byte's upper nibble 0xA asks for transparency.
std::uint16_t GPostScript::visitRasterOperation(GRasterOperation& operation) {
    switchOutputMode(kDriverGraphics);
    if (operation.ropKind() == 1) {
        const std::uint16_t code = operation.rop();
        psLibSetRop(library_, code);
        // Sent with each code of kind 1, so that an opaque code switches off the transparency of
        // an earlier one. 0xA0F0 gives 1 and 0x00F0 gives 0.
        psLibSetTransparency(library_, (code >> 12) == 0xA ? 1 : 0);
    }
    operation.setChangedFlag(0);
    return takeStatus();
}

// The clip's fill rule when it has one; answers the region: 1 exterior, else 0.
std::int16_t GPostScript::writeClipMode(const GClippingRegion& region) {
    // The mode's own number goes out here, without the swap visitFillMode makes. Other values send
    // no rule.
    if (region.clipMode() == 0 || region.clipMode() == 1) {
        psLibSetClipMode(library_, region.clipMode() == 1 ? 1 : 0);
    }
    return region.clipRegion() == 1 ? 1 : 0;
}

std::uint16_t GPostScript::visitClipToPage(GClipToPage& clip) {
    switchOutputMode(kDriverGraphics);
    psLibInitClip(library_);
    clip.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GPostScript::visitClipToPath(GClipToPath& clip) {
    switchOutputMode(kDriverGraphics);
    // Must be set before the path is visited: it keeps visitPathGraphic from painting the path
    // that is to become the clip.
    setPathClipMode(1);
    const std::int16_t region = writeClipMode(clip);
    // The path's visit answers a failure of its members.
    std::uint16_t status = 0;
    if (GPathGraphic* path = clip.path()) {
        status = path->applyToPeripheral(*this);
    }
    psLibClipPath(library_, region);
    // Back to 0 before anything else is drawn, or later top-level paths would stay unpainted.
    setPathClipMode(0);
    clip.setChangedFlag(0);
    // A failure from the path takes precedence, and takeStatus is then not called.
    return status != 0 ? status : takeStatus();
}

std::uint16_t GPostScript::visitClipToRectangle(GClipToRectangle& clip) {
    switchOutputMode(kDriverGraphics);
    const std::int16_t region = writeClipMode(clip);
    const std::uint16_t count = clip.rectangleCount();
    // One rectangle has a procedure of its own. With a count of 0 neither branch runs, and the
    // clip area stays as it was.
    if (count == 1) {
        const GBox box = clip.rectangleAt(0);
        psLibClipRectangle(library_, {box.left, box.top}, {box.right, box.bottom}, region);
    } else if (count > 1) {
        // Several rectangles are gathered unpainted in one path and clipped once. Clipping to them
        // one after another would leave only the area they share, since each PostScript clip
        // narrows the last.
        psLibNewPath(library_);
        for (std::uint16_t i = 0; i < count; ++i) {
            const GBox box = clip.rectangleAt(i);
            psLibRectangle(library_, {box.left, box.top}, {box.right, box.bottom}, false);
        }
        psLibClipPath(library_, region);
    }
    clip.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GPostScript::visitClipToSingleRectangle(GClipToSingleRectangle& clip) {
    switchOutputMode(kDriverGraphics);
    const std::int16_t region = writeClipMode(clip);
    const GBox box = clip.rectangle();
    // The same call visitClipToRectangle makes for a count of 1; no path is needed.
    psLibClipRectangle(library_, {box.left, box.top}, {box.right, box.bottom}, region);
    clip.setChangedFlag(0);
    return takeStatus();
}

// The gray of a colour through the driver's converter (0 black, 255 white).
std::uint16_t GPostScript::grayOf(const GRGBColor& rgb) {
    // The mask keeps the converter's result to one byte, 0 to 255.
    return grayConverter()(rgb.red(), rgb.green(), rgb.blue()) & 0xFF;
}

// The pen always works in the RGB space, also in gray output.
std::int16_t GPostScript::setPenColor(GColorPaint& paint) {
    switchOutputMode(kDriverGraphics);
    const GColor* color = paint.color();
    // A paint without a colour sends nothing, so the pen colour in force remains; the answer is 0
    // either way.
    if (color == nullptr) {
        return 0;
    }
    const GRGBColor rgb = color->rgb();
    // The space goes out ahead of the colour, and is sent each time because setBrushColor may have
    // left it at gray.
    psLibSetColorSpace(library_, 1);
    if (colorMode_ == 1) {
        psLibSetPenRgb(library_, rgb.red(), rgb.green(), rgb.blue());
    } else {
        psLibSetPenGray(library_, grayOf(rgb));
    }
    return 0;
}

std::int16_t GPostScript::setBrushColor(GColorPaint& paint) {
    switchOutputMode(kDriverGraphics);
    const GColor* color = paint.color();
    if (color == nullptr) {
        return 0;
    }
    const GRGBColor rgb = color->rgb();
    // Here the space follows the output: 1 with three components in colour, 0 with a single gray
    // value otherwise. Each branch sends the space before the value, and the two must agree.
    if (colorMode_ == 1) {
        psLibSetColorSpace(library_, 1);
        psLibSetBrushRgb(library_, rgb.red(), rgb.green(), rgb.blue());
    } else {
        psLibSetColorSpace(library_, 0);
        psLibSetBrushGray(library_, grayOf(rgb));
    }
    return 0;
}
