/*
 * Builds a Bezier command with its own start point and routes it to the peripheral's matching
 * visit.
 */
#include "command/GPolyBezierGraphic.h"

#include <new>

#include "command/GPeripheral.h"

GPolyBezierGraphic::GPolyBezierGraphic(const GPointArray& points, GGraphicBundle* state,
                                       std::int32_t objectId)
    : GFieldlessCommand(points, state, objectId) {
    // Four given points make one curve: the first becomes the start point, the other three stay.
    setStartPoint(takeFirstPoint());
}

GPolyBezierGraphic* GPolyBezierGraphic::newSpecies() const {
    return new (std::nothrow) GPolyBezierGraphic;
}

GPolyBezierGraphic* GPolyBezierGraphic::copy() const {
    return new (std::nothrow) GPolyBezierGraphic(*this);
}

std::uint16_t GPolyBezierGraphic::applyToPeripheral(GPeripheral& peripheral) {
    return peripheral.visitPolyBezierGraphic(*this);
}
