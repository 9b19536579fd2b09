// The page filters as the driver core asks about them, until the filter subsystem gives them
// their bodies: a filter is found in the device tree by its class id, and the
// rectangle-reducing filter tells whether it still holds rectangles it has not emitted.
#pragma once

#include <cstdint>

class MPersistent;

constexpr std::uint16_t kRectangleReducingFilterClassId = 1112;
constexpr std::uint16_t kManualDuplexFilterClassId = 1110;

// The first member of the device tree with the class id (depth-first), or null.
MPersistent* findFilter(const MPersistent* deviceTree, std::uint16_t classId);
// TRUE while the rectangle-reducing filter holds rectangles for merging. Until the filter
// subsystem gives the filter its body, no filter holds any.
bool hasPendingRectangles(const MPersistent& filter);
