/*
 * Turns a request for an output channel into a spool or file channel; its objects come from
 * non-throwing new, so lack of memory for one shows as a null result.
 */
#include "driver/GSpoolerProvider.h"

#include "driver/GFileChannel.h"
#include "driver/GOSServicesFactory.h"

#include <new>

GSpoolerProvider* GSpoolerProvider::newSpecies() const {
    return new (std::nothrow) GSpoolerProvider;
}

GSpoolerProvider* GSpoolerProvider::copy() const {
    return new (std::nothrow) GSpoolerProvider(*this);
}

bool GSpoolerProvider::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GCommProvider::isKindOf(kindId);
}

GPrintChannel* GSpoolerProvider::createOutputChannel(GPrintDriver* driver, const std::string&,
                                                     std::uint32_t, const std::string& port) {
    if (driver == nullptr) {
        return new (std::nothrow) GFileChannel(port);
    }
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    // Without a factory the answer is null as well, so callers must test the channel.
    return factory != nullptr ? factory->openSpoolChannel(driver, port) : nullptr;
}
