// The output provider registered as "Basic Spooler": a spooler channel for a driver, through
// the services factory, or a file channel on the port string when there is no driver.
#pragma once

#include "driver/GCommProvider.h"

class GSpoolerProvider : public GCommProvider {
public:
    static constexpr std::uint16_t kClassId = 953;

    GSpoolerProvider* newSpecies() const override;
    GSpoolerProvider* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    bool isKindOf(std::uint16_t kindId) const override;

    // The mask is passed on and the name is not used.
    GPrintChannel* createOutputChannel(GPrintDriver* driver, const std::string& name,
                                       std::uint32_t mask, const std::string& port) override;
    std::uint32_t kindMask() const override { return 3; }
};
