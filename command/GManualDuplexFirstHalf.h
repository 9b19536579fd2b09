// Marks the end of the first pass of a manually duplexed job.
#pragma once

#include "command/GDocumentCommand.h"
#include "command/GFieldlessCommand.h"

class GManualDuplexFirstHalf : public GFieldlessCommand<GDocumentCommand, 718> {
public:
    using GFieldlessCommand::GFieldlessCommand;

    GManualDuplexFirstHalf* newSpecies() const override;
    GManualDuplexFirstHalf* copy() const override;
    std::uint16_t applyToPeripheral(GPeripheral& peripheral) override;
};
