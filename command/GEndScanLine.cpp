/*
 * Creates, copies and dispatches the end of a scan-line bracket; both factories answer null when
 * memory runs out.
 */
#include "command/GEndScanLine.h"

#include <new>

#include "command/GPeripheral.h"

GEndScanLine* GEndScanLine::newSpecies() const {
    return new (std::nothrow) GEndScanLine;
}

GEndScanLine* GEndScanLine::copy() const {
    return new (std::nothrow) GEndScanLine(*this);
}

std::uint16_t GEndScanLine::applyToPeripheral(GPeripheral& peripheral) {
    return peripheral.visitEndScanLine(*this);
}
