/*
 * Makes and copies the page end, null when memory runs out, and passes it to visitPageEnd.
 */
#include "command/GPageEnd.h"

#include <new>

#include "command/GPeripheral.h"

GPageEnd* GPageEnd::newSpecies() const {
    return new (std::nothrow) GPageEnd;
}

GPageEnd* GPageEnd::copy() const {
    return new (std::nothrow) GPageEnd(*this);
}

std::uint16_t GPageEnd::applyToPeripheral(GPeripheral& peripheral) {
    return peripheral.visitPageEnd(*this);
}
