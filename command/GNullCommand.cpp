/*
 * Creates and copies the empty command, returning null when memory runs out.
 */
#include "command/GNullCommand.h"

#include <new>

GNullCommand* GNullCommand::newSpecies() const {
    return new (std::nothrow) GNullCommand;
}

GNullCommand* GNullCommand::copy() const {
    return new (std::nothrow) GNullCommand(*this);
}
