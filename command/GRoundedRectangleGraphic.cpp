/*
 * Builds a rounded rectangle whose corner size arrives as the first point of the list, and passes
 * it to the peripheral's own visit.
 */
#include "command/GRoundedRectangleGraphic.h"

#include <new>

#include "command/GPeripheral.h"

GRoundedRectangleGraphic::GRoundedRectangleGraphic(const GBox& box, const GPointArray& points,
                                                   GGraphicBundle* state, std::int32_t objectId)
    : GFieldlessCommand(box, points, state, objectId) {
    // Taking the point also removes it from the stored list; an empty list gives a default point.
    setCornerSize(takeFirstPoint());
}

GRoundedRectangleGraphic* GRoundedRectangleGraphic::newSpecies() const {
    return new (std::nothrow) GRoundedRectangleGraphic;
}

GRoundedRectangleGraphic* GRoundedRectangleGraphic::copy() const {
    return new (std::nothrow) GRoundedRectangleGraphic(*this);
}

std::uint16_t GRoundedRectangleGraphic::applyToPeripheral(GPeripheral& peripheral) {
    return peripheral.visitRoundedRectangleGraphic(*this);
}
