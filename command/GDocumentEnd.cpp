/*
 * Creates empty and copied end commands, null when memory runs out, and hands itself to the
 * peripheral's document-end visit.
 */
#include "command/GDocumentEnd.h"

#include <new>

#include "command/GPeripheral.h"

GDocumentEnd* GDocumentEnd::newSpecies() const {
    return new (std::nothrow) GDocumentEnd;
}

GDocumentEnd* GDocumentEnd::copy() const {
    return new (std::nothrow) GDocumentEnd(*this);
}

std::uint16_t GDocumentEnd::applyToPeripheral(GPeripheral& peripheral) {
    return peripheral.visitDocumentEnd(*this);
}
