/*
 * Creates and copies the abort command, giving null when memory runs out, and dispatches it to
 * visitJobAbort.
 */
#include "command/GJobAbort.h"

#include <new>

#include "command/GPeripheral.h"

GJobAbort* GJobAbort::newSpecies() const {
    return new (std::nothrow) GJobAbort;
}

GJobAbort* GJobAbort::copy() const {
    return new (std::nothrow) GJobAbort(*this);
}

std::uint16_t GJobAbort::applyToPeripheral(GPeripheral& peripheral) {
    return peripheral.visitJobAbort(*this);
}
