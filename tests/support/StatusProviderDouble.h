// A communication provider of status channels that records the ports it was asked for; its
// channels update a configuration with 0 in mode 1, else answer 9. A status given to the
// provider is what its channels report as the printer's update status (313).
#pragma once

#include "driver/GCommProvider.h"
#include "driver/GStatusChannel.h"
#include "foundation/GConfiguration.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"

#include <optional>
#include <string>
#include <vector>

struct RecordingStatusChannel : GStatusChannel {
    explicit RecordingStatusChannel(std::optional<std::int16_t> status = {}) : status(status) {}
    std::uint16_t updateConfiguration(GConfiguration& configuration, std::int16_t mode) override {
        if (status) {
            setAttributeValue(findSetting(&configuration, kAgentUpdateStatusId), *status);
        }
        return mode == 1 ? 0 : 9;
    }
    std::optional<std::int16_t> status;
};

class StatusProvider : public GCommProvider {
public:
    StatusProvider* newSpecies() const override { return new StatusProvider; }
    StatusProvider* copy() const override { return new StatusProvider(*this); }
    std::uint32_t kindMask() const override { return 0x10000; }
    GStatusChannel* createStatusChannel(GDriver*, const std::string&, std::uint32_t,
                                        const std::string& port) override {
        ports.push_back(port);
        return new RecordingStatusChannel(reportedStatus);
    }
    std::vector<std::string> ports;
    std::optional<std::int16_t> reportedStatus;
};
