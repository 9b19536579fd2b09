/*
 * Builds and copies chord commands and hands them to the peripheral's chord visit.
 */
#include "command/GChordGraphic.h"

#include <new>

#include "command/GPeripheral.h"

GChordGraphic::GChordGraphic(const GBox& box, const GPointArray& points, std::int16_t direction,
                             GGraphicBundle* state, std::int32_t objectId)
    : GFieldlessCommand(box, points, direction, state, objectId) {
    // Takes no arguments, so it has to run after the base constructor has been given the points.
    takeRadialPoints();
}

GChordGraphic* GChordGraphic::newSpecies() const {
    return new (std::nothrow) GChordGraphic;
}

GChordGraphic* GChordGraphic::copy() const {
    return new (std::nothrow) GChordGraphic(*this);
}

std::uint16_t GChordGraphic::applyToPeripheral(GPeripheral& peripheral) {
    return peripheral.visitChordGraphic(*this);
}
