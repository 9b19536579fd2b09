// A driver object for tests: the platform-neutral core with fixed names and no platform of
// its own. Settings trees are handed in through the core's setters.
#pragma once

#include "driver/GDriver.h"

#include <string>

class TestDriver : public GDriver {
public:
    TestDriver(const std::string& printer = "Office", const std::string& model = "Test Model",
               const std::string& port = "LPT1:") {
        setNames(printer, model, port);
    }

    using GDriver::setAppFlags;

    void refreshAppFlags() override {}
    GPrintDriver* asPrintDriver() override { return nullptr; }
    GQueryDriver* asQueryDriver() override { return nullptr; }
    MPersistent* createBaseSettings() override { return nullptr; }
    MPersistent* createDocumentSettings() override { return nullptr; }
    void releaseJobResources() override {}
    GDriverIdentifier* makeIdentifier() override { return nullptr; }
    std::uint16_t dataSegment() override { return 0; }
    MPersistent* platformOperation34() override { return nullptr; }
};
