// The PCL 5e writer's vector output: GL/2 mode and set-up, the graphic-state attributes and
// the shapes.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "command/GArcGraphic.h"
#include "command/GBrush.h"
#include "command/GCap.h"
#include "command/GChordGraphic.h"
#include "command/GClipToPage.h"
#include "command/GClipToPath.h"
#include "command/GClipToRectangle.h"
#include "command/GClipToSingleRectangle.h"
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
#include "command/GRectangleGraphic.h"
#include "command/GRoundedRectangleGraphic.h"
#include "command/GScanLineGraphic.h"
#include "command/GStartScanLine.h"
#include "command/GState.h"
#include "foundation/GTransformAttribute.h"
#include "foundation/SettingIds.h"
#include "pcl5/GPcl5e.h"
#include "pcl5/PclGeometry.h"
#include "raster/pipeline/GDitherMatrix.h"

namespace {
// GL/2 takes at most 20 dash lengths.
constexpr std::uint16_t kMaxDashes = 20;
// Set while figures are collected as a polygon, to be filled and edged together when it ends.
constexpr std::uint16_t kPathFlag = 1;
// Set once PM0 has been sent, which makes a following figure a subpolygon instead of a new
// polygon.
constexpr std::uint16_t kPolygonModeFlag = 2;

// A zero or non-finite factor counts as 1.
float usableScale(float value) {
    // Callers divide by the result, so 0 must not pass. Negative factors do pass, and mirror the
    // page.
    return std::isfinite(value) && value != 0.0f ? value : 1.0f;
}
} // namespace

// Switches to GL/2 if needed, sends the set-up if it is due, then writes those pending values
// whose bits are in flags. Pending bits not asked for stay set for a later call.
void GPcl5e::enterGL2(std::uint16_t flags) {
    // This comes before the mode test because setSourceTransparency writes a PCL command and may
    // itself leave GL/2.
    if ((flags & 1) != 0) {
        setSourceTransparency(1);
    }
    if (paint_.inGL2 == 0) {
        if (paint_.gl2SetUp == 0) {
            dropCachedPolygon();
            setPaintMode(2);
        }
        emit("#1B%%B");
        // Recorded before the set-up, since setLabelRotation below may call enterGL2 again and
        // must find the mode already entered.
        paint_.inGL2 = 1;
        if (paint_.gl2SetUp == 0) {
            // The default scale is sent only if no transform has been; visitTransformAttribute
            // sends its own SC, rotation and IR.
            if (paint_.transformSent == 0) {
                emit("SC0,%f1016A/1 10000/+%F6,0,-%f1016B/1 10000/+%F6,2",
                     {xResolution_, yResolution_});
                setLabelRotation(0);
                emit("IR0,100,0,100");
            }
            // The fill anchor corner sits on the PCL halftone grid.
            const std::int32_t cell = ditherMatrix_ != nullptr && ditherMatrix_->width() != 0
                                          ? ditherMatrix_->width()
                                          : 16;
            const std::int32_t originX =
                currentMedia() != nullptr ? currentMedia()->imageableOrigin().x : 0;
            // With a cell of 16 and an origin of 50 the anchor's x is 16 - (46 % 16) = 2. The two
            // leading zeros just fill the places of %fA and %fB.
            emit(capability(kPrinterResetBit) ? "WUAC%fC%A0,%fD%A0SP1PP1PW0TD1IW"
                                              : "WUAC%fC%A0,%fD%A0SP1PW0TD1IW",
                 {0, 0, cell - ((originX - 4) % cell), 4});
            paint_.selectedPen = 1;
            // No real width is -1, as applyPen holds widths to 0 or more, so the next setPenWidth
            // differs from the record.
            paint_.penWidth = -1;
            paint_.gl2SetUp = 1;
        }
    }
    const std::uint16_t pending = paint_.pendingGL2 & flags;
    if (pending == 0) {
        return;
    }
    std::string text;
    // Without the merge control capability nothing is written, but the pending bit is still
    // cleared below.
    if ((pending & kPendingMergeControl) != 0 && capability(kMergeControlBit)) {
        text += "MC1,%fA%A0";
    }
    if ((pending & kPendingTransparency) != 0) {
        text += "TR%fB%A0";
    }
    std::int32_t right = paint_.clipBox.right;
    if ((pending & kPendingInputWindow) != 0) {
        // A single clip box becomes a window whose left and top lie one dot further out, 100
        // becoming 99. For the other clip kinds a bare IW removes the window.
        if (paint_.clipKind == 1) {
            text += "IW%fC1-%A0,%fD1-%A0,%fE%A0,%fF%A0";
            const GMedia* media = currentMedia();
            // An edge-to-edge clip that reaches the imageable width is widened by the left margin
            // if the paper allows it. With width 4800, margin 50 and paper 4900, a right edge of
            // 4800 becomes 4850, which is just within 4900 - 50.
            if (edgeToEdge_ != 0 && media != nullptr && right >= media->imageableSize().x) {
                const std::int32_t wide = media->imageableSize().x + media->imageableOrigin().x;
                if (wide >= right && wide <= media->paperSize().x - media->imageableOrigin().x) {
                    right = wide;
                }
            }
        } else {
            text += "IW";
        }
        // writeBox and visitScanLineGraphic read this to learn whether the printer holds a window
        // they have to remove first.
        paint_.clipKindSent = paint_.clipKind;
    }
    paint_.pendingGL2 = static_cast<std::uint16_t>(paint_.pendingGL2 & ~pending);
    if (!text.empty()) {
        emit(text.c_str(), {paint_.logicalOperation, paint_.patternTransparency,
                            paint_.clipBox.left, paint_.clipBox.top, right, paint_.clipBox.bottom});
    }
}

// Returns to PCL, then writes the pending PCL values named in flags. With reset, the next enterGL2
// sends the whole set-up again.
void GPcl5e::leaveGL2(std::uint16_t flags, bool reset) {
    if (reset) {
        paint_.gl2SetUp = 0;
    }
    if (paint_.inGL2 != 0) {
        emit("#1B%%0A");
        paint_.inGL2 = 0;
        // While in GL/2, cursor_ follows the GL/2 pen, which says nothing about the PCL cursor; a
        // later move must not be skipped or shortened on the strength of it.
        cursor_.forget();
    }
    const std::uint16_t pending = paint_.pendingPcl & flags;
    if (pending == 0) {
        return;
    }
    std::string text;
    // The PCL transparency commands count the other way round from the fields, hence 1 minus the
    // value: a field of 1 is sent as 0.
    if ((pending & kPendingLogicalOperation) != 0 && capability(kMergeControlBit)) {
        text += "#1B*l%fA%A0O";
    }
    if ((pending & kPendingSourceTransparency) != 0) {
        text += "#1B*v%f1B-%A0N";
    }
    if ((pending & kPendingPatternTransparency) != 0) {
        text += "#1B*v%f1C-%A0O";
    }
    paint_.pendingPcl = static_cast<std::uint16_t>(paint_.pendingPcl & ~pending);
    if (!text.empty()) {
        emit(text.c_str(),
             {paint_.logicalOperation, paint_.sourceTransparency, paint_.patternTransparency});
    }
}

// Entering this way writes no pending values, as the flags are 0; they wait for a call that names
// them.
void GPcl5e::setGL2Mode(std::int16_t mode) {
    if (mode == 0) {
        leaveGL2();
    } else {
        enterGL2(0);
    }
}

// The pending bit says the printer holds the other value than the field; writing a value
// that differs from the field sets it, writing the field's clears it.
void GPcl5e::setPatternTransparency(std::int16_t value) {
    const bool differs = value != paint_.patternTransparency;
    std::uint16_t& pending = paint_.inGL2 != 0 ? paint_.pendingGL2 : paint_.pendingPcl;
    const std::uint16_t bit =
        paint_.inGL2 != 0 ? kPendingTransparency : kPendingPatternTransparency;
    if ((pending & bit) != 0) {
        if (differs) {
            return;
        }
        pending = static_cast<std::uint16_t>(pending & ~bit);
    } else if (differs) {
        pending |= bit;
    } else {
        return;
    }
    if (paint_.inGL2 != 0) {
        emit(value == 1 ? "TR1" : "TR0");
    } else {
        emit(value == 1 ? "#1B*v0O" : "#1B*v1O");
    }
}

void GPcl5e::setSourceTransparency(std::int16_t value) {
    const bool differs = value != paint_.sourceTransparency;
    const bool pending = (paint_.pendingPcl & kPendingSourceTransparency) != 0;
    // The same pending rule in short form: if the bit equals the difference, the printer already
    // holds this value. Otherwise the bit flips and the value is written.
    if (pending == differs) {
        return;
    }
    // The command is PCL, so GL/2 has to be left first; doing this after the test avoids a mode
    // switch when nothing changes.
    leaveGL2();
    paint_.pendingPcl ^= kPendingSourceTransparency;
    emit(value == 1 ? "#1B*v0N" : "#1B*v1N");
}

void GPcl5e::setPenWidth(std::int16_t width) {
    paint_.updatePenWidth(width, [&] {
        enterGL2(0);
        // Millimetres at 24 dots each, plus 0.001 against the truncation of the fraction.
        emit("PW%fA24/1 1000/+%F3", {width == 0 ? 2 : width + 1});
    });
}

void GPcl5e::setLabelRotation(std::int16_t angle) {
    paint_.updateLabelRotation(angle, [&] {
        enterGL2(0);
        emit("RO%fA%A0", {angle});
    });
}

// PM1 ends the current subpolygon but keeps polygon mode. The shapes call it before moving the
// pen, so that inside a path no line joins them to the figure before.
void GPcl5e::closeSubpolygon() {
    if ((paint_.polygonFlags & kPolygonModeFlag) != 0) {
        emit("PM1");
    }
}

// Opens the polygon for a closed figure, or joins the one an enclosing path has opened. The caller
// saves polygonFlags before this call and gives the saved value to endPolygon.
void GPcl5e::beginPolygon(bool closed) {
    if (closed) {
        paint_.polygonFlags |= kPathFlag;
    }
    if ((paint_.polygonFlags & kPathFlag) != 0) {
        // PM0 clears the printer's polygon buffer, so the cached points no longer tell what it
        // holds.
        dropCachedPolygon();
        if ((paint_.polygonFlags & kPolygonModeFlag) == 0) {
            emit("PM0");
            paint_.polygonFlags |= kPolygonModeFlag;
        }
    }
    if ((paint_.polygonFlags & kPolygonModeFlag) == 0) {
        // An open figure outside a path is stroked as it is drawn.
        const bool penOnly =
            paint_.paintBits == 1 && (paint_.penPaintKind == 0 || paint_.penPaintKind == 2);
        setPatternTransparency(penOnly ? 0 : paint_.patternTransparency);
        selectPaintFor(paint_.penPaintKind, 1);
    }
}

// The fill goes first so that the edge is drawn on top of it.
void GPcl5e::fillAndEdge() {
    if (brushActive()) {
        selectPaintFor(paint_.brushPaintKind, 2);
        emit("FP%fA%A0", {paint_.fillRule});
    }
    if (penActive()) {
        selectPaintFor(paint_.penPaintKind, 1);
        emit("EP");
    }
}

// Closes the polygon only for the figure that opened it. A lone shape has saved 0 against flags 3,
// so PM2 and the painting follow. A shape within a path has saved 3, finds no difference and
// leaves the closing to visitPathGraphic.
void GPcl5e::endPolygon(std::uint16_t saved) {
    if (((saved ^ paint_.polygonFlags) & kPathFlag) != 0) {
        emit("PM2");
        fillAndEdge();
        paint_.polygonFlags = saved;
    }
}

// True if the printer's polygon buffer still holds exactly these points, so that they need not be
// sent again. Any mismatch, and any use inside a path, drops the cache, since the caller is about
// to overwrite the buffer.
bool GPcl5e::matchesCachedPolygon(const GVectorGraphic& polygon) {
    const std::uint16_t count = polygon.pointCount();
    bool same = !isBuildingPath() && (paint_.polygonFlags & kPathFlag) == 0 &&
                paint_.cachedPolygon && paint_.cachedPolygon->size() == count;
    for (std::uint16_t i = count; same && i > 0; --i) {
        same =
            (*paint_.cachedPolygon)[i - 1] == *polygon.pointAt(static_cast<std::uint16_t>(i - 1));
    }
    if (!same) {
        dropCachedPolygon();
    }
    return same;
}

void GPcl5e::cachePolygon(const GVectorGraphic& polygon) {
    const GPoint* points = polygon.pointCount() > 0 ? polygon.pointAt(0) : nullptr;
    paint_.cachedPolygon.emplace(points, points + polygon.pointCount());
}

// Writes the points from first up to but not including count, which is an end index and not a
// length: first 1 and count 3 write points 1 and 2 as four numbers. count must not be below first,
// or the reserve size wraps round.
void GPcl5e::writePoints(const GPoint* points, std::size_t first, std::size_t count) {
    std::string text;
    text.reserve((count - first) * 12);
    // The longest value, -2147483648, takes 11 characters, so to_chars always has room.
    char number[12];
    for (std::size_t i = first; i < count; ++i) {
        for (std::int32_t value : {std::int32_t{points[i].x}, std::int32_t{points[i].y}}) {
            if (!text.empty()) {
                text += ',';
            }
            text.append(number, std::to_chars(number, number + sizeof number, value).ptr);
        }
    }
    emitText(text);
}

// The semicolon ends the PE command. The last point of a list must carry it, or the printer would
// read the following commands as coordinates.
void GPcl5e::writeEncodedPoint(std::int32_t x, std::int32_t y, bool last) {
    emit(last ? "%fA%G0%fB%G0;" : "%fA%G0%fB%G0", {x, y});
}

// Sends steps relative to cursor_, so cursor_ must hold the pen's true position on entry. An empty
// shape returns before PE is written, since no last point would follow to end it.
void GPcl5e::writeLineTo(const GVectorGraphic& shape) {
    const std::uint16_t count = shape.pointCount();
    if (count == 0) {
        return;
    }
    beginPolygon(false);
    emit("PE");
    for (std::uint16_t i = 0; i < count; ++i) {
        const GPoint p = *shape.pointAt(i);
        writeEncodedPoint(p.x - cursor_.x, p.y - cursor_.y, i + 1 == count);
        cursor_.x = p.x;
        cursor_.y = p.y;
    }
}

// Three points per segment, as each curve starts where the pen stands: two segments use points 0
// to 5, and point 5 becomes the new position.
void GPcl5e::writeBezierTo(const GVectorGraphic& shape) {
    const std::uint16_t segments = shape.bezierCount();
    if (segments == 0) {
        return;
    }
    beginPolygon(false);
    emit("PDBZ");
    writePoints(shape.pointAt(0), 0, 3u * segments);
    const GPoint last = *shape.pointAt(static_cast<std::uint16_t>(3 * segments - 1));
    cursor_.x = last.x;
    cursor_.y = last.y;
}

// Arcs, chords, pies and ellipses: the Bezier curve of the ellipse in the box.
void GPcl5e::writeCurve(const GVectorGraphic& shape, bool closed, bool pie) {
    enterGL2(13);
    closeSubpolygon();
    const GBox& box = shape.boundingBox();
    const PclBezierPoints curve =
        pclEllipseArc(box, *shape.endPoint(), *shape.startPoint(), shape.direction());
    const GPoint first = curve.points[0];
    const std::uint16_t saved = paint_.polygonFlags;
    const GPoint centre{static_cast<std::int16_t>((box.left + box.right) / 2),
                        static_cast<std::int16_t>((box.top + box.bottom) / 2)};
    if (pie) {
        emit("PU%fA%A0,%fB%A0", {centre.x, centre.y});
        beginPolygon(true);
        emit("PD%fA%A0,%fB%A0PD", {first.x, first.y});
    } else {
        emit("PU%fA%A0,%fB%A0", {first.x, first.y});
        beginPolygon(closed);
    }
    // A single point has no curve behind it, and a BZ without points must not be sent. Point 0 is
    // skipped in the list because the pen already stands there.
    if (curve.count > 1) {
        emit(pie ? "BZ" : "PDBZ");
        writePoints(curve.points.data(), 1, curve.count);
    }
    GPoint last = curve.points[curve.count - 1];
    if (pie) {
        emit("PD%fA%A0,%fB%A0", {centre.x, centre.y});
        last = centre;
    } else if (closed) {
        emit("PD%fA%A0,%fB%A0", {first.x, first.y});
        last = first;
    }
    cursor_.x = last.x;
    cursor_.y = last.y;
    endPolygon(saved);
}

std::uint16_t GPcl5e::visitArcGraphic(GArcGraphic& shape) {
    writeCurve(shape, false, false);
    return takeStatus();
}

std::uint16_t GPcl5e::visitChordGraphic(GChordGraphic& shape) {
    writeCurve(shape, true, false);
    return takeStatus();
}

std::uint16_t GPcl5e::visitPieGraphic(GPieGraphic& shape) {
    writeCurve(shape, true, true);
    return takeStatus();
}

// The top centre serves as both start and end, so the arc runs all the way round and the cursor
// ends where it began.
std::uint16_t GPcl5e::visitEllipseGraphic(GEllipseGraphic& shape) {
    enterGL2(13);
    closeSubpolygon();
    const GBox& box = shape.boundingBox();
    const GPoint top{static_cast<std::int16_t>((box.left + box.right) / 2), box.top};
    const PclBezierPoints curve = pclEllipseArc(box, top, top, 0);
    const std::uint16_t saved = paint_.polygonFlags;
    emit("PU%fA%A0,%fB%A0", {curve.points[0].x, curve.points[0].y});
    beginPolygon(true);
    emit("PDBZ");
    writePoints(curve.points.data(), 1, curve.count);
    cursor_.x = curve.points[0].x;
    cursor_.y = curve.points[0].y;
    endPolygon(saved);
    return takeStatus();
}

std::uint16_t GPcl5e::visitPolygonGraphic(GPolygonGraphic& shape) {
    enterGL2(13);
    closeSubpolygon();
    // On a match the points are already in the printer, and only the painting is repeated.
    if (matchesCachedPolygon(shape)) {
        refillCachedPolygon();
        return takeStatus();
    }
    const std::uint16_t count = shape.pointCount();
    if (count == 0) {
        return takeStatus();
    }
    const GPoint first = *shape.pointAt(0);
    const std::uint16_t saved = paint_.polygonFlags;
    // The start is absolute and pen-up; the steps after it are relative. Points (10,10), (20,10),
    // (20,30) give the steps 0,0, then 10,0, then 0,20 and finally -10,-20 back to the start.
    emit("PE=<%fA%G0%fB%G0;", {first.x, first.y});
    beginPolygon(true);
    emit("PE");
    GPoint previous = first;
    for (std::uint16_t i = 0; i < count; ++i) {
        const GPoint p = *shape.pointAt(i);
        writeEncodedPoint(p.x - previous.x, p.y - previous.y, false);
        previous = p;
    }
    writeEncodedPoint(first.x - previous.x, first.y - previous.y, true);
    cursor_.x = first.x;
    cursor_.y = first.y;
    const bool outsidePath = (saved & kPathFlag) == 0;
    endPolygon(saved);
    // Inside a path the buffer also holds the other figures, so one polygon does not describe it.
    // The caching follows the drawing because beginPolygon drops the earlier cache.
    if (outsidePath) {
        cachePolygon(shape);
    }
    return takeStatus();
}

std::uint16_t GPcl5e::visitPolyLineGraphic(GPolyLineGraphic& shape) {
    enterGL2(13);
    closeSubpolygon();
    const GPoint start = *shape.startPoint();
    const std::uint16_t saved = paint_.polygonFlags;
    emit("PE=<%fA%G0%fB%G0;", {start.x, start.y});
    // writeLineTo takes its first step from cursor_, so the start just sent has to be recorded
    // before the call.
    cursor_.x = start.x;
    cursor_.y = start.y;
    ++pathDepth_;
    writeLineTo(shape);
    --pathDepth_;
    endPolygon(saved);
    return takeStatus();
}

// No move is sent: the line goes on from where the last figure left cursor_.
std::uint16_t GPcl5e::visitPolyLineToGraphic(GPolyLineToGraphic& shape) {
    enterGL2(13);
    closeSubpolygon();
    const std::uint16_t saved = paint_.polygonFlags;
    writeLineTo(shape);
    endPolygon(saved);
    return takeStatus();
}

std::uint16_t GPcl5e::visitPolyBezierGraphic(GPolyBezierGraphic& shape) {
    // Returns before the move, so an empty curve changes neither the pen nor the cached polygon.
    if (shape.bezierCount() == 0) {
        return takeStatus();
    }
    enterGL2(13);
    closeSubpolygon();
    const GPoint start = *shape.startPoint();
    const std::uint16_t saved = paint_.polygonFlags;
    emit("PU%fA%A0,%fB%A0", {start.x, start.y});
    beginPolygon(false);
    ++pathDepth_;
    writeBezierTo(shape);
    --pathDepth_;
    endPolygon(saved);
    return takeStatus();
}

std::uint16_t GPcl5e::visitPolyBezierToGraphic(GPolyBezierToGraphic& shape) {
    enterGL2(13);
    closeSubpolygon();
    const std::uint16_t saved = paint_.polygonFlags;
    writeBezierTo(shape);
    endPolygon(saved);
    return takeStatus();
}

std::uint16_t GPcl5e::visitPathGraphic(GPathGraphic& path) {
    enterGL2(13);
    const std::uint16_t saved = paint_.polygonFlags;
    // An open path without a brush needs no polygon, and its members are stroked as they come.
    // Otherwise this call sets the flags, the members find them set and add subpolygons, and the
    // endPolygon here fills and edges them all at once.
    if (brushActive() || path.isClosed() != 0) {
        beginPolygon(true);
    }
    visitPathMembers(path);
    endPolygon(saved);
    return takeStatus();
}

// A box outlined or inside a path goes as a polygon; a brush-only box as a filled rectangle.
void GPcl5e::writeBox(GBox box) {
    if (box.left > box.right) {
        std::swap(box.left, box.right);
    }
    if (box.top > box.bottom) {
        std::swap(box.top, box.bottom);
    }
    if (isBuildingPath() || penActive()) {
        enterGL2(13);
        closeSubpolygon();
        const std::uint16_t saved = paint_.polygonFlags;
        emit("PE=<%fA%G0%fB%G0;", {box.left, box.top});
        beginPolygon(true);
        // Four relative steps lead round the box: for 10,10 to 30,20 they are 20,0, then 0,10,
        // then -20,0 and 0,-10, back at the corner.
        emit("PE%fC%G0%f0%G0%f0%G0%fD%G0%f0C-%G0%f0%G0%f0%G0%f0D-%G0;",
             {0, 0, box.right - box.left, box.bottom - box.top});
        endPolygon(saved);
    } else if (brushActive()) {
        // The box is cut to the clip box here, so the fill needs no window and the one in force
        // can be lifted below. A box with nothing left writes nothing and leaves the cursor alone.
        if (paint_.clipKind == 1) {
            box.left = std::max(box.left, paint_.clipBox.left);
            box.top = std::max(box.top, paint_.clipBox.top);
            box.right = std::min(box.right, paint_.clipBox.right);
            box.bottom = std::min(box.bottom, paint_.clipBox.bottom);
        }
        if (box.right <= box.left || box.bottom <= box.top) {
            return;
        }
        const bool quick = capability(kRectangleBit);
        // RR works through the printer's polygon buffer, so the cached polygon would no longer
        // match it.
        if (!quick) {
            dropCachedPolygon();
        }
        // 5 lacks the bit of value 8 that the 13 of the other shapes contains, so that pending
        // value is not written here but waits.
        enterGL2(5);
        selectPaintFor(paint_.brushPaintKind, 2);
        const bool resetWindow = paint_.clipKindSent == 1;
        const char* text = quick ? (resetWindow ? "IWPU%fA%A0,%fB%A0RQ%fC%A0,%fD%A0"
                                                : "PU%fA%A0,%fB%A0RQ%fC%A0,%fD%A0")
                                 : (resetWindow ? "IWPU%fA%A0,%fB%A0RR%fC%A0,%fD%F1"
                                                : "PU%fA%A0,%fB%A0RR%fC%A0,%fD%F1");
        emit(text, {box.left, box.top, box.right - box.left, box.bottom - box.top});
        if (resetWindow) {
            paint_.clipKindSent = 0;
            // The printer now has no window. If a single clip box is still in force it becomes
            // pending again for the next shape; otherwise no window is what is wanted, and the bit
            // is cleared.
            paint_.pendingGL2 = paint_.clipKind == 1 ? (paint_.pendingGL2 | kPendingInputWindow)
                                                     : (paint_.pendingGL2 & ~kPendingInputWindow);
        }
    } else {
        return;
    }
    cursor_.x = box.left;
    cursor_.y = box.top;
}

std::uint16_t GPcl5e::visitRectangleGraphic(GRectangleGraphic& shape) {
    if (paint_.clipKind == 2 && !paint_.clipRectangles.empty()) {
        for (const GBox& box : paint_.clipRectangles) {
            writeBox(box);
        }
    } else {
        writeBox(shape.boundingBox());
    }
    return takeStatus();
}

std::uint16_t GPcl5e::visitRoundedRectangleGraphic(GRoundedRectangleGraphic& shape) {
    enterGL2(13);
    closeSubpolygon();
    const GBox& box = shape.boundingBox();
    const GPoint corner = *shape.cornerSize();
    const std::uint16_t saved = paint_.polygonFlags;
    // The corner size is the full ellipse, so the radii are half of it: a corner of 20 by 10 gives
    // 10 and 5.
    const std::int32_t e = corner.x / 2;
    const std::int32_t f = corner.y / 2;
    emit("PU%fAE+%A0,%fB%A0", {box.left, box.top, box.right, box.bottom, e, f});
    beginPolygon(true);
    // Equal corner sizes allow true quarter circles with AA. Otherwise each corner is a Bezier
    // curve whose control points lie 0.46 of the radius from the box corner, close to a quarter
    // ellipse: with right 200 and radius 10 the first has x = 195.4. Both forms go along the top,
    // right, bottom and left sides and end at the start.
    if (corner.x == corner.y) {
        emit(
            "PD%fCE-%A0,%fB%A0AA%fCE-%A0,%fBF+%A0,90PD%fC%A0,%fDF-%A0AA%fCE-%A0,%fDF-%A0,90PD%fAE+"
            "%A0,%fD%A0AA%fAE+%A0,%fDF-%A0,90PD%fA%A0,%fBF+%A0AA%fAE+%A0,%fBF+%A0,90PD%fCE-%A0,%fB%"
            "A0",
            {box.left, box.top, box.right, box.bottom, e, f});
    } else {
        emit("PD%fCE-%A0,%fB%A0BZ%fCE0.46*-%A0,%fB%A0,%fC%A0,%fBF0.46*+%A0,%fC%A0,%fBF+%A0PD%fC%"
             "A0,%fDF-%A0BZ%fC%A0,%fDF0.46*-%A0,%fCE0.46*-%A0,%fD%A0,%fCE-%A0,%fD%A0PD%fAE+%A0,%"
             "fD%A0BZ%fAE0.46*+%A0,%fD%A0,%fA%A0,%fDF0.46*-%A0,%fA%A0,%fDF-%A0PD%fA%A0,%fBF+%"
             "A0BZ%fA%A0,%fBF0.46*+%A0,%fAE0.46*+%A0,%fB%A0,%fAE+%A0,%fB%A0PD%fCE-%A0,%fB%A0",
             {box.left, box.top, box.right, box.bottom, e, f});
    }
    cursor_.x = static_cast<std::int16_t>(box.left + e);
    cursor_.y = box.top;
    endPolygon(saved);
    return takeStatus();
}

// Selects the brush paint once for the block; visitScanLineGraphic relies on this and does not
// select it again.
std::uint16_t GPcl5e::visitStartScanLine(GStartScanLine&) {
    inScanLineBlock_ = 1;
    enterGL2(5);
    selectPaintFor(paint_.brushPaintKind, 2);
    return takeStatus();
}

std::uint16_t GPcl5e::visitScanLineGraphic(GScanLineGraphic& line) {
    const std::int16_t y = line.y();
    // Clipping is done by hand, line by line and run by run, which lets the window be lifted
    // below. Both edges of the clip box count as inside.
    if (paint_.clipKind == 1 && (y < paint_.clipBox.top || y > paint_.clipBox.bottom)) {
        return takeStatus();
    }
    enterGL2(0);
    setPatternTransparency(
        paint_.brushPaintKind == 1 || paint_.brushPaintKind == 3 ? paint_.patternTransparency : 0);
    if (paint_.clipKindSent == 1) {
        emit("IW");
        paint_.clipKindSent = 0;
        paint_.pendingGL2 = paint_.clipKind == 1 ? (paint_.pendingGL2 | kPendingInputWindow)
                                                 : (paint_.pendingGL2 & ~kPendingInputWindow);
    }
    // The scale travels as an integer with two decimals kept. The template divides 190 by it:
    // scale 1 gives 190 / 100 = 1.9 units, scale 2 gives 0.95, so a line stays about 1.9 device
    // dots high.
    const auto height =
        static_cast<std::int32_t>(std::clamp(static_cast<double>(paint_.scaleY) * 100, -1e9, 1e9));
    // Runs are numbered from 1, and a run's point holds its first x in x and its end in y: (10,
    // 40) is drawn 30 wide from 10.
    for (std::uint16_t i = 1; i <= line.runCount(); ++i) {
        std::int32_t start = line.runAt(i)->x;
        std::int32_t end = line.runAt(i)->y;
        if (paint_.clipKind == 1) {
            if (end < paint_.clipBox.left || start > paint_.clipBox.right) {
                continue;
            }
            start = std::max<std::int32_t>(start, paint_.clipBox.left);
            end = std::min<std::int32_t>(end, paint_.clipBox.right);
        }
        emit("PU%fA%A0,%fB%A0RR%fC%A0,%f190D/%F1", {start, y, end - start, height});
    }
    return takeStatus();
}

std::uint16_t GPcl5e::visitEndScanLine(GEndScanLine&) {
    inScanLineBlock_ = 0;
    return takeStatus();
}

std::uint16_t GPcl5e::visitPen(GPen& pen) {
    // LT without parameters returns to solid lines. It is sent only after a dashed pen, as the
    // record shows.
    if (paint_.dashed != 0) {
        enterGL2(0);
        emit("LT");
        paint_.dashed = 0;
    }
    applyPen(pen);
    pen.setChangedFlag(0);
    return takeStatus();
}

// The pen's paint and its width scaled by the transform, held to 0 ... 32766 dots.
void GPcl5e::applyPen(GPen& pen) {
    paint_.paintBits |= 1;
    if (GPaint* paint = pen.paint()) {
        paint->applyAsPen(*this);
    }
    // Width 3 at scale 2.5 gives 7.5, cut to 7. The limit of 32766 leaves room for the dot that
    // setPenWidth adds.
    const double width = std::clamp(static_cast<double>(pen.width()) * paint_.scaleX, 0.0, 32766.0);
    setPenWidth(static_cast<std::int16_t>(width));
}

// A pattern GL/2 cannot take (no lengths, a negative one or a sum of 0) draws solid; more than
// 20 lengths keep the first 20.
std::uint16_t GPcl5e::visitDashedPen(GDashedPen& pen) {
    const std::uint16_t count = std::min(pen.dashCount(), kMaxDashes);
    std::int32_t sum = 0;
    bool usable = count > 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        usable = usable && pen.dashArray()[i] >= 0;
        sum += pen.dashArray()[i];
    }
    if (!usable || sum <= 0) {
        return visitPen(pen);
    }
    applyPen(pen);
    enterGL2(0);
    // UL1 must come before LT1, as it defines the line type that LT1 then selects. The lengths
    // give the proportions and LT the length of the whole pattern in millimetres: a sum of 300 at
    // 600 dots per inch is 300 * 25 / 600 = 12.5.
    std::string text = "UL1";
    for (std::uint16_t i = 0; i < count; ++i) {
        text += ',' + std::to_string(pen.dashArray()[i]);
    }
    emitText(text);
    emit("LT1,%fA25*B/%F2,1", {sum, (xResolution_ + yResolution_) / 2});
    paint_.dashed = 1;
    pen.setChangedFlag(0);
    return takeStatus();
}

// Only the bit is cleared; the pen's width, paint and line type stay recorded for the next pen.
std::uint16_t GPcl5e::visitNoPen(GNoPen& pen) {
    paint_.paintBits &= ~1u;
    pen.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GPcl5e::visitBrush(GBrush& brush) {
    // A brush without a paint keeps the paint applied before it but still switches filling on.
    if (GPaint* paint = brush.paint()) {
        paint->applyAsBrush(*this);
    }
    paint_.paintBits |= 2;
    brush.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GPcl5e::visitNoBrush(GNoBrush& brush) {
    paint_.paintBits &= ~2u;
    brush.setChangedFlag(0);
    return takeStatus();
}

// Round, square and flat caps.
std::uint16_t GPcl5e::visitCap(GCap& cap) {
    static constexpr std::int32_t kCaps[] = {4, 2, 1};
    // The value indexes the table, so it must be checked first. One outside the table leaves the
    // printer's cap as it was.
    if (cap.cap() >= 0 && cap.cap() <= 2) {
        enterGL2(0);
        emit("LA1,%fA%A0", {kCaps[cap.cap()]});
    }
    cap.setChangedFlag(0);
    return takeStatus();
}

// Mitered, round, beveled and no joins.
std::uint16_t GPcl5e::visitJoint(GJoint& joint) {
    static constexpr std::int32_t kJoins[] = {1, 4, 5, 6};
    if (joint.join() >= 0 && joint.join() <= 3) {
        enterGL2(0);
        emit("LA2,%fA%A0", {kJoins[joint.join()]});
    }
    joint.setChangedFlag(0);
    return takeStatus();
}

// A limit that is not a number writes nothing; others are held to 1 ... 32767.
std::uint16_t GPcl5e::visitMiterJoint(GMiterJoint& joint) {
    const double limit = joint.miterLimit();
    if (!std::isnan(limit)) {
        enterGL2(0);
        // Kind 2 with value 1 selects mitered joins and kind 3 sets the limit, whose fraction is
        // dropped: 2.7 is sent as 2.
        emit("LA2,1,3,%fA%A0", {static_cast<std::int32_t>(std::clamp(limit, 1.0, 32767.0))});
    }
    joint.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GPcl5e::visitFillMode(GFillMode& mode) {
    // Nothing is sent here; fillAndEdge passes the rule with each FP. Another value keeps the rule
    // set before.
    if (mode.fillMode() == 0 || mode.fillMode() == 1) {
        paint_.fillRule = mode.fillMode();
    }
    mode.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GPcl5e::visitClipToPage(GClipToPage& clip) {
    paint_.clipKind = 0;
    // The window is not written now but by the next enterGL2 that asks for it, so several clip
    // changes in a row cost one IW.
    paint_.pendingGL2 |= kPendingInputWindow;
    clip.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GPcl5e::visitClipToPath(GClipToPath& clip) {
    clip.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GPcl5e::visitClipToRectangle(GClipToRectangle& clip) {
    const std::uint16_t count = clip.rectangleCount();
    paint_.clipRectangles.clear();
    // No rectangle at all counts as an empty clip box, not as no clip. Two or more cannot be one
    // GL/2 window, so they are kept in a list and enterGL2 sends a bare IW.
    if (count < 2) {
        paint_.clipBox = count == 1 ? clip.rectangleAt(0) : GBox{};
        paint_.clipKind = 1;
    } else {
        for (std::uint16_t i = 0; i < count; ++i) {
            paint_.clipRectangles.push_back(clip.rectangleAt(i));
        }
        paint_.clipKind = 2;
    }
    paint_.pendingGL2 |= kPendingInputWindow;
    clip.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GPcl5e::visitClipToSingleRectangle(GClipToSingleRectangle& clip) {
    paint_.clipBox = clip.rectangle();
    paint_.clipRectangles.clear();
    paint_.clipKind = 1;
    paint_.pendingGL2 |= kPendingInputWindow;
    clip.setChangedFlag(0);
    return takeStatus();
}

// The scaling maps the transform's page into device dots; a zero or non-finite scale counts
// as 1.
std::uint16_t GPcl5e::visitTransformAttribute(GTransformAttribute& transform) {
    if (!isInPage()) {
        return takeStatus();
    }
    paint_.scaleX = usableScale(transform.scale().x);
    paint_.scaleY = usableScale(transform.scale().y);
    // Declared out here because media may refer to it until the end of the method.
    const GMedia none;
    const GMedia& media = currentMedia() != nullptr ? *currentMedia() : none;
    const double ox = transform.origin().x;
    const double oy = transform.origin().y;
    const double iox = media.imageableOrigin().x;
    const double ioy = media.imageableOrigin().y;
    const double isx = media.imageableSize().x;
    const double isy = media.imageableSize().y;
    double e = (iox - ox) / paint_.scaleX;
    double f = (ioy - oy) / paint_.scaleY;
    std::int16_t angle = transform.angle();
    // At 90 and 270 degrees the axes change places, so e comes from the y values and f from the x
    // values, each with its own scale. An angle not listed is handled as 0.
    switch (angle) {
    case 90:
        e = (oy - isy - ioy) / paint_.scaleY;
        f = (iox - ox) / paint_.scaleX;
        break;
    case 180:
        e = (ox - isx - iox) / paint_.scaleX;
        f = (oy - isy - ioy) / paint_.scaleY;
        break;
    case 270:
        e = (ioy - oy) / paint_.scaleY;
        f = (ox - isx - iox) / paint_.scaleX;
        break;
    default:
        angle = 0;
        break;
    }
    const auto truncated = [](double value) {
        // Converting a double beyond the 32-bit range is undefined, so the value is held to the
        // range first.
        return static_cast<std::int32_t>(std::clamp(value, -2147483647.0, 2147483647.0));
    };
    // The page direction is a PCL command and must be sent outside GL/2.
    leaveGL2();
    // Set before enterGL2, whose set-up would otherwise send the default scale as well.
    paint_.transformSent = 1;
    paint_.givenTransform = transform;
    emit("#1B&a%fA%A0P", {angle});
    enterGL2(0);
    // The factor 20000 carries the fraction through an integer argument and is divided out by the
    // template: scale 1 at 600 dots per inch gives 33866 / 20000 = 1.6933 plotter units per dot.
    // The y factor is negative because GL/2 counts upwards and the page downwards.
    emit("SC%fE%A0,%fA 20000/%F7,%fF%A0,-%fB 20000/%F7,2",
         {truncated(paint_.scaleX * 1016.0 * 20000 / xResolution_),
          truncated(paint_.scaleY * 1016.0 * 20000 / yResolution_), 0, 0, truncated(e),
          truncated(f)});
    setLabelRotation(angle);
    emit("IR0,100,0,100");
    transform.setChangedFlag(0);
    return takeStatus();
}

// Prefers the transform last sent to the printer, then the one in the graphic state; with neither,
// the result stays as constructed. Text placement and the clip box both start from this.
GPcl5e::PageTransform GPcl5e::pageTransform() {
    PageTransform result;
    const GState* graphics = findStateSet(kGraphicSetId);
    const auto* transform = paint_.givenTransform ? &*paint_.givenTransform
                            : graphics != nullptr
                                ? dynamic_cast<const GTransformAttribute*>(
                                      graphics->findByClassId(GTransformAttribute::kClassId))
                                : nullptr;
    if (transform == nullptr) {
        return result;
    }
    result.scaleX = usableScale(transform->scale().x);
    result.scaleY = usableScale(transform->scale().y);
    result.angle = transform->angle();
    const GMedia none;
    const GMedia& media = currentMedia() != nullptr ? *currentMedia() : none;
    const double x = transform->origin().x;
    const double y = transform->origin().y;
    const double iox = media.imageableOrigin().x;
    const double isx = media.imageableSize().x;
    const double isy = media.imageableSize().y;
    result.originX = x;
    result.originY = y;
    // Turns the origin into the rotated page's own axes, measured from the opposite edge where the
    // direction reverses. At 180 degrees, a width of 4800, a margin of 50 and x = 0 give 4800 +
    // 100 - 0 = 4900.
    switch (result.angle) {
    case 90:
        result.originY = x - iox;
        result.originX = media.paperSize().y - y + iox + 1;
        break;
    case 180:
        result.originX = isx + 2 * iox - x;
        result.originY = isy - media.imageableOrigin().y - y;
        break;
    case 270:
        result.originX = iox + y;
        result.originY = isx + iox - x;
        break;
    default:
        break;
    }
    return result;
}

GScalePair GPcl5e::transformScale() {
    const PageTransform t = pageTransform();
    return {static_cast<float>(t.scaleX), static_cast<float>(t.scaleY)};
}

namespace {
// Holds the range before the cast, which cuts toward zero: 40000 gives 32767 and -3.7 gives -3.
std::int16_t toCoordinate(double value) {
    return static_cast<std::int16_t>(std::clamp(value, -32768.0, 32767.0));
}
} // namespace

// Scales, then shifts by the page origin; the left margin is taken off x alone. With scale 2,
// origin 50 and margin 50, x = 100 becomes 200.
GPoint GPcl5e::toPagePoint(std::int16_t x, std::int16_t y) {
    const PageTransform t = pageTransform();
    const double iox = currentMedia() != nullptr ? currentMedia()->imageableOrigin().x : 0;
    return {toCoordinate(x * t.scaleX + t.originX - iox), toCoordinate(y * t.scaleY + t.originY)};
}

// A vector is a distance, so it is scaled but not shifted by the origin.
GPoint GPcl5e::toPageVector(std::int16_t x, std::int16_t y) {
    const PageTransform t = pageTransform();
    return {toCoordinate(x * t.scaleX), toCoordinate(y * t.scaleY)};
}
