/*
 * Builds a polygon command whose points are closed once, during construction, and routes it to the
 * peripheral's matching visit.
 */
#include "command/GPolygonGraphic.h"

#include <algorithm>
#include <new>

#include "command/GPeripheral.h"

GPolygonGraphic::GPolygonGraphic(const GPointArray& points, GGraphicBundle* state,
                                 std::int32_t objectId)
    : GFieldlessCommand(points, state, objectId) {
    close();
}

GPolygonGraphic* GPolygonGraphic::newSpecies() const {
    return new (std::nothrow) GPolygonGraphic;
}

GPolygonGraphic* GPolygonGraphic::copy() const {
    return new (std::nothrow) GPolygonGraphic(*this);
}

std::uint16_t GPolygonGraphic::applyToPeripheral(GPeripheral& peripheral) {
    return peripheral.visitPolygonGraphic(*this);
}

// A count already at the 16-bit limit, or a failed allocation, leaves the points as given.
void GPolygonGraphic::close() {
    std::uint16_t count = pointCount();
    // The test for 0 comes first, as count - 1 would otherwise index before the array; a single
    // point equals itself and stays alone.
    if (count == 0 || *pointAt(0) == *pointAt(count - 1) || count == UINT16_MAX) {
        return;
    }
    auto* closed = new (std::nothrow) GPoint[count + 1];
    if (closed == nullptr) {
        return;
    }
    // Points A, B, C become C, A, B, C: four points that start and end at C.
    closed[0] = *pointAt(count - 1);
    std::copy(pointAt(0), pointAt(0) + count, closed + 1);
    setPoints(GPointArray(closed, static_cast<std::uint16_t>(count + 1), true, 0));
}
