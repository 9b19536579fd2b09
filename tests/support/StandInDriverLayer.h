// A driver layer for tests: drivers filed under keys the test chooses, the drivers that have a
// per-job font store, and logs of the output channels deleted and of the font files loaded. Drivers and channels are opaque here, so tests use the addresses of their
// own objects as stand-ins; nothing dereferences them.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "command/GDriverLayer.h"

class StandInDriverLayer : public GDriverLayer {
public:
    std::map<std::uint32_t, GPrintDriver*> drivers;
    mutable std::vector<GPrintChannel*> deletedChannels;
    std::set<GPrintDriver*> driversWithFontStore;
    mutable std::vector<std::pair<GPrintDriver*, std::string>> fontFileLoads;

    // Installed for the lifetime of the object.
    StandInDriverLayer() : previous_(GDriverLayer::installed()) { GDriverLayer::install(this); }
    ~StandInDriverLayer() override { GDriverLayer::install(previous_); }
    StandInDriverLayer(const StandInDriverLayer&) = delete;
    StandInDriverLayer& operator=(const StandInDriverLayer&) = delete;

    // An opaque driver or channel handle made from the address of a test object.
    template <class T> static GPrintDriver* driverAt(T& object) {
        return reinterpret_cast<GPrintDriver*>(&object);
    }
    template <class T> static GPrintChannel* channelAt(T& object) {
        return reinterpret_cast<GPrintChannel*>(&object);
    }

    std::uint32_t driverKey(const GPrintDriver* driver) const override {
        for (const auto& [key, filed] : drivers) {
            if (filed == driver) {
                return key;
            }
        }
        return 0;
    }
    GPrintDriver* findPrintDriver(std::uint32_t key) const override {
        auto it = drivers.find(key);
        return it == drivers.end() ? nullptr : it->second;
    }
    void deleteChannel(GPrintChannel* channel) const override { deletedChannels.push_back(channel); }
    void loadJobFontFile(GPrintDriver& driver, const std::string& fileName) const override {
        if (driversWithFontStore.count(&driver) != 0) {
            fontFileLoads.emplace_back(&driver, fileName);
        }
    }

private:
    GDriverLayer* previous_;
};
