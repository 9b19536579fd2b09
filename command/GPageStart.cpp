/*
 * Makes and copies the page start, null when memory runs out, and passes it to visitPageStart.
 */
#include "command/GPageStart.h"

#include <new>

#include "command/GPeripheral.h"

GPageStart* GPageStart::newSpecies() const {
    return new (std::nothrow) GPageStart;
}

GPageStart* GPageStart::copy() const {
    return new (std::nothrow) GPageStart(*this);
}

std::uint16_t GPageStart::applyToPeripheral(GPeripheral& peripheral) {
    return peripheral.visitPageStart(*this);
}
