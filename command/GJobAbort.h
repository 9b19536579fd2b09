// Ends a job that failed or was cancelled.
#pragma once

#include <cstdint>

#include "command/GCommand.h"
#include "command/GFieldlessCommand.h"

// Adds no data members to its base; applyToPeripheral hands the command to the peripheral and
// gives the visit's result back to the caller.
class GJobAbort : public GFieldlessCommand<GCommand, 713> {
public:
    explicit GJobAbort(std::int32_t objectId = 0) : GFieldlessCommand(objectId) {}
    GJobAbort(const GJobAbort&) = default;

    GJobAbort* newSpecies() const override;
    GJobAbort* copy() const override;
    std::uint16_t applyToPeripheral(GPeripheral& peripheral) override;
};
