// An empty command that exists to carry a state set: every peripheral merges and emits its set
// as for any command, so a filter can change the graphics state without drawing anything.
// It calls no visit operation.
#pragma once

#include "command/GCommand.h"
#include "command/GFieldlessCommand.h"

class GNullCommand : public GFieldlessCommand<GCommand, 712> {
public:
    using GFieldlessCommand::GFieldlessCommand;

    GNullCommand* newSpecies() const override;
    GNullCommand* copy() const override;
    std::uint16_t applyToPeripheral(GPeripheral&) override { return 0; }
};
