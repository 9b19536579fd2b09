// Closes a bracket of scan lines.
#pragma once

#include "command/GFieldlessCommand.h"
#include "command/GGraphicCommand.h"

// A bracket end without data of its own: class id 703 and the storing come from the template, the
// constructors are inherited.
class GEndScanLine : public GFieldlessCommand<GGraphicCommand, 703> {
public:
    using GFieldlessCommand::GFieldlessCommand;

    GEndScanLine* newSpecies() const override;
    GEndScanLine* copy() const override;
    std::uint16_t applyToPeripheral(GPeripheral& peripheral) override;
};
