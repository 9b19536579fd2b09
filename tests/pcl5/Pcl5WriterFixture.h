// A PCL 5e writer at the end of a chain, writing to a recording channel, with the means to send
// it the commands of a job and to read what it wrote since the last look.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GErrorCommand.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GState.h"
#include "driver/MJobServices.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GCapabilities.h"
#include "foundation/GConfiguration.h"
#include "foundation/GSelectionString.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MAssociationList.h"
#include "foundation/MPersistentAssociation.h"
#include "foundation/MPersistentComposite.h"
#include "foundation/SettingIds.h"
#include "media/GMedia.h"
#include "pcl5/GPcl5e.h"
#include "tests/support/StandInDriverLayer.h"

// The bytes of a text where "ESC" stands for the escape byte and spaces only separate.
inline std::string pcl(const std::string& text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 3, "ESC") == 0) {
            bytes += '\x1B';
            i += 2;
        } else if (text[i] != ' ') {
            bytes += text[i];
        }
    }
    return bytes;
}

// How often the part occurs in the bytes, overlaps counted.
inline std::size_t occurrences(const std::string& bytes, const std::string& part) {
    std::size_t found = 0;
    for (std::size_t at = bytes.find(part); at != std::string::npos;
         at = bytes.find(part, at + 1)) {
        ++found;
    }
    return found;
}

inline GAttributeComposite* composite(std::int32_t id, std::vector<MPersistent*> members) {
    auto* list = new GAttributeComposite(id);
    for (MPersistent* member : members) {
        list->insert(member);
    }
    return list;
}

// Configuration 112 holding capability set 136 with the bits.
inline MPersistent* capabilities(std::initializer_list<std::uint16_t> bits,
                                 std::uint16_t bitCount = 16) {
    auto* set = new MPersistentComposite(kCapabilitiesId);
    set->insert(new GCapabilities(kPcl5CapabilitiesId, bitCount, bits));
    return set;
}

// Configuration 192: size id 1 (letter) selected by "#1B&l2A".
inline MPersistent* letterSizes() {
    auto* sizes = new MAssociationList(kSupportedSizesId);
    sizes->insertAssociation(
        new MPersistentAssociation(new GValueAttribute(1, 0), new GSelectionString("#1B&l2A", 2)));
    return sizes;
}

inline GMedia* media(GPoint paper, GPoint imageable, GPoint origin, std::int16_t sizeId,
                     std::int16_t orientation = 0, const char* type = nullptr) {
    return new GMedia("paper", paper, imageable, origin, orientation, sizeId, 600, 600,
                      kDefaultMediaId, 0, nullptr, type);
}

// Letter at 600 dpi: paper 5100 x 6600, imageable 4800 x 6400 at (150, 100).
inline GMedia* letter(const char* type = nullptr) {
    return media({5100, 6600}, {4800, 6400}, {150, 100}, 1, 0, type);
}

inline GCommandPtr pageStart(std::vector<MPersistent*> settings) {
    auto* set = new GState(kPageSetId);
    for (MPersistent* setting : settings) {
        set->insert(setting);
    }
    return GCommandPtr(new GPageStart(set, 0));
}

class Pcl5WriterTest : public ::testing::Test {
protected:
    // A writer whose configuration holds the settings (adopted).
    static std::unique_ptr<GPcl5e> makeWriter(std::vector<MPersistent*> settings = {}) {
        auto* configuration = new GConfiguration(kConfigurationId);
        for (MPersistent* setting : settings) {
            configuration->insert(setting);
        }
        return std::make_unique<GPcl5e>("PCL", nullptr, configuration, kLanguageWriterId,
                                        kAddOnSettingId, GPeripheral::kAddOnKind,
                                        GPeripheral::kNoAddOns);
    }

    // A document start on the fixture's channel whose document set holds the settings.
    GCommandPtr documentStart(std::vector<MPersistent*> settings = {}) {
        auto* set = new GState(kDocumentSetId);
        for (MPersistent* setting : settings) {
            set->insert(setting);
        }
        auto* command = new GDocumentStart("Report", "job", "LPT1:", driver, set, 0);
        command->setOutputChannel(StandInDriverLayer::channelAt(channel));
        return GCommandPtr(command);
    }

    // A writer of the configuration whose document has started; what it wrote is taken.
    void startWriter(std::vector<MPersistent*> configuration = {},
                     std::vector<MPersistent*> document = {}) {
        writer = makeWriter(std::move(configuration));
        ASSERT_EQ(send(documentStart(std::move(document))), 0);
        written();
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

    // A new recording channel for the next writer.
    void resetChannel() {
        channel = StandInChannel();
        mark_ = 0;
    }

    // Everything written since the last call, the buffer flushed first.
    std::string written() {
        outputBufferFlush(writer->outputBuffer());
        std::string bytes(channel.bytes.begin() + static_cast<long>(mark_), channel.bytes.end());
        mark_ = channel.bytes.size();
        return bytes;
    }

    StandInDriverLayer layer;
    StandInChannel channel;
    // The job the document start carries, when a test gives one.
    MJobServices* driver = nullptr;
    std::unique_ptr<GPcl5e> writer;

private:
    std::size_t mark_ = 0;
};
