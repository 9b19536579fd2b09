// The bidirectional channel through which the driver reads the printer's own state. The
// configuration subsystem's agent provider makes the real one; the driver core only asks it to
// update a printer configuration.
#pragma once

#include <cstdint>

class GConfiguration;

class GStatusChannel {
public:
    virtual ~GStatusChannel() = default;
    // Reads the printer's objects into the configuration: 0 on success, 602 when the printer
    // cannot be reached.
    virtual std::uint16_t updateConfiguration(GConfiguration& configuration, std::int16_t mode) = 0;
};
