/*
 * Supplies the arc's virtual operations: new and copied arcs come from non-throwing new, so
 * callers must expect null, and applyToPeripheral dispatches to the peripheral's arc visitor.
 */
#include "command/GArcGraphic.h"

#include <new>

#include "command/GPeripheral.h"

GArcGraphic::GArcGraphic(const GBox& box, const GPointArray& points, std::int16_t direction,
                         GGraphicBundle* state, std::int32_t objectId)
    : GFieldlessCommand(box, points, direction, state, objectId) {
    // Needs the points already handed to the base constructor.
    takeRadialPoints();
}

GArcGraphic* GArcGraphic::newSpecies() const {
    return new (std::nothrow) GArcGraphic;
}

GArcGraphic* GArcGraphic::copy() const {
    return new (std::nothrow) GArcGraphic(*this);
}

std::uint16_t GArcGraphic::applyToPeripheral(GPeripheral& peripheral) {
    return peripheral.visitArcGraphic(*this);
}
