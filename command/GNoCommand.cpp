/*
 * Makes and copies the placeholder command, null when memory runs out, and discards any state
 * object offered to it.
 */
#include "command/GNoCommand.h"

#include <new>

#include "foundation/RefusedObject.h"

GNoCommand* GNoCommand::newSpecies() const {
    return new (std::nothrow) GNoCommand;
}

GNoCommand* GNoCommand::copy() const {
    return new (std::nothrow) GNoCommand(*this);
}

void GNoCommand::adoptState(MPersistent* set) {
    discardRefused(set);
}
