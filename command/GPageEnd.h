// Closes a page.
#pragma once

#include "command/GFieldlessCommand.h"
#include "command/GPageCommand.h"

// Takes its constructors and page set from the page command, adding only its own creation, copying
// and visit.
class GPageEnd : public GFieldlessCommand<GPageCommand, 710> {
public:
    using GFieldlessCommand::GFieldlessCommand;

    GPageEnd* newSpecies() const override;
    GPageEnd* copy() const override;
    std::uint16_t applyToPeripheral(GPeripheral& peripheral) override;
};
