/*
 * Leaves the box and state to its base class and adds only the double dispatch, which sends the
 * command to the peripheral's visitRectangleGraphic.
 */
#include "command/GRectangleGraphic.h"

#include <new>

#include "command/GPeripheral.h"

GRectangleGraphic::GRectangleGraphic(const GBox& box, GGraphicBundle* state, std::int32_t objectId)
    : GFieldlessCommand(box, state, objectId) {}

GRectangleGraphic* GRectangleGraphic::newSpecies() const {
    return new (std::nothrow) GRectangleGraphic;
}

GRectangleGraphic* GRectangleGraphic::copy() const {
    return new (std::nothrow) GRectangleGraphic(*this);
}

std::uint16_t GRectangleGraphic::applyToPeripheral(GPeripheral& peripheral) {
    return peripheral.visitRectangleGraphic(*this);
}
