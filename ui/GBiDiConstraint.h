// The configuration mode the printer reported becomes messages: the options matched to the
// printer's configuration, or a bidirectional channel that was not there.
#pragma once

#include "ui/GConstraint.h"

class GBiDiConstraint : public GConstraint {
public:
    static constexpr std::int16_t kReportedMessage = 5136;
    static constexpr std::int16_t kNoChannelMessage = 5144;

    explicit GBiDiConstraint(GGuardian& owner) : GConstraint(owner) {}

    void reset() override;
    // On every pass, by the configuration mode: 0 none reported, 2 reported by the printer.
    void check(const std::vector<std::int32_t>& changedKeys, std::int16_t flag) override;
};
