// The status channel to one printer that a communication provider makes on request: it knows
// the provider that made it, the driver and the port, and the model name the printer reports
// (empty until the channel has read it). The driver core asks it to update a printer
// configuration.
#pragma once

#include "driver/GStatusChannel.h"

#include <string>

class GCommProvider;
class GDriver;

class GBidiChannel : public GStatusChannel {
public:
    // Neither the provider nor the driver is owned.
    GBidiChannel(GCommProvider* provider, GDriver* driver, const std::string& port)
        : owner_(provider), driver_(driver), portName_(port) {}

    virtual bool hasPrinterModel() const = 0;
    // A second name of the printer; no channel sets it.
    virtual const std::string& secondName() const { return secondName_; }
    virtual const std::string& modelName() const { return modelName_; }

    GCommProvider* owner() const { return owner_; }
    GDriver* driver() const { return driver_; }
    const std::string& portName() const { return portName_; }

protected:
    void setModelName(const std::string& name) { modelName_ = name; }

private:
    GCommProvider* owner_;
    GDriver* driver_;
    std::string portName_;
    std::string secondName_;
    std::string modelName_;
};
