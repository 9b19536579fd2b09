// The last command of a job that ran to its end.
#pragma once

#include "command/GDocumentCommand.h"
#include "command/GFieldlessCommand.h"

class GDocumentEnd : public GFieldlessCommand<GDocumentCommand, 706> {
public:
    using GFieldlessCommand::GFieldlessCommand;

    GDocumentEnd* newSpecies() const override;
    GDocumentEnd* copy() const override;
    std::uint16_t applyToPeripheral(GPeripheral& peripheral) override;
};
