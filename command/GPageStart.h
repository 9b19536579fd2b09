// Opens a page.
#pragma once

#include "command/GFieldlessCommand.h"
#include "command/GPageCommand.h"

// Takes its constructors and page set from the page command, adding only its own creation, copying
// and visit.
class GPageStart : public GFieldlessCommand<GPageCommand, 709> {
public:
    using GFieldlessCommand::GFieldlessCommand;

    GPageStart* newSpecies() const override;
    GPageStart* copy() const override;
    std::uint16_t applyToPeripheral(GPeripheral& peripheral) override;
};
