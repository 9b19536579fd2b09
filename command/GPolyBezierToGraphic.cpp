/*
 * Builds a Bezier command that keeps its points as given, and routes it to the peripheral's
 * matching visit.
 */
#include "command/GPolyBezierToGraphic.h"

#include <new>

#include "command/GPeripheral.h"

// No point is split off here, because the curves begin at the current point: three points make one
// curve.
GPolyBezierToGraphic::GPolyBezierToGraphic(const GPointArray& points, GGraphicBundle* state,
                                           std::int32_t objectId)
    : GFieldlessCommand(points, state, objectId) {}

GPolyBezierToGraphic* GPolyBezierToGraphic::newSpecies() const {
    return new (std::nothrow) GPolyBezierToGraphic;
}

GPolyBezierToGraphic* GPolyBezierToGraphic::copy() const {
    return new (std::nothrow) GPolyBezierToGraphic(*this);
}

std::uint16_t GPolyBezierToGraphic::applyToPeripheral(GPeripheral& peripheral) {
    return peripheral.visitPolyBezierToGraphic(*this);
}
