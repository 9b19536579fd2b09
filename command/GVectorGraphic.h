// The root of the vector shapes: a point list in device units exactly as delivered, the box,
// and three single points (start, end and corner size) that some shapes split off their list.
// A shape made from points views the caller's buffer until ownData copies it.
//
// Stored form of this part: the graphic command part, version 1, direction, the 16-bit point
// count and the points (x then y), boxKnown, the box (left, top, right, bottom), then start,
// end and corner size. Only this part's version gates reading its fields.
#pragma once

#include <cstdint>

#include "command/GGraphicCommand.h"
#include "foundation/GBox.h"
#include "foundation/GPoint.h"
#include "foundation/TFixedArray.h"

using GPointArray = TFixedArray<GPoint>;

class GVectorGraphic : public GGraphicCommand {
public:
    static constexpr std::uint16_t kKindId = 651;
    // The direction of a shape made without one.
    static constexpr std::int16_t kNoDirection = 2;
    static constexpr std::uint16_t pointsPerBezier = 3;

    GVectorGraphic() = default;
    GVectorGraphic(const GPointArray& points, GGraphicBundle* state, std::int32_t objectId);
    GVectorGraphic(const GBox& box, GGraphicBundle* state, std::int32_t objectId);
    GVectorGraphic(const GBox& box, const GPointArray& points, GGraphicBundle* state,
                   std::int32_t objectId);
    GVectorGraphic(const GBox& box, const GPointArray& points, std::int16_t direction,
                   GGraphicBundle* state, std::int32_t objectId);
    GVectorGraphic(const GBox& box, std::int16_t direction, GGraphicBundle* state,
                   std::int32_t objectId);
    // The source's state and object id (a fresh serial), its points shared copy-on-write, and
    // the box to be worked out again.
    GVectorGraphic(const GVectorGraphic& other);
    GVectorGraphic& operator=(const GVectorGraphic&) = delete;

    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The command parts, the bounding boxes, direction, the single points and every point.
    bool isEqualTo(const MPersistent& other) const override;
    // 1, or 0 when the private copy of the points cannot be made (the view then stays).
    std::int16_t ownData() override;
    // The box given by the maker, else the one spanned by the start point and the points.
    virtual const GBox& boundingBox() const;

    std::int16_t direction() const { return direction_; }
    const GPoint* startPoint() const { return &startPoint_; }
    const GPoint* endPoint() const { return &endPoint_; }
    const GPoint* cornerSize() const { return &cornerSize_; }
    const GPointArray* points() const { return &points_; }
    std::uint16_t pointCount() const { return points_.length(); }
    // No bounds check.
    const GPoint* pointAt(std::uint16_t index) const { return points_.at(index); }
    std::uint16_t bezierCount() const { return pointCount() / pointsPerBezier; }
    bool boxKnown() const { return boxKnown_ != 0; }

    void setStartPoint(const GPoint& point) { startPoint_ = point; }
    void setEndPoint(const GPoint& point) { endPoint_ = point; }
    void setCornerSize(const GPoint& point) { cornerSize_ = point; }
    void setDirection(std::int16_t direction) { direction_ = direction; }
    void setPoints(const GPointArray& points);

protected:
    // The first point, (0, 0) when the list is empty, dropped from the list.
    GPoint takeFirstPoint();
    // Arc, chord and pie: start and end radial points taken from the list, which is emptied.
    void takeRadialPoints();
    // The box as it stands, for shapes that compute their own.
    GBox& box() const { return box_; }

private:
    template <class In> bool restorePart(In& in);
    template <class Out> void savePart(Out& out) const;

    std::int16_t direction_ = kNoDirection;
    GPointArray points_;
    mutable std::int16_t boxKnown_ = 0;
    mutable GBox box_;
    GPoint startPoint_;
    GPoint endPoint_;
    GPoint cornerSize_;
};
