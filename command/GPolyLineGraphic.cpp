/*
 * Builds a polyline command with its own start point and routes it to the peripheral's matching
 * visit.
 */
#include "command/GPolyLineGraphic.h"

#include <new>

#include "command/GPeripheral.h"

GPolyLineGraphic::GPolyLineGraphic(const GPointArray& points, GGraphicBundle* state,
                                   std::int32_t objectId)
    : GFieldlessCommand(points, state, objectId) {
    // Three given points A, B, C become start point A and two line ends, B and C.
    setStartPoint(takeFirstPoint());
}

GPolyLineGraphic* GPolyLineGraphic::newSpecies() const {
    return new (std::nothrow) GPolyLineGraphic;
}

GPolyLineGraphic* GPolyLineGraphic::copy() const {
    return new (std::nothrow) GPolyLineGraphic(*this);
}

std::uint16_t GPolyLineGraphic::applyToPeripheral(GPeripheral& peripheral) {
    return peripheral.visitPolyLineGraphic(*this);
}
