// A communication provider of status channels that records the ports it was asked for; its
// channels update a configuration with 0 in mode 1, else answer 9.
#pragma once

#include "driver/GCommProvider.h"
#include "driver/GStatusChannel.h"

#include <string>
#include <vector>

struct RecordingStatusChannel : GStatusChannel {
    std::uint16_t updateConfiguration(GConfiguration&, std::int16_t mode) override {
        return mode == 1 ? 0 : 9;
    }
};

class StatusProvider : public GCommProvider {
public:
    StatusProvider* newSpecies() const override { return new StatusProvider; }
    StatusProvider* copy() const override { return new StatusProvider(*this); }
    std::uint32_t kindMask() const override { return 0x10000; }
    GStatusChannel* createStatusChannel(GDriver*, const std::string&, std::uint32_t,
                                        const std::string& port) override {
        ports.push_back(port);
        return new RecordingStatusChannel;
    }
    std::vector<std::string> ports;
};
