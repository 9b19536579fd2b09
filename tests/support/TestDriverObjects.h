// Print and query driver objects for tests, made from a device identifier: the core with the
// identifier's names, no platform of its own, and counts of what the registry asks of them.
#pragma once

#include "driver/GPrintDriver.h"
#include "driver/GQueryDriver.h"
#include "win16/GWin16DriverIdentifier.h"

#include <string>

struct TestDriverCounts {
    int jobReleases = 0;
    int rebinds = 0;
    int deletions = 0;
};

template <class Face> class TestDriverObject : public Face {
public:
    explicit TestDriverObject(const GDriverIdentifier& identifier,
                              TestDriverCounts* counts = nullptr)
        : counts_(counts) {
        takeNames(identifier);
    }
    ~TestDriverObject() override {
        if (counts_ != nullptr) {
            ++counts_->deletions;
        }
    }

    // The registry rebinds a reused object to the new device, as the Windows drivers do.
    void rebind(const GDriverIdentifier* identifier) override {
        Face::rebind(identifier);
        if (identifier != nullptr) {
            takeNames(*identifier);
        }
        if (counts_ != nullptr) {
            ++counts_->rebinds;
        }
    }
    void releaseJobResources() override {
        if (counts_ != nullptr) {
            ++counts_->jobReleases;
        }
    }
    std::int32_t releaseMemory() override { return freesMemory; }
    void refreshAppFlags() override {}
    MPersistent* createBaseSettings() override { return nullptr; }
    MPersistent* createDocumentSettings() override { return nullptr; }
    GDriverIdentifier* makeIdentifier() override {
        return new GWin16DriverIdentifier(this->printerName(), this->modelName(), this->portName());
    }
    std::uint16_t dataSegment() override { return 0; }
    MPersistent* platformOperation34() override { return nullptr; }

    std::int32_t freesMemory = 0;

private:
    void takeNames(const GDriverIdentifier& identifier) {
        if (const auto* win16 = dynamic_cast<const GWin16DriverIdentifier*>(&identifier)) {
            this->setNames(win16->printerName(), win16->modelName(), win16->portName());
        }
    }

    TestDriverCounts* counts_;
};

// The print driver's platform operations, answered neutrally.
class TestPrintDriverFace : public GPrintDriver {
public:
    std::int16_t systemCharSet() override { return 0; }
    std::uint16_t checkDeviceContext() override { return 0; }
    void drawFinishedPath(GPathGraphic&, std::int16_t) override {}
    bool closeNestedPath(std::int16_t) override { return false; }
    std::int16_t outputPolyPolygon(std::uint16_t, std::uint16_t, const std::uint32_t*,
                                   const GPoint*, const std::uint8_t*, const std::uint8_t*,
                                   const std::uint8_t*) override {
        return 1;
    }
};

using TestPrintDriver = TestDriverObject<TestPrintDriverFace>;
using TestQueryDriver = TestDriverObject<GQueryDriver>;
