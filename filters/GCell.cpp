/*
 * Fits a logical page into a rectangle of a sheet, turned, evenly scaled and centred. The
 * constructor normalizes both angles and derives the turned corner and extent from them; fitPage
 * works only from the two cells' origins, sizes and rotations and changes neither cell.
 */
#include "filters/GCell.h"

#include "media/GMedia.h"

namespace {
std::int16_t sum16(int a, int b) {
    return static_cast<std::int16_t>(a + b);
}
} // namespace

GCell::GCell(std::int16_t baseAngle, GPoint origin, GPoint size, std::int16_t rotation)
    : baseAngle_(normalizeDegrees(baseAngle)), origin_(origin), size_(size),
      rotation_(normalizeDegrees(rotation)) {
    // A quarter turn moves the corner and swaps the extent: origin (10, 20), size (300, 400) and
    // rotation 90 give corner (10, 420) and extent (400, 300). An angle between quarter turns
    // leaves both at 0.
    switch (rotation_) {
    case 0:
        corner_ = origin_;
        extent_ = size_;
        break;
    case 90:
        corner_ = {origin_.x, sum16(origin_.y, size_.y)};
        extent_ = {size_.y, size_.x};
        break;
    case 180:
        corner_ = {sum16(origin_.x, size_.x), sum16(origin_.y, size_.y)};
        extent_ = size_;
        break;
    case 270:
        corner_ = {sum16(origin_.x, size_.x), origin_.y};
        extent_ = {size_.y, size_.x};
        break;
    default:
        break;
    }
}

void GCell::setBaseAngle(std::int16_t angle) {
    baseAngle_ = normalizeDegrees(angle);
}

bool GCell::operator==(const GCell& other) const {
    return baseAngle_ == other.baseAngle_ && origin_ == other.origin_ && size_ == other.size_;
}

GTransformAttribute GCell::fitPage(const GCell& page) const {
    std::int16_t angle = normalizeDegrees(sum16(rotation_, page.rotation_));
    if (angle % 90 != 0) {
        angle = 0;
    }
    const int lx = origin_.x;
    const int ly = origin_.y;
    const int lw = size_.x;
    const int lh = size_.y;
    const bool quarter = angle == 90 || angle == 270;
    const int extentWidth = quarter ? page.size_.y : page.size_.x;
    const int extentHeight = quarter ? page.size_.x : page.size_.y;
    // A page without extent has nothing to fit: scale 0 rather than a division by zero.
    const float sx =
        extentWidth != 0 ? static_cast<float>(lw) / static_cast<float>(extentWidth) : 0.0f;
    const float sy =
        extentHeight != 0 ? static_cast<float>(lh) / static_cast<float>(extentHeight) : 0.0f;
    // The smaller ratio keeps the page inside both ways; the room left over is halved into dx or
    // dy. An unturned 200 by 100 page in a 300 by 400 cell has ratios 1.5 and 4: scale 1.5, dx 0,
    // dy 125.
    const float scale = sy < sx ? sy : sx;
    const float dx = (static_cast<float>(lw) - static_cast<float>(extentWidth) * scale) / 2.0f;
    const float dy = (static_cast<float>(lh) - static_cast<float>(extentHeight) * scale) / 2.0f;
    const auto trunc = [](float value) { return static_cast<int>(value); };
    const int px = page.origin_.x;
    const int py = page.origin_.y;
    GPoint placed;
    switch (angle) {
    case 90:
        // The axes trade places, and y counts back from the far edge. A 200 by 100 page with
        // origin (10, 20) in a 300 by 400 cell at (0, 0) gets scale 2 and dx 50: x is 50 + 40 =
        // 90, y is 400 - 20 = 380.
        placed = {sum16(lx, trunc(dx + scale * static_cast<float>(py))),
                  sum16(ly + lh, -trunc(dy + scale * static_cast<float>(px)))};
        break;
    case 180:
        placed = {sum16(lx + lw, -trunc(dx + scale * static_cast<float>(px))),
                  sum16(ly + lh, -trunc(dy + scale * static_cast<float>(py)))};
        break;
    case 270:
        placed = {sum16(lx + lw, -trunc(dx + scale * static_cast<float>(py))),
                  sum16(ly, trunc(dy + scale * static_cast<float>(px)))};
        break;
    default:
        placed = {sum16(lx, trunc(dx + scale * static_cast<float>(px))),
                  sum16(ly, trunc(dy + scale * static_cast<float>(py)))};
        break;
    }
    return GTransformAttribute(angle, placed, {scale, scale});
}
