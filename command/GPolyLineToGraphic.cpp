/*
 * Builds a polyline command that keeps its points as given, and routes it to the peripheral's
 * matching visit.
 */
#include "command/GPolyLineToGraphic.h"

#include <new>

#include "command/GPeripheral.h"

// Each point is a line end, since the figure's current point serves as the start: n points give n
// lines.
GPolyLineToGraphic::GPolyLineToGraphic(const GPointArray& points, GGraphicBundle* state,
                                       std::int32_t objectId)
    : GFieldlessCommand(points, state, objectId) {}

GPolyLineToGraphic* GPolyLineToGraphic::newSpecies() const {
    return new (std::nothrow) GPolyLineToGraphic;
}

GPolyLineToGraphic* GPolyLineToGraphic::copy() const {
    return new (std::nothrow) GPolyLineToGraphic(*this);
}

std::uint16_t GPolyLineToGraphic::applyToPeripheral(GPeripheral& peripheral) {
    return peripheral.visitPolyLineToGraphic(*this);
}
