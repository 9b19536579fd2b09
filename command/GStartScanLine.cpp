/*
 * Creates and copies the command with non-throwing allocation, so a failure comes back as null,
 * and dispatches it to visitStartScanLine.
 */
#include "command/GStartScanLine.h"

#include <new>

#include "command/GPeripheral.h"

GStartScanLine* GStartScanLine::newSpecies() const {
    return new (std::nothrow) GStartScanLine;
}

GStartScanLine* GStartScanLine::copy() const {
    return new (std::nothrow) GStartScanLine(*this);
}

std::uint16_t GStartScanLine::applyToPeripheral(GPeripheral& peripheral) {
    return peripheral.visitStartScanLine(*this);
}
