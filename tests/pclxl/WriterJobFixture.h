// A PCL XL writer at the end of a chain, with a stand-in driver layer whose channels record
// what they receive, and the means to send it the commands of a job.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GErrorCommand.h"
#include "command/GJobAbort.h"
#include "command/GState.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "pclxl/GSaltor.h"
#include "tests/support/StandInDriverLayer.h"
#include "tests/support/TestDriverObjects.h"

class WriterJobTest : public ::testing::Test {
protected:
    // A print driver with settable application flags that counts its preset requests.
    class TestPrintDriver : public TestDriverObject<TestPrintDriverFace> {
    public:
        TestPrintDriver()
            : TestDriverObject<TestPrintDriverFace>(
                  GWin16DriverIdentifier("Office", "Test Model", "LPT1:")) {}
        void setFlags(std::uint32_t flags) { setAppFlags(flags); }
        bool applySettingPreset(GConfiguration&) override {
            ++presetsApplied;
            return false;
        }
        int presetsApplied = 0;
    };

    WriterJobTest() { layer.drivers[7] = printDriver; }

    // A writer whose configuration holds the given settings (adopted).
    std::unique_ptr<GSaltor> makeWriter(std::vector<MPersistent*> settings = {}) {
        auto* configuration = new GConfiguration(kConfigurationId);
        for (MPersistent* setting : settings) {
            configuration->insert(setting);
        }
        return std::make_unique<GSaltor>("XL", nullptr, configuration, 101, kAddOnSettingId,
                                         GPeripheral::kAddOnKind, GPeripheral::kNoAddOns);
    }

    // A document start whose document set holds the settings (adopted); with a channel, the
    // command brings it.
    GCommandPtr documentStart(std::vector<MPersistent*> settings = {},
                              StandInChannel* channel = nullptr, bool withDriver = true) {
        auto* set = new GState(kDocumentSetId);
        for (MPersistent* setting : settings) {
            set->insert(setting);
        }
        auto* command = new GDocumentStart("Report", "job",
                                           "LPT1:", withDriver ? printDriver : nullptr, set, 0);
        if (channel != nullptr) {
            command->setOutputChannel(StandInDriverLayer::channelAt(*channel));
        }
        return GCommandPtr(command);
    }

    // The status a command came back with: 0, or the code of an error command.
    static std::int16_t statusOf(const GCommandPtr& answer) {
        const auto* error = dynamic_cast<const GErrorCommand*>(answer.get());
        return error != nullptr ? error->errorCode() : 0;
    }

    std::int16_t send(GSaltor& writer, GCommandPtr command) {
        return statusOf(writer.processCommand(std::move(command)));
    }
    std::int16_t sendEnd(GSaltor& writer) { return send(writer, GCommandPtr(new GDocumentEnd())); }
    std::int16_t sendAbort(GSaltor& writer) { return send(writer, GCommandPtr(new GJobAbort())); }

    // The channel that the registry made for the writer.
    StandInChannel& madeChannel(std::size_t index = 0) { return *layer.madeChannels.at(index); }

    static std::string text(const std::vector<std::uint8_t>& bytes) {
        return std::string(bytes.begin(), bytes.end());
    }

    TestPrintDriver core;
    GPrintDriver* printDriver = &core;
    StandInDriverLayer layer;
};
