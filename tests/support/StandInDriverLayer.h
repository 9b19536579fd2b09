// A driver layer for tests: drivers filed under keys the test chooses, the drivers that have a
// per-job font store, and logs of the output channels deleted and of the font files loaded. Drivers
// and channels are opaque here, so tests use the addresses of their own objects as stand-ins;
// nothing dereferences them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "command/GDriverLayer.h"
#include "fonts/TextEncoding.h"

// An output channel stand-in: the log of the operations called on it, each answering the status
// the test sets.
struct StandInChannel {
    std::vector<std::string> calls;
    std::uint16_t openStatus = 0;
    std::uint16_t pageBreakStatus = 0;
    std::uint16_t closeStatus = 0;
    std::uint16_t abortStatus = 0;
    std::uint16_t startPageStatus = 0;
    std::uint16_t endPageStatus = 0;
    bool usable = true;
    // The bytes of every raw write that succeeded, and the count that bytesWritten answers
    // (a test may start it anywhere). The raw write numbered failingRawWrite (from 1; 0: none)
    // and every later one answer rawWriteStatus and write nothing.
    std::vector<std::uint8_t> bytes;
    std::uint32_t byteCount = 0;
    unsigned rawWrites = 0;
    unsigned failingRawWrite = 0;
    std::uint16_t rawWriteStatus = 0;
};

class StandInDriverLayer : public GDriverLayer {
public:
    std::map<std::uint32_t, MJobServices*> drivers;
    mutable std::vector<GPrintChannel*> deletedChannels;
    // What createOutputChannel does: make a channel, or answer null; and the usability and the
    // open status of the channels it makes.
    bool makesChannels = true;
    bool makesUsableChannels = true;
    std::uint16_t madeChannelsOpenStatus = 0;
    // The channels made, in order, and the requests ("driver key:output name").
    mutable std::vector<std::unique_ptr<StandInChannel>> madeChannels;
    mutable std::vector<std::string> channelRequests;
    std::set<MJobServices*> driversWithFontStore;
    mutable std::vector<std::pair<MJobServices*, std::string>> fontFileLoads;
    // The driver core behind each print driver.
    std::map<MJobServices*, GDriver*> driverCores;
    // The character set (an encoding) each print driver reports; any other, and no driver,
    // report that of the stand-in system's code page 1250.
    std::map<MJobServices*, std::uint16_t> codePages;
    std::uint16_t systemEncoding = kCentralEuropeanEncoding;

    // Installed for the lifetime of the object.
    StandInDriverLayer() : previous_(GDriverLayer::installed()) { GDriverLayer::install(this); }
    ~StandInDriverLayer() override { GDriverLayer::install(previous_); }
    StandInDriverLayer(const StandInDriverLayer&) = delete;
    StandInDriverLayer& operator=(const StandInDriverLayer&) = delete;

    // An opaque driver or channel handle made from the address of a test object.
    template <class T> static MJobServices* driverAt(T& object) {
        return reinterpret_cast<MJobServices*>(&object);
    }
    template <class T> static GPrintChannel* channelAt(T& object) {
        return reinterpret_cast<GPrintChannel*>(&object);
    }

    std::uint32_t driverKey(const MJobServices* driver) const override {
        for (const auto& [key, filed] : drivers) {
            if (filed == driver) {
                return key;
            }
        }
        return 0;
    }
    MJobServices* findPrintDriver(std::uint32_t key) const override {
        auto it = drivers.find(key);
        return it == drivers.end() ? nullptr : it->second;
    }
    void deleteChannel(GPrintChannel* channel) const override {
        deletedChannels.push_back(channel);
    }

    GPrintChannel* createOutputChannel(MJobServices* driver,
                                       const std::string& outputName) const override {
        channelRequests.push_back(std::to_string(driverKey(driver)) + ":" + outputName);
        if (!makesChannels) {
            return nullptr;
        }
        madeChannels.push_back(std::make_unique<StandInChannel>());
        madeChannels.back()->usable = makesUsableChannels;
        madeChannels.back()->openStatus = madeChannelsOpenStatus;
        return channelAt(*madeChannels.back());
    }
    std::uint16_t openChannel(GPrintChannel& channel, const std::string& name) const override {
        return note(channel, "open " + name, &StandInChannel::openStatus);
    }
    std::uint16_t pageBreak(GPrintChannel& channel) const override {
        return note(channel, "pageBreak", &StandInChannel::pageBreakStatus);
    }
    std::uint16_t closeChannel(GPrintChannel& channel) const override {
        return note(channel, "close", &StandInChannel::closeStatus);
    }
    std::uint16_t abortChannel(GPrintChannel& channel) const override {
        return note(channel, "abort", &StandInChannel::abortStatus);
    }
    bool isUsable(const GPrintChannel& channel) const override {
        return reinterpret_cast<const StandInChannel&>(channel).usable;
    }
    std::uint16_t rawWrite(GPrintChannel& channel, const std::uint8_t* data,
                           std::uint16_t count) const override {
        auto& standIn = reinterpret_cast<StandInChannel&>(channel);
        standIn.calls.push_back("rawWrite " + std::to_string(count));
        ++standIn.rawWrites;
        if (standIn.failingRawWrite != 0 && standIn.rawWrites >= standIn.failingRawWrite) {
            return standIn.rawWriteStatus;
        }
        standIn.bytes.insert(standIn.bytes.end(), data, data + count);
        standIn.byteCount += count;
        return 0;
    }
    std::uint16_t startPage(GPrintChannel& channel) const override {
        return note(channel, "startPage", &StandInChannel::startPageStatus);
    }
    std::uint16_t endPage(GPrintChannel& channel) const override {
        return note(channel, "endPage", &StandInChannel::endPageStatus);
    }
    std::uint32_t bytesWritten(const GPrintChannel& channel) const override {
        return reinterpret_cast<const StandInChannel&>(channel).byteCount;
    }
    GDriver* driverCore(MJobServices* driver) const override {
        auto it = driverCores.find(driver);
        return it == driverCores.end() ? nullptr : it->second;
    }
    std::uint16_t systemCodePage(MJobServices* driver) const override {
        auto it = codePages.find(driver);
        return it == codePages.end() ? systemEncoding : it->second;
    }

    // The channel a GPrintChannel pointer stands for.
    static StandInChannel* standIn(GPrintChannel* channel) {
        return reinterpret_cast<StandInChannel*>(channel);
    }
    void loadJobFontFile(MJobServices& driver, const std::string& fileName) const override {
        if (driversWithFontStore.count(&driver) != 0) {
            fontFileLoads.emplace_back(&driver, fileName);
        }
    }

private:
    static std::uint16_t note(GPrintChannel& channel, std::string call,
                              std::uint16_t StandInChannel::*status) {
        auto& standIn = reinterpret_cast<StandInChannel&>(channel);
        standIn.calls.push_back(std::move(call));
        return standIn.*status;
    }

    GDriverLayer* previous_;
};
