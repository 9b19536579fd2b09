/*
 * Holds the geometry shared by the vector shapes: points, direction, bounding box, start and end
 * points and corner size. A box given to a constructor is marked known and returned as it stands;
 * otherwise boundingBox works it out from the points when first asked and keeps it. Replacing the
 * points through setPoints makes the box unknown again. Saving and restoring go through one
 * template pair, so the file and stream forms have the same field order.
 */
#include "command/GVectorGraphic.h"

#include <algorithm>

#include "foundation/StoredArray.h"
#include "foundation/StoredValue.h"

GVectorGraphic::GVectorGraphic(const GPointArray& points, GGraphicBundle* state,
                               std::int32_t objectId)
    : GGraphicCommand(state, objectId), points_(points) {}

// A box from the maker counts as known from the start, so boundingBox does not consult the points.
GVectorGraphic::GVectorGraphic(const GBox& box, GGraphicBundle* state, std::int32_t objectId)
    : GGraphicCommand(state, objectId), boxKnown_(1), box_(box) {}

GVectorGraphic::GVectorGraphic(const GBox& box, const GPointArray& points, GGraphicBundle* state,
                               std::int32_t objectId)
    : GGraphicCommand(state, objectId), points_(points), boxKnown_(1), box_(box) {}

GVectorGraphic::GVectorGraphic(const GBox& box, const GPointArray& points, std::int16_t direction,
                               GGraphicBundle* state, std::int32_t objectId)
    : GGraphicCommand(state, objectId), direction_(direction), points_(points), boxKnown_(1),
      box_(box) {}

GVectorGraphic::GVectorGraphic(const GBox& box, std::int16_t direction, GGraphicBundle* state,
                               std::int32_t objectId)
    : GGraphicCommand(state, objectId), direction_(direction), boxKnown_(1), box_(box) {}

// box_ is copied but boxKnown_ is not. A shape with fewer than two points still reports the right
// box, because boundingBox then returns box_ untouched.
GVectorGraphic::GVectorGraphic(const GVectorGraphic& other)
    : GGraphicCommand(other), direction_(other.direction_), points_(other.points_),
      box_(other.box_), startPoint_(other.startPoint_), endPoint_(other.endPoint_),
      cornerSize_(other.cornerSize_) {
    setObjectId(other.objectId());
}

std::uint32_t GVectorGraphic::binaryStoreSize() const {
    // The 30 is the version (4), direction, point count and box flag (2 each), the box (8) and
    // three single points (4 each). Each listed point adds 4, so three points give 42 on top of
    // the base part.
    return GGraphicCommand::binaryStoreSize() + 30 + 4u * pointCount();
}

namespace {
template <class In> bool getPoint(In& in, GPoint& point) {
    return stored::getI16(in, point.x) && stored::getI16(in, point.y);
}
template <class Out> void putPoint(Out& out, const GPoint& point) {
    stored::putI16(out, point.x);
    stored::putI16(out, point.y);
}
} // namespace

template <class In> bool GVectorGraphic::restorePart(In& in) {
    if (!GGraphicCommand::restoreGuts(in) || !restoreVersion(in)) {
        return false;
    }
    std::uint16_t count = 0;
    if (!stored::getI16(in, direction_) || !stored::getU16(in, count)) {
        return false;
    }
    // The count read just before decides how many points follow; the fixed fields can be read only
    // after exactly that many.
    if (!restoreArray(in, count, points_, getPoint<In>)) {
        return false;
    }
    return stored::getI16(in, boxKnown_) && stored::getI16(in, box_.left) &&
           stored::getI16(in, box_.top) && stored::getI16(in, box_.right) &&
           stored::getI16(in, box_.bottom) && getPoint(in, startPoint_) &&
           getPoint(in, endPoint_) && getPoint(in, cornerSize_);
}

template <class Out> void GVectorGraphic::savePart(Out& out) const {
    GGraphicCommand::saveGuts(out);
    stored::putU32(out, version());
    stored::putI16(out, direction_);
    stored::putU16(out, pointCount());
    for (std::uint16_t i = 0; i < pointCount(); ++i) {
        putPoint(out, *pointAt(i));
    }
    // The flag is stored with the box even when the box has not been worked out yet; a restored 0
    // makes boundingBox compute it on demand.
    stored::putI16(out, boxKnown_);
    stored::putI16(out, box_.left);
    stored::putI16(out, box_.top);
    stored::putI16(out, box_.right);
    stored::putI16(out, box_.bottom);
    putPoint(out, startPoint_);
    putPoint(out, endPoint_);
    putPoint(out, cornerSize_);
}

bool GVectorGraphic::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GVectorGraphic::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GVectorGraphic::saveGuts(KitBinaryFile& file) const {
    savePart(file);
}
void GVectorGraphic::saveGuts(KitVOStream& stream) const {
    savePart(stream);
}

bool GVectorGraphic::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GGraphicCommand::isKindOf(kindId);
}

// Boxes are compared as boundingBox gives them: comparing only boxes already known would make
// a fresh copy of one rectangle equal to any other rectangle.
bool GVectorGraphic::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    // The cast gives null for anything that is not a vector shape, and the class id then rules out
    // other kinds of shape. Calling boundingBox may fill in the box of either side.
    const auto* shape = dynamic_cast<const GVectorGraphic*>(&other);
    return shape != nullptr && other.isA() == isA() && GCommand::isEqualTo(other) &&
           boundingBox() == shape->boundingBox() && direction_ == shape->direction_ &&
           startPoint_ == shape->startPoint_ && endPoint_ == shape->endPoint_ &&
           cornerSize_ == shape->cornerSize_ && points_ == shape->points_;
}

std::int16_t GVectorGraphic::ownData() {
    // Gives the command its own points, so later changes to a shared array do not reach it; 0
    // reports that this failed.
    return points_.makeUnique() ? 1 : 0;
}

const GBox& GVectorGraphic::boundingBox() const {
    if (boxKnown_ != 0) {
        return box_;
    }
    if (pointCount() > 1) {
        box_ = {startPoint_.x, startPoint_.y, startPoint_.x, startPoint_.y};
        for (std::uint16_t i = 0; i < pointCount(); ++i) {
            const GPoint& p = *pointAt(i);
            box_.left = std::min(box_.left, p.x);
            box_.right = std::max(box_.right, p.x);
            box_.top = std::min(box_.top, p.y);
            box_.bottom = std::max(box_.bottom, p.y);
        }
    }
    // Set even when there were too few points to measure, so box_ is then kept as it was until
    // setPoints clears the flag.
    boxKnown_ = 1;
    return box_;
}

void GVectorGraphic::setPoints(const GPointArray& points) {
    points_ = points;
    // Without this a box worked out from the old points would still be returned.
    boxKnown_ = 0;
}

GPoint GVectorGraphic::takeFirstPoint() {
    // The point is copied out before dropFirst removes it. From (4, 6), (1, 1) it returns (4, 6)
    // and leaves (1, 1). The box flag is not touched.
    GPoint first = points_.isEmpty() ? GPoint{} : *points_.begin();
    points_.dropFirst();
    return first;
}

void GVectorGraphic::takeRadialPoints() {
    // The order matters, since each call consumes a point: (1, 2), (3, 4), (5, 6) gives start (1,
    // 2) and end (3, 4), and the rest is discarded. A missing point becomes a default one.
    startPoint_ = takeFirstPoint();
    endPoint_ = takeFirstPoint();
    points_ = GPointArray();
}
