#include "driver/GDriverServerLayer.h"

#include "driver/GCommProviderRegistry.h"
#include "driver/GDriverServer.h"
#include "driver/GPrintChannel.h"

std::uint32_t GDriverServerLayer::driverKey(const GPrintDriver* driver) const {
    return server_.keyOfPrintDriver(driver);
}

GPrintDriver* GDriverServerLayer::findPrintDriver(std::uint32_t key) const {
    return server_.findPrintDriver(key);
}

void GDriverServerLayer::deleteChannel(GPrintChannel* channel) const { delete channel; }

GPrintChannel* GDriverServerLayer::createOutputChannel(GPrintDriver* driver,
                                                       const std::string& outputName) const {
    return GCommProviderRegistry::instance().createOutputChannel(driver, outputName, 0);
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
