// The answer of a peripheral that holds a command back and has nothing to pass on: later
// peripherals neither merge nor filter it, and composites stop their pass at it. It never
// holds a state set and calls no visit operation.
#pragma once

#include <cstdint>

#include "command/GCommand.h"
#include "command/GFieldlessCommand.h"

class GNoCommand : public GFieldlessCommand<GCommand, 715> {
public:
    explicit GNoCommand(std::int32_t objectId = 0) : GFieldlessCommand(objectId) {}
    GNoCommand(const GNoCommand&) = default;

    GNoCommand* newSpecies() const override;
    GNoCommand* copy() const override;
    std::uint16_t applyToPeripheral(GPeripheral&) override { return 0; }
    // The offered object is refused (deleted unless someone else holds it).
    void adoptState(MPersistent* set) override;
    // The caller's pointer is emptied (its reference released); nothing is held.
    void setState(GCountedSmrtPtr<GState>& set) override { set.reset(); }
};
