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
constexpr std::uint16_t kPathFlag = 1;
constexpr std::uint16_t kPolygonModeFlag = 2;

// A zero or non-finite factor counts as 1.
float usableScale(float value) {
    return std::isfinite(value) && value != 0.0f ? value : 1.0f;
}
} // namespace

void GPcl5e::resetGL2PageState() {
    transformSent_ = 0;
    givenTransform_.reset();
    labelRotation_ = -1;
    penWidth_ = -1;
    selectedPen_ = 255;
    fillType_ = -1;
    polygonFlags_ = 0;
    gl2FillSent_ = false;
    pclFillSent_ = false;
    penColorCache_ = {};
    brushColorCache_ = {};
    dropCachedPolygon();
}

void GPcl5e::enterGL2(std::uint16_t flags) {
    if ((flags & 1) != 0) {
        setSourceTransparency(1);
    }
    if (inGL2_ == 0) {
        if (gl2SetUp_ == 0) {
            dropCachedPolygon();
            setPaintMode(2);
        }
        emit("#1B%%B");
        inGL2_ = 1;
        if (gl2SetUp_ == 0) {
            if (transformSent_ == 0) {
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
            emit(capability(kPrinterResetBit) ? "WUAC%fC%A0,%fD%A0SP1PP1PW0TD1IW"
                                              : "WUAC%fC%A0,%fD%A0SP1PW0TD1IW",
                 {0, 0, cell - ((originX - 4) % cell), 4});
            selectedPen_ = 1;
            penWidth_ = -1;
            gl2SetUp_ = 1;
        }
    }
    const std::uint16_t pending = pendingGL2_ & flags;
    if (pending == 0) {
        return;
    }
    std::string text;
    if ((pending & kPendingMergeControl) != 0 && capability(kMergeControlBit)) {
        text += "MC1,%fA%A0";
    }
    if ((pending & kPendingTransparency) != 0) {
        text += "TR%fB%A0";
    }
    std::int32_t right = clipBox_.right;
    if ((pending & kPendingInputWindow) != 0) {
        if (clipKind_ == 1) {
            text += "IW%fC1-%A0,%fD1-%A0,%fE%A0,%fF%A0";
            const GMedia* media = currentMedia();
            if (edgeToEdge_ != 0 && media != nullptr && right >= media->imageableSize().x) {
                const std::int32_t wide = media->imageableSize().x + media->imageableOrigin().x;
                if (wide >= right && wide <= media->paperSize().x - media->imageableOrigin().x) {
                    right = wide;
                }
            }
        } else {
            text += "IW";
        }
        clipKindSent_ = clipKind_;
    }
    pendingGL2_ = static_cast<std::uint16_t>(pendingGL2_ & ~pending);
    if (!text.empty()) {
        emit(text.c_str(), {logicalOperation_, patternTransparency_, clipBox_.left, clipBox_.top,
                            right, clipBox_.bottom});
    }
}

void GPcl5e::leaveGL2(std::uint16_t flags, bool reset) {
    if (reset) {
        gl2SetUp_ = 0;
    }
    if (inGL2_ != 0) {
        emit("#1B%%0A");
        inGL2_ = 0;
        cursorXUnknown_ = 1;
        cursorYUnknown_ = 1;
    }
    const std::uint16_t pending = pendingPcl_ & flags;
    if (pending == 0) {
        return;
    }
    std::string text;
    if ((pending & kPendingLogicalOperation) != 0 && capability(kMergeControlBit)) {
        text += "#1B*l%fA%A0O";
    }
    if ((pending & kPendingSourceTransparency) != 0) {
        text += "#1B*v%f1B-%A0N";
    }
    if ((pending & kPendingPatternTransparency) != 0) {
        text += "#1B*v%f1C-%A0O";
    }
    pendingPcl_ = static_cast<std::uint16_t>(pendingPcl_ & ~pending);
    if (!text.empty()) {
        emit(text.c_str(), {logicalOperation_, sourceTransparency_, patternTransparency_});
    }
}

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
    const bool differs = value != patternTransparency_;
    std::uint16_t& pending = inGL2_ != 0 ? pendingGL2_ : pendingPcl_;
    const std::uint16_t bit = inGL2_ != 0 ? kPendingTransparency : kPendingPatternTransparency;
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
    if (inGL2_ != 0) {
        emit(value == 1 ? "TR1" : "TR0");
    } else {
        emit(value == 1 ? "#1B*v0O" : "#1B*v1O");
    }
}

void GPcl5e::setSourceTransparency(std::int16_t value) {
    const bool differs = value != sourceTransparency_;
    const bool pending = (pendingPcl_ & kPendingSourceTransparency) != 0;
    if (pending == differs) {
        return;
    }
    leaveGL2();
    pendingPcl_ ^= kPendingSourceTransparency;
    emit(value == 1 ? "#1B*v0N" : "#1B*v1N");
}

void GPcl5e::setPenWidth(std::int16_t width) {
    if (width == penWidth_) {
        return;
    }
    enterGL2(0);
    // Millimetres at 24 dots each, plus 0.001 against the truncation of the fraction.
    emit("PW%fA24/1 1000/+%F3", {width == 0 ? 2 : width + 1});
    penWidth_ = width;
}

void GPcl5e::setLabelRotation(std::int16_t angle) {
    if (angle == labelRotation_) {
        return;
    }
    enterGL2(0);
    emit("RO%fA%A0", {angle});
    labelRotation_ = angle;
}

void GPcl5e::closeSubpolygon() {
    if ((polygonFlags_ & kPolygonModeFlag) != 0) {
        emit("PM1");
    }
}

void GPcl5e::beginPolygon(bool closed) {
    if (closed) {
        polygonFlags_ |= kPathFlag;
    }
    if ((polygonFlags_ & kPathFlag) != 0) {
        dropCachedPolygon();
        if ((polygonFlags_ & kPolygonModeFlag) == 0) {
            emit("PM0");
            polygonFlags_ |= kPolygonModeFlag;
        }
    }
    if ((polygonFlags_ & kPolygonModeFlag) == 0) {
        // An open figure outside a path is stroked as it is drawn.
        const bool penOnly = paintBits_ == 1 && (penPaintKind_ == 0 || penPaintKind_ == 2);
        setPatternTransparency(penOnly ? 0 : patternTransparency_);
        selectPaintFor(penPaintKind_, 1);
    }
}

void GPcl5e::fillAndEdge() {
    if (brushActive()) {
        selectPaintFor(brushPaintKind_, 2);
        emit("FP%fA%A0", {fillRule_});
    }
    if (penActive()) {
        selectPaintFor(penPaintKind_, 1);
        emit("EP");
    }
}

void GPcl5e::endPolygon(std::uint16_t saved) {
    if (((saved ^ polygonFlags_) & kPathFlag) != 0) {
        emit("PM2");
        fillAndEdge();
        polygonFlags_ = saved;
    }
}

bool GPcl5e::matchesCachedPolygon(const GVectorGraphic& polygon) {
    const std::uint16_t count = polygon.pointCount();
    bool same = !isBuildingPath() && (polygonFlags_ & kPathFlag) == 0 && cachedPolygon_ &&
                cachedPolygon_->size() == count;
    for (std::uint16_t i = count; same && i > 0; --i) {
        same = (*cachedPolygon_)[i - 1] == *polygon.pointAt(static_cast<std::uint16_t>(i - 1));
    }
    if (!same) {
        dropCachedPolygon();
    }
    return same;
}

void GPcl5e::cachePolygon(const GVectorGraphic& polygon) {
    const GPoint* points = polygon.pointCount() > 0 ? polygon.pointAt(0) : nullptr;
    cachedPolygon_.emplace(points, points + polygon.pointCount());
}

void GPcl5e::writePoints(const GPoint* points, std::size_t first, std::size_t count) {
    std::string text;
    text.reserve((count - first) * 12);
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

void GPcl5e::writeEncodedPoint(std::int32_t x, std::int32_t y, bool last) {
    emit(last ? "%fA%G0%fB%G0;" : "%fA%G0%fB%G0", {x, y});
}

void GPcl5e::writeLineTo(const GVectorGraphic& shape) {
    const std::uint16_t count = shape.pointCount();
    if (count == 0) {
        return;
    }
    beginPolygon(false);
    emit("PE");
    for (std::uint16_t i = 0; i < count; ++i) {
        const GPoint p = *shape.pointAt(i);
        writeEncodedPoint(p.x - cursorX_, p.y - cursorY_, i + 1 == count);
        cursorX_ = p.x;
        cursorY_ = p.y;
    }
}

void GPcl5e::writeBezierTo(const GVectorGraphic& shape) {
    const std::uint16_t segments = shape.bezierCount();
    if (segments == 0) {
        return;
    }
    beginPolygon(false);
    emit("PDBZ");
    writePoints(shape.pointAt(0), 0, 3u * segments);
    const GPoint last = *shape.pointAt(static_cast<std::uint16_t>(3 * segments - 1));
    cursorX_ = last.x;
    cursorY_ = last.y;
}

// Arcs, chords, pies and ellipses: the Bezier curve of the ellipse in the box.
void GPcl5e::writeCurve(const GVectorGraphic& shape, bool closed, bool pie) {
    enterGL2(13);
    closeSubpolygon();
    const GBox& box = shape.boundingBox();
    const PclBezierPoints curve =
        pclEllipseArc(box, *shape.endPoint(), *shape.startPoint(), shape.direction());
    const GPoint first = curve.points[0];
    const std::uint16_t saved = polygonFlags_;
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
    cursorX_ = last.x;
    cursorY_ = last.y;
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

std::uint16_t GPcl5e::visitEllipseGraphic(GEllipseGraphic& shape) {
    enterGL2(13);
    closeSubpolygon();
    const GBox& box = shape.boundingBox();
    const GPoint top{static_cast<std::int16_t>((box.left + box.right) / 2), box.top};
    const PclBezierPoints curve = pclEllipseArc(box, top, top, 0);
    const std::uint16_t saved = polygonFlags_;
    emit("PU%fA%A0,%fB%A0", {curve.points[0].x, curve.points[0].y});
    beginPolygon(true);
    emit("PDBZ");
    writePoints(curve.points.data(), 1, curve.count);
    cursorX_ = curve.points[0].x;
    cursorY_ = curve.points[0].y;
    endPolygon(saved);
    return takeStatus();
}

std::uint16_t GPcl5e::visitPolygonGraphic(GPolygonGraphic& shape) {
    enterGL2(13);
    closeSubpolygon();
    if (matchesCachedPolygon(shape)) {
        refillCachedPolygon();
        return takeStatus();
    }
    const std::uint16_t count = shape.pointCount();
    if (count == 0) {
        return takeStatus();
    }
    const GPoint first = *shape.pointAt(0);
    const std::uint16_t saved = polygonFlags_;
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
    cursorX_ = first.x;
    cursorY_ = first.y;
    const bool outsidePath = (saved & kPathFlag) == 0;
    endPolygon(saved);
    if (outsidePath) {
        cachePolygon(shape);
    }
    return takeStatus();
}

std::uint16_t GPcl5e::visitPolyLineGraphic(GPolyLineGraphic& shape) {
    enterGL2(13);
    closeSubpolygon();
    const GPoint start = *shape.startPoint();
    const std::uint16_t saved = polygonFlags_;
    emit("PE=<%fA%G0%fB%G0;", {start.x, start.y});
    cursorX_ = start.x;
    cursorY_ = start.y;
    ++pathDepth_;
    writeLineTo(shape);
    --pathDepth_;
    endPolygon(saved);
    return takeStatus();
}

std::uint16_t GPcl5e::visitPolyLineToGraphic(GPolyLineToGraphic& shape) {
    enterGL2(13);
    closeSubpolygon();
    const std::uint16_t saved = polygonFlags_;
    writeLineTo(shape);
    endPolygon(saved);
    return takeStatus();
}

std::uint16_t GPcl5e::visitPolyBezierGraphic(GPolyBezierGraphic& shape) {
    if (shape.bezierCount() == 0) {
        return takeStatus();
    }
    enterGL2(13);
    closeSubpolygon();
    const GPoint start = *shape.startPoint();
    const std::uint16_t saved = polygonFlags_;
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
    const std::uint16_t saved = polygonFlags_;
    writeBezierTo(shape);
    endPolygon(saved);
    return takeStatus();
}

std::uint16_t GPcl5e::visitPathGraphic(GPathGraphic& path) {
    enterGL2(13);
    const std::uint16_t saved = polygonFlags_;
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
        const std::uint16_t saved = polygonFlags_;
        emit("PE=<%fA%G0%fB%G0;", {box.left, box.top});
        beginPolygon(true);
        emit("PE%fC%G0%f0%G0%f0%G0%fD%G0%f0C-%G0%f0%G0%f0%G0%f0D-%G0;",
             {0, 0, box.right - box.left, box.bottom - box.top});
        endPolygon(saved);
    } else if (brushActive()) {
        if (clipKind_ == 1) {
            box.left = std::max(box.left, clipBox_.left);
            box.top = std::max(box.top, clipBox_.top);
            box.right = std::min(box.right, clipBox_.right);
            box.bottom = std::min(box.bottom, clipBox_.bottom);
        }
        if (box.right <= box.left || box.bottom <= box.top) {
            return;
        }
        const bool quick = capability(kRectangleBit);
        if (!quick) {
            dropCachedPolygon();
        }
        enterGL2(5);
        selectPaintFor(brushPaintKind_, 2);
        const bool resetWindow = clipKindSent_ == 1;
        const char* text = quick ? (resetWindow ? "IWPU%fA%A0,%fB%A0RQ%fC%A0,%fD%A0"
                                                : "PU%fA%A0,%fB%A0RQ%fC%A0,%fD%A0")
                                 : (resetWindow ? "IWPU%fA%A0,%fB%A0RR%fC%A0,%fD%F1"
                                                : "PU%fA%A0,%fB%A0RR%fC%A0,%fD%F1");
        emit(text, {box.left, box.top, box.right - box.left, box.bottom - box.top});
        if (resetWindow) {
            clipKindSent_ = 0;
            pendingGL2_ = clipKind_ == 1 ? (pendingGL2_ | kPendingInputWindow)
                                         : (pendingGL2_ & ~kPendingInputWindow);
        }
    } else {
        return;
    }
    cursorX_ = box.left;
    cursorY_ = box.top;
}

std::uint16_t GPcl5e::visitRectangleGraphic(GRectangleGraphic& shape) {
    if (clipKind_ == 2 && !clipRectangles_.empty()) {
        for (const GBox& box : clipRectangles_) {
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
    const std::uint16_t saved = polygonFlags_;
    const std::int32_t e = corner.x / 2;
    const std::int32_t f = corner.y / 2;
    emit("PU%fAE+%A0,%fB%A0", {box.left, box.top, box.right, box.bottom, e, f});
    beginPolygon(true);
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
    cursorX_ = static_cast<std::int16_t>(box.left + e);
    cursorY_ = box.top;
    endPolygon(saved);
    return takeStatus();
}

std::uint16_t GPcl5e::visitStartScanLine(GStartScanLine&) {
    inScanLineBlock_ = 1;
    enterGL2(5);
    selectPaintFor(brushPaintKind_, 2);
    return takeStatus();
}

std::uint16_t GPcl5e::visitScanLineGraphic(GScanLineGraphic& line) {
    const std::int16_t y = line.y();
    if (clipKind_ == 1 && (y < clipBox_.top || y > clipBox_.bottom)) {
        return takeStatus();
    }
    enterGL2(0);
    setPatternTransparency(brushPaintKind_ == 1 || brushPaintKind_ == 3 ? patternTransparency_ : 0);
    if (clipKindSent_ == 1) {
        emit("IW");
        clipKindSent_ = 0;
        pendingGL2_ = clipKind_ == 1 ? (pendingGL2_ | kPendingInputWindow)
                                     : (pendingGL2_ & ~kPendingInputWindow);
    }
    const auto height =
        static_cast<std::int32_t>(std::clamp(static_cast<double>(scaleY_) * 100, -1e9, 1e9));
    for (std::uint16_t i = 1; i <= line.runCount(); ++i) {
        std::int32_t start = line.runAt(i)->x;
        std::int32_t end = line.runAt(i)->y;
        if (clipKind_ == 1) {
            if (end < clipBox_.left || start > clipBox_.right) {
                continue;
            }
            start = std::max<std::int32_t>(start, clipBox_.left);
            end = std::min<std::int32_t>(end, clipBox_.right);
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
    if (dashed_ != 0) {
        enterGL2(0);
        emit("LT");
        dashed_ = 0;
    }
    applyPen(pen);
    pen.setChangedFlag(0);
    return takeStatus();
}

// The pen's paint and its width scaled by the transform, held to 0 ... 32766 dots.
void GPcl5e::applyPen(GPen& pen) {
    paintBits_ |= 1;
    if (GPaint* paint = pen.paint()) {
        paint->applyAsPen(*this);
    }
    const double width = std::clamp(static_cast<double>(pen.width()) * scaleX_, 0.0, 32766.0);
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
    std::string text = "UL1";
    for (std::uint16_t i = 0; i < count; ++i) {
        text += ',' + std::to_string(pen.dashArray()[i]);
    }
    emitText(text);
    emit("LT1,%fA25*B/%F2,1", {sum, (xResolution_ + yResolution_) / 2});
    dashed_ = 1;
    pen.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GPcl5e::visitNoPen(GNoPen& pen) {
    paintBits_ &= ~1u;
    pen.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GPcl5e::visitBrush(GBrush& brush) {
    if (GPaint* paint = brush.paint()) {
        paint->applyAsBrush(*this);
    }
    paintBits_ |= 2;
    brush.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GPcl5e::visitNoBrush(GNoBrush& brush) {
    paintBits_ &= ~2u;
    brush.setChangedFlag(0);
    return takeStatus();
}

// Round, square and flat caps.
std::uint16_t GPcl5e::visitCap(GCap& cap) {
    static constexpr std::int32_t kCaps[] = {4, 2, 1};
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
        emit("LA2,1,3,%fA%A0", {static_cast<std::int32_t>(std::clamp(limit, 1.0, 32767.0))});
    }
    joint.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GPcl5e::visitFillMode(GFillMode& mode) {
    if (mode.fillMode() == 0 || mode.fillMode() == 1) {
        fillRule_ = mode.fillMode();
    }
    mode.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GPcl5e::visitClipToPage(GClipToPage& clip) {
    clipKind_ = 0;
    pendingGL2_ |= kPendingInputWindow;
    clip.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GPcl5e::visitClipToPath(GClipToPath& clip) {
    clip.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GPcl5e::visitClipToRectangle(GClipToRectangle& clip) {
    const std::uint16_t count = clip.rectangleCount();
    clipRectangles_.clear();
    if (count < 2) {
        clipBox_ = count == 1 ? clip.rectangleAt(0) : GBox{};
        clipKind_ = 1;
    } else {
        for (std::uint16_t i = 0; i < count; ++i) {
            clipRectangles_.push_back(clip.rectangleAt(i));
        }
        clipKind_ = 2;
    }
    pendingGL2_ |= kPendingInputWindow;
    clip.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GPcl5e::visitClipToSingleRectangle(GClipToSingleRectangle& clip) {
    clipBox_ = clip.rectangle();
    clipRectangles_.clear();
    clipKind_ = 1;
    pendingGL2_ |= kPendingInputWindow;
    clip.setChangedFlag(0);
    return takeStatus();
}

// The scaling maps the transform's page into device dots; a zero or non-finite scale counts
// as 1.
std::uint16_t GPcl5e::visitTransformAttribute(GTransformAttribute& transform) {
    if (!isInPage()) {
        return takeStatus();
    }
    scaleX_ = usableScale(transform.scale().x);
    scaleY_ = usableScale(transform.scale().y);
    const GMedia none;
    const GMedia& media = currentMedia() != nullptr ? *currentMedia() : none;
    const double ox = transform.origin().x;
    const double oy = transform.origin().y;
    const double iox = media.imageableOrigin().x;
    const double ioy = media.imageableOrigin().y;
    const double isx = media.imageableSize().x;
    const double isy = media.imageableSize().y;
    double e = (iox - ox) / scaleX_;
    double f = (ioy - oy) / scaleY_;
    std::int16_t angle = transform.angle();
    switch (angle) {
    case 90:
        e = (oy - isy - ioy) / scaleY_;
        f = (iox - ox) / scaleX_;
        break;
    case 180:
        e = (ox - isx - iox) / scaleX_;
        f = (oy - isy - ioy) / scaleY_;
        break;
    case 270:
        e = (ioy - oy) / scaleY_;
        f = (ox - isx - iox) / scaleX_;
        break;
    default:
        angle = 0;
        break;
    }
    const auto truncated = [](double value) {
        return static_cast<std::int32_t>(std::clamp(value, -2147483647.0, 2147483647.0));
    };
    leaveGL2();
    transformSent_ = 1;
    givenTransform_ = transform;
    emit("#1B&a%fA%A0P", {angle});
    enterGL2(0);
    emit("SC%fE%A0,%fA 20000/%F7,%fF%A0,-%fB 20000/%F7,2",
         {truncated(scaleX_ * 1016.0 * 20000 / xResolution_),
          truncated(scaleY_ * 1016.0 * 20000 / yResolution_), 0, 0, truncated(e), truncated(f)});
    setLabelRotation(angle);
    emit("IR0,100,0,100");
    transform.setChangedFlag(0);
    return takeStatus();
}

GPcl5e::PageTransform GPcl5e::pageTransform() {
    PageTransform result;
    const GState* graphics = findStateSet(kGraphicSetId);
    const auto* transform = givenTransform_ ? &*givenTransform_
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
std::int16_t toCoordinate(double value) {
    return static_cast<std::int16_t>(std::clamp(value, -32768.0, 32767.0));
}
} // namespace

GPoint GPcl5e::toPagePoint(std::int16_t x, std::int16_t y) {
    const PageTransform t = pageTransform();
    const double iox = currentMedia() != nullptr ? currentMedia()->imageableOrigin().x : 0;
    return {toCoordinate(x * t.scaleX + t.originX - iox), toCoordinate(y * t.scaleY + t.originY)};
}

GPoint GPcl5e::toPageVector(std::int16_t x, std::int16_t y) {
    const PageTransform t = pageTransform();
    return {toCoordinate(x * t.scaleX), toCoordinate(y * t.scaleY)};
}
