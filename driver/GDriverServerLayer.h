// The driver layer of the command model, backed by the driver registry: keys and drivers come
// from the registry, output channels from the provider registry (any kind of provider), and
// the channel operations go to the channels themselves.
#pragma once

#include "command/GDriverLayer.h"

class GDriverServer;

class GDriverServerLayer : public GDriverLayer {
public:
    explicit GDriverServerLayer(const GDriverServer& server) : server_(server) {}

    std::uint32_t driverKey(const MJobServices* driver) const override;
    MJobServices* findPrintDriver(std::uint32_t key) const override;
    void deleteChannel(GPrintChannel* channel) const override;
    GPrintChannel* createOutputChannel(MJobServices* driver,
                                       const std::string& outputName) const override;
    std::uint16_t openChannel(GPrintChannel& channel,
                              const std::string& documentName) const override;
    std::uint16_t pageBreak(GPrintChannel& channel) const override;
    std::uint16_t closeChannel(GPrintChannel& channel) const override;
    std::uint16_t abortChannel(GPrintChannel& channel) const override;
    bool isUsable(const GPrintChannel& channel) const override;
    std::uint16_t rawWrite(GPrintChannel& channel, const std::uint8_t* bytes,
                           std::uint16_t count) const override;
    std::uint16_t startPage(GPrintChannel& channel) const override;
    std::uint16_t endPage(GPrintChannel& channel) const override;
    std::uint32_t bytesWritten(const GPrintChannel& channel) const override;
    // A print driver is a driver object.
    GDriver* driverCore(MJobServices* driver) const override;
    // The print driver's system character set; 0 without one.
    std::uint16_t systemCodePage(MJobServices* driver) const override;
    // The driver's job font store loads the file.
    void loadJobFontFile(MJobServices& driver, const std::string& fileName) const override;

private:
    const GDriverServer& server_;
};
