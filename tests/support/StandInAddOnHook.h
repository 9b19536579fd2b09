// An add-on hook for tests: proxies (class 779) that record the module name and word they were
// made with; the modules named in `missing` do not load. Every request is logged.
#pragma once

#include <cstdint>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "command/GAddOnHook.h"
#include "command/GPeripheral.h"

class StandInProxy : public GPeripheral {
public:
    static constexpr std::uint16_t kClassId = 779;

    StandInProxy() = default;
    StandInProxy(std::string moduleName, std::uint32_t word, bool loaded)
        : moduleName(std::move(moduleName)), word(word), loaded(loaded) {
        setName(this->moduleName);
    }

    StandInProxy* newSpecies() const override { return new (std::nothrow) StandInProxy; }
    StandInProxy* copy() const override { return new (std::nothrow) StandInProxy(*this); }
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t pipelineTraits() const override { return 0; }

    std::string moduleName;
    std::uint32_t word = 0;
    bool loaded = false;
};

class StandInAddOnHook : public GAddOnHook {
public:
    std::set<std::string> missing;
    mutable std::vector<std::string> requests;

    // Installed for the lifetime of the object.
    StandInAddOnHook() : previous_(GAddOnHook::installed()) { GAddOnHook::install(this); }
    ~StandInAddOnHook() override { GAddOnHook::install(previous_); }
    StandInAddOnHook(const StandInAddOnHook&) = delete;
    StandInAddOnHook& operator=(const StandInAddOnHook&) = delete;

    GPeripheral* createProxy(const std::string& moduleName, std::uint32_t word) const override {
        requests.push_back(moduleName);
        return new StandInProxy(moduleName, word, missing.count(moduleName) == 0);
    }
    bool isLoaded(const GPeripheral& proxy) const override {
        return static_cast<const StandInProxy&>(proxy).loaded;
    }

private:
    GAddOnHook* previous_;
};
