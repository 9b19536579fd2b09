// One rectangle of a sheet (a cell of the N-up grid) or of a logical page, in dots: an origin,
// a size and the rotation of the page it takes. The corner that takes a turned page's top-left
// corner and the page's extent in the cell are kept with the rotation.
#pragma once

#include <cstdint>

#include "foundation/GPoint.h"
#include "foundation/GTransformAttribute.h"

class GCell {
public:
    // Every field 0.
    GCell() = default;
    // The base angle and the rotation are brought into 0 to 359.
    GCell(std::int16_t baseAngle, GPoint origin, GPoint size, std::int16_t rotation);
    GCell(const GCell&) = default;
    GCell& operator=(const GCell&) = default;
    virtual ~GCell() = default;

    std::int16_t baseAngle() const { return baseAngle_; }
    GPoint origin() const { return origin_; }
    GPoint size() const { return size_; }
    std::int16_t rotation() const { return rotation_; }
    GPoint corner() const { return corner_; }
    GPoint extent() const { return extent_; }
    void setOrigin(GPoint origin) { origin_ = origin; }
    void setSize(GPoint size) { size_ = size; }
    void setBaseAngle(std::int16_t angle);

    // Base angle, origin and size.
    bool operator==(const GCell& other) const;

    // The transform that turns, scales and centres the page cell in this cell, as large as it
    // fits; its origin is where the page's own origin (its imageable origin) lands. A summed
    // rotation that is no multiple of 90 counts as 0.
    GTransformAttribute fitPage(const GCell& page) const;

private:
    std::int16_t baseAngle_ = 0;
    GPoint origin_;
    GPoint size_;
    std::int16_t rotation_ = 0;
    GPoint corner_;
    GPoint extent_;
};
