// A PostScript writer at the end of a chain, with a stand-in driver layer whose channels record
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
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GState.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GConfiguration.h"
#include "foundation/GTransformAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "media/GMedia.h"
#include "postscript/GPostScript.h"
#include "postscript/PSLibOutput.h"
#include "tests/support/StandInDriverLayer.h"
#include "tests/support/TestDriverObjects.h"

class PostScriptWriterTest : public ::testing::Test {
protected:
    // A print driver with settable application flags.
    class TestPrintDriver : public TestDriverObject<TestPrintDriverFace> {
    public:
        TestPrintDriver()
            : TestDriverObject<TestPrintDriverFace>(
                  GWin16DriverIdentifier("Office", "Test Model", "LPT1:")) {}
        void setFlags(std::uint32_t flags) { setAppFlags(flags); }
    };

    PostScriptWriterTest() { layer.drivers[7] = &core; }

    // A writer whose configuration holds the given settings (adopted).
    static std::unique_ptr<GPostScript> makeWriter(std::vector<MPersistent*> settings = {}) {
        auto* configuration = new GConfiguration(kConfigurationId);
        for (MPersistent* setting : settings) {
            configuration->insert(setting);
        }
        return std::make_unique<GPostScript>("PS", nullptr, configuration, 101, kAddOnSettingId,
                                             GPeripheral::kAddOnKind, GPeripheral::kNoAddOns);
    }

    static GAttributeComposite* composite(std::int32_t id, std::vector<MPersistent*> members) {
        auto* list = new GAttributeComposite(id);
        for (MPersistent* member : members) {
            list->insert(member);
        }
        return list;
    }

    // A letter sheet at 600 dpi whose imageable area starts at (150, 100).
    static GMedia* letter(const char* type = nullptr) {
        return new GMedia("Letter", {5100, 6600}, {4800, 6400}, {150, 100}, 0, 1, 600, 600,
                          kDefaultMediaId, 0, nullptr, type);
    }

    // The driver's page transform: the imageable origin, no rotation, no scale.
    static GTransformAttribute* pageTransform() {
        return new GTransformAttribute(0, GPoint{150, 100}, GScalePair{1.0f, 1.0f});
    }

    // A document start whose document set holds the settings (adopted), on the test's channel.
    GCommandPtr documentStart(std::vector<MPersistent*> settings = {}) {
        auto* set = new GState(kDocumentSetId);
        for (MPersistent* setting : settings) {
            set->insert(setting);
        }
        auto* command = new GDocumentStart("Report", "job", "LPT1:", &core, set, 0);
        command->setOutputChannel(StandInDriverLayer::channelAt(channel));
        return GCommandPtr(command);
    }

    // A page start of the settings (adopted); by default a letter page with its transform.
    static GCommandPtr pageStart(std::vector<MPersistent*> settings = {letter(), pageTransform()}) {
        auto* set = new GState(kPageSetId);
        for (MPersistent* setting : settings) {
            set->insert(setting);
        }
        return GCommandPtr(new GPageStart(set, 0));
    }

    // The status a command came back with: 0, or the code of an error command.
    static std::int16_t statusOf(const GCommandPtr& answer) {
        const auto* error = dynamic_cast<const GErrorCommand*>(answer.get());
        return error != nullptr ? error->errorCode() : 0;
    }

    std::int16_t send(GCommandPtr command) {
        return statusOf(writer->processCommand(std::move(command)));
    }
    std::int16_t sendPageEnd() { return send(GCommandPtr(new GPageEnd())); }
    std::int16_t sendEnd() { return send(GCommandPtr(new GDocumentEnd())); }

    // A writer of the configuration (adopted) whose document has started with the settings.
    void startWriter(std::vector<MPersistent*> documentSettings = {},
                     std::vector<MPersistent*> configuration = {}) {
        writer = makeWriter(std::move(configuration));
        ASSERT_EQ(send(documentStart(std::move(documentSettings))), 0);
    }

    // A whole job of one default page.
    std::string onePageJob(std::vector<MPersistent*> documentSettings = {},
                           std::vector<MPersistent*> configuration = {}) {
        startWriter(std::move(documentSettings), std::move(configuration));
        EXPECT_EQ(send(pageStart()), 0);
        EXPECT_EQ(sendPageEnd(), 0);
        EXPECT_EQ(sendEnd(), 0);
        return text();
    }

    // Everything the writer wrote since the last call, after a flush.
    std::string written() {
        psLibFlush(writer->library());
        std::string all = text();
        std::string fresh = all.substr(mark_);
        mark_ = all.size();
        return fresh;
    }

    // A fresh channel for the next job.
    void newChannel() {
        channel = StandInChannel();
        mark_ = 0;
    }

    std::string text() const { return std::string(channel.bytes.begin(), channel.bytes.end()); }

    TestPrintDriver core;
    StandInDriverLayer layer;
    StandInChannel channel;
    std::unique_ptr<GPostScript> writer;

private:
    std::size_t mark_ = 0;
};
