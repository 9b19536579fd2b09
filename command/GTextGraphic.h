// The pieces of one text output (the text runs and, for example, an underline) in drawing
// order. A peripheral that walks composites processes the members one by one; a writer that
// takes commands whole sees it through its own visit.
#pragma once

#include "command/GFieldlessCommand.h"
#include "command/GGraphicComposite.h"

class GTextGraphic : public GFieldlessCommand<GGraphicComposite, 801> {
public:
    using GFieldlessCommand::GFieldlessCommand;

    GTextGraphic* newSpecies() const override;
    GTextGraphic* copy() const override;
    std::uint16_t applyToPeripheral(GPeripheral& peripheral) override;
};
