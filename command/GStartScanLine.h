// Opens a bracket of scan lines; it carries the graphic bundle of the drawing call.
#pragma once

#include "command/GFieldlessCommand.h"
#include "command/GGraphicCommand.h"

class GStartScanLine : public GFieldlessCommand<GGraphicCommand, 702> {
public:
    using GFieldlessCommand::GFieldlessCommand;

    GStartScanLine* newSpecies() const override;
    GStartScanLine* copy() const override;
    std::uint16_t applyToPeripheral(GPeripheral& peripheral) override;
};
