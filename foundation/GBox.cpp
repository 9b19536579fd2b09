/*
 * Intersects two boxes by taking the larger left and top and the smaller right and bottom.
 */
#include "foundation/GBox.h"

#include <algorithm>

GBox GBox::intersection(const GBox& a, const GBox& b) {
    GBox r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Boxes that merely touch count as separate: right edge 10 against left edge 10 gives 10 < 10,
    // hence the zero box.
    return r.left < r.right && r.top < r.bottom ? r : GBox{};
}
