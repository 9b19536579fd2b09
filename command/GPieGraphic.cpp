/*
 * Builds a pie command and hands it to a peripheral by double dispatch: applyToPeripheral picks
 * the visit for this class and returns the status of that visit unchanged.
 */
#include "command/GPieGraphic.h"

#include <new>

#include "command/GPeripheral.h"

GPieGraphic::GPieGraphic(const GBox& box, const GPointArray& points, std::int16_t direction,
                         GGraphicBundle* state, std::int32_t objectId)
    : GFieldlessCommand(box, points, direction, state, objectId) {
    // Runs after the base has stored the points, since it works on them.
    takeRadialPoints();
}

GPieGraphic* GPieGraphic::newSpecies() const {
    return new (std::nothrow) GPieGraphic;
}

GPieGraphic* GPieGraphic::copy() const {
    return new (std::nothrow) GPieGraphic(*this);
}

std::uint16_t GPieGraphic::applyToPeripheral(GPeripheral& peripheral) {
    return peripheral.visitPieGraphic(*this);
}
