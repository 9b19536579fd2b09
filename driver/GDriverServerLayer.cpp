/*
 * Passes the command model's calls on to the driver registry, the provider registry or the channel
 * itself. It keeps no state but a reference to the server, which owns this layer and so outlives
 * it. The command model knows drivers as MJobServices, so calls that need a print driver cast down
 * first, and an object of another kind turns into null.
 */
#include "driver/GDriverServerLayer.h"

#include "driver/GCommProviderRegistry.h"
#include "driver/GDriverServer.h"
#include "driver/GPrintChannel.h"
#include "driver/GPrintDriver.h"
#include "fonts/GJobFontStore.h"

namespace {
// The job services the command model hands back are those of a print driver.
GPrintDriver* printDriverOf(MJobServices* services) {
    // Gives null both for null and for services that are not a print driver, so callers must check
    // or pass the null on.
    return dynamic_cast<GPrintDriver*>(services);
}
} // namespace

std::uint32_t GDriverServerLayer::driverKey(const MJobServices* driver) const {
    // A failed cast arrives as null, for which the server answers 0, the value that is never a
    // key.
    return server_.keyOfPrintDriver(dynamic_cast<const GPrintDriver*>(driver));
}

MJobServices* GDriverServerLayer::findPrintDriver(std::uint32_t key) const {
    return server_.findPrintDriver(key);
}

void GDriverServerLayer::deleteChannel(GPrintChannel* channel) const {
    // The deletion needs the full type of the channel, which this source includes.
    delete channel;
}

GPrintChannel* GDriverServerLayer::createOutputChannel(MJobServices* driver,
                                                       const std::string& outputName) const {
    // The cast may yield null here, and it is handed to the registry unchecked.
    return GCommProviderRegistry::instance().createOutputChannel(printDriverOf(driver), outputName,
                                                                 0);
}

std::uint16_t GDriverServerLayer::openChannel(GPrintChannel& channel,
                                              const std::string& documentName) const {
    return channel.open(documentName);
}

std::uint16_t GDriverServerLayer::pageBreak(GPrintChannel& channel) const {
    return channel.newPage();
}

std::uint16_t GDriverServerLayer::closeChannel(GPrintChannel& channel) const {
    return channel.close();
}

std::uint16_t GDriverServerLayer::abortChannel(GPrintChannel& channel) const {
    return channel.abort();
}

bool GDriverServerLayer::isUsable(const GPrintChannel& channel) const {
    return channel.isUsable();
}

std::uint16_t GDriverServerLayer::rawWrite(GPrintChannel& channel, const std::uint8_t* bytes,
                                           std::uint16_t count) const {
    // The channel requires a place for this value, but it is dropped; the caller gets only the
    // returned code.
    std::uint16_t written = 0;
    return channel.rawWrite(bytes, count, written);
}

std::uint16_t GDriverServerLayer::startPage(GPrintChannel& channel) const {
    return channel.startPage();
}

std::uint16_t GDriverServerLayer::endPage(GPrintChannel& channel) const {
    return channel.endPage();
}

std::uint32_t GDriverServerLayer::bytesWritten(const GPrintChannel& channel) const {
    return channel.bytesWritten();
}

GDriver* GDriverServerLayer::driverCore(MJobServices* driver) const {
    // The print driver converts implicitly to its GDriver base; null stays null.
    return printDriverOf(driver);
}

std::uint16_t GDriverServerLayer::systemCodePage(MJobServices* driver) const {
    GPrintDriver* printDriver = printDriverOf(driver);
    return printDriver != nullptr ? static_cast<std::uint16_t>(printDriver->systemCharSet()) : 0;
}

void GDriverServerLayer::loadJobFontFile(MJobServices& driver, const std::string& fileName) const {
    GPrintDriver* printDriver = printDriverOf(&driver);
    // Does nothing when the services are not a print driver or the driver has no font store.
    if (GJobFontStore* store = printDriver != nullptr ? printDriver->jobFontStore() : nullptr) {
        store->loadFromFile(fileName);
    }
}
