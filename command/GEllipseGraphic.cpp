/*
 * Creates, copies and dispatches the ellipse command: applying it calls the peripheral's ellipse
 * visit and passes the answered status back unchanged.
 */
#include "command/GEllipseGraphic.h"

#include <new>

#include "command/GPeripheral.h"

GEllipseGraphic::GEllipseGraphic(const GBox& box, std::int16_t direction, GGraphicBundle* state,
                                 std::int32_t objectId)
    : GFieldlessCommand(box, direction, state, objectId) {}

GEllipseGraphic* GEllipseGraphic::newSpecies() const {
    // Answers null instead of throwing when memory runs out, so callers must check.
    return new (std::nothrow) GEllipseGraphic;
}

GEllipseGraphic* GEllipseGraphic::copy() const {
    return new (std::nothrow) GEllipseGraphic(*this);
}

std::uint16_t GEllipseGraphic::applyToPeripheral(GPeripheral& peripheral) {
    return peripheral.visitEllipseGraphic(*this);
}
