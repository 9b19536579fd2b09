/*
 * Creates, copies and dispatches the composite; the peripheral's visitTextGraphic decides whether
 * to treat it whole or piece by piece.
 */
#include "command/GTextGraphic.h"

#include <new>

#include "command/GPeripheral.h"

GTextGraphic* GTextGraphic::newSpecies() const {
    return new (std::nothrow) GTextGraphic;
}

GTextGraphic* GTextGraphic::copy() const {
    return new (std::nothrow) GTextGraphic(*this);
}

std::uint16_t GTextGraphic::applyToPeripheral(GPeripheral& peripheral) {
    return peripheral.visitTextGraphic(*this);
}
