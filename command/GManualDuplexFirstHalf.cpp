/*
 * Makes new and copied markers, with null when memory runs out, and routes each to
 * visitManualDuplexFirstHalf, returning that visit's result.
 */
#include "command/GManualDuplexFirstHalf.h"

#include <new>

#include "command/GPeripheral.h"

GManualDuplexFirstHalf* GManualDuplexFirstHalf::newSpecies() const {
    return new (std::nothrow) GManualDuplexFirstHalf;
}

GManualDuplexFirstHalf* GManualDuplexFirstHalf::copy() const {
    return new (std::nothrow) GManualDuplexFirstHalf(*this);
}

std::uint16_t GManualDuplexFirstHalf::applyToPeripheral(GPeripheral& peripheral) {
    return peripheral.visitManualDuplexFirstHalf(*this);
}
