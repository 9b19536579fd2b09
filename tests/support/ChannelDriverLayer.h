// A driver layer whose channel operations go to the channels themselves: real channel objects
// that the test owns. The channels it makes for a document are memory channels that it keeps
// (deleting a channel through the layer only logs it), so a test reads what a whole job wrote.
// Like the stand-in layer it logs the requests and may make no channels or unusable ones.
#pragma once

#include "tests/support/MemoryPrintChannel.h"
#include "tests/support/StandInDriverLayer.h"

#include <memory>
#include <string>
#include <vector>

class ChannelDriverLayer : public StandInDriverLayer {
public:
    mutable std::vector<std::unique_ptr<MemoryPrintChannel>> channels;

    GPrintChannel* createOutputChannel(MJobServices* driver,
                                       const std::string& outputName) const override {
        channelRequests.push_back(std::to_string(driverKey(driver)) + ":" + outputName);
        if (!makesChannels) {
            return nullptr;
        }
        channels.push_back(std::make_unique<MemoryPrintChannel>(outputName));
        channels.back()->usable = makesUsableChannels;
        return channels.back().get();
    }
    std::uint16_t openChannel(GPrintChannel& channel, const std::string& name) const override {
        return channel.open(name);
    }
    std::uint16_t pageBreak(GPrintChannel& channel) const override { return channel.newPage(); }
    std::uint16_t closeChannel(GPrintChannel& channel) const override { return channel.close(); }
    std::uint16_t abortChannel(GPrintChannel& channel) const override { return channel.abort(); }
    bool isUsable(const GPrintChannel& channel) const override { return channel.isUsable(); }
    std::uint16_t rawWrite(GPrintChannel& channel, const std::uint8_t* bytes,
                           std::uint16_t count) const override {
        std::uint16_t written = 0;
        return channel.rawWrite(bytes, count, written);
    }
    std::uint16_t startPage(GPrintChannel& channel) const override { return channel.startPage(); }
    std::uint16_t endPage(GPrintChannel& channel) const override { return channel.endPage(); }
    std::uint32_t bytesWritten(const GPrintChannel& channel) const override {
        return channel.bytesWritten();
    }
};
