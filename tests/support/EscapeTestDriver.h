// A print driver for escape tests and fuzzing: a Windows 95 print driver over a chain whose
// writer, of the class asked for (767 PCL XL, 768 PostScript), records the pass-through texts
// and header downloads it receives; a printer configuration with an empty capability
// composite and empty settings composites to fill; a device-context check that lets every
// command through. The job is started and its document start sent. Escapes are called with
// blocks allocated at exactly the sizes given, so that a read or write past them is caught by
// the address sanitizer. A services factory must be current.
#pragma once

#include "command/GDownloadHeaderCommand.h"
#include "command/GPassThroughCommand.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GCapabilities.h"
#include "foundation/GConfiguration.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistentComposite.h"
#include "foundation/SettingIds.h"
#include "tests/support/RecordingDeviceTree.h"
#include "win16/GWin95PrintDriver.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class EscapeWriter : public RecordingWriter {
public:
    using RecordingWriter::RecordingWriter;
    EscapeWriter* copy() const override { return new EscapeWriter(*this); }
    std::uint16_t visitPassThroughCommand(GPassThroughCommand& command) override {
        texts.emplace_back(reinterpret_cast<const char*>(command.data()), command.length());
        tags.push_back(command.flags());
        return RecordingPeripheral::visitPassThroughCommand(command);
    }
    std::uint16_t visitDownloadHeaderCommand(GDownloadHeaderCommand& command) override {
        headers.push_back(command.headerKind());
        return RecordingPeripheral::visitDownloadHeaderCommand(command);
    }

    std::vector<std::string> texts;
    std::vector<std::int16_t> tags;
    std::vector<std::int16_t> headers;
};

// An escape's answer and the output block it left.
struct EscapeCall {
    std::int16_t answer;
    std::vector<std::uint8_t> output;
};

class EscapeDriver : public GWin95PrintDriver {
public:
    // The writer's class and the raster mode (setting 0xFF).
    EscapeDriver(std::uint16_t writerClass, std::int16_t rasterMode)
        : GWin95PrintDriver("Office", "Test Model", "LPT1:") {
        // The test's settings stay: nothing asks for new document settings.
        setDeviceModeState(0);
        writer = new EscapeWriter(writerClass);
        auto* writerConfiguration = new GConfiguration(kConfigurationId);
        writerConfiguration->insert(
            new GStringAttribute(writerClass == 768 ? "PostScript" : "PCL XL", kTechnologyTextId));
        writer->setConfiguration(writerConfiguration);
        auto* configuration = new GConfiguration(kConfigurationId);
        capabilities = new MPersistentComposite(0x70);
        configuration->insert(capabilities);
        setDeviceTree(RecordingDeviceTree(writer, configuration).tree);
        const DocumentSettings settings;
        jobOptions = settings.jobOptions;
        document = settings.document;
        document->insert(new GValueAttribute(rasterMode, 0xFF));
        setDocumentSettings(settings.root);
        startJob();
        setDocumentPending();
        beginOutput();
        writer->visits.clear();
    }

    std::uint16_t checkDeviceContext() override { return 0; }
    std::int16_t polygonMode() const { return polygonMode_; }
    GWin16FormEscapes& forms() { return forms_; }
    // Replaces the capability set of the id by one with the bits.
    void setCapabilities(std::int32_t id, std::initializer_list<std::uint16_t> bits) {
        delete capabilities->removeById(id);
        capabilities->insert(new GCapabilities(id, 16, bits));
    }

    // The escape with an input of exactly `inputSize` bytes (0: a null input) and an output of
    // `outputSize` bytes filled with 0xEE (0: a null output).
    EscapeCall call(std::int16_t number, const std::uint8_t* input, std::size_t inputSize,
                    std::size_t outputSize) {
        std::unique_ptr<std::uint8_t[]> in;
        if (inputSize != 0) {
            in = std::make_unique<std::uint8_t[]>(inputSize);
            std::copy_n(input, inputSize, in.get());
        }
        std::unique_ptr<std::uint8_t[]> out;
        if (outputSize != 0) {
            out = std::make_unique<std::uint8_t[]>(outputSize);
            std::fill_n(out.get(), outputSize, 0xEE);
        }
        GEscapeBuffers buffers;
        buffers.input = in.get();
        buffers.inputSize = static_cast<std::uint32_t>(inputSize);
        buffers.output = out.get();
        buffers.outputSize = static_cast<std::uint32_t>(outputSize);
        EscapeCall result{escape(number, buffers), {}};
        if (out != nullptr) {
            result.output.assign(out.get(), out.get() + outputSize);
        }
        return result;
    }

    EscapeWriter* writer = nullptr;
    MPersistentComposite* capabilities = nullptr;
    GAttributeComposite* jobOptions = nullptr;
    GAttributeComposite* document = nullptr;
};
