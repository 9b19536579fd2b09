// The Windows print driver of the tests over a printer of Letter media at 300 and 600 dpi, with
// the capability sets of the graphics information and the templates of the settings, whose
// chain ends in a recording PCL XL writer.
#pragma once

#include "command/GPassThroughCommand.h"
#include "command/GPeripheralComposite.h"
#include "command/GState.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GCapabilities.h"
#include "foundation/GResourceMapping.h"
#include "foundation/GResourceMappingList.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistentComposite.h"
#include "job/media/GMedia.h"
#include "job/media/GMediaPool.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/CompanionModules.h"
#include "tests/support/RecordingPeripheral.h"
#include "tests/win16/ServicesFactoryFixture.h"
#include "win16/GWin95PrintDriver.h"
#include "win16/TimedDialogSeam.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

inline GValueAttribute* value(std::int32_t id, int v) {
    return new GValueAttribute(static_cast<std::int16_t>(v), id);
}

// The PCL XL writer at the end of the chain: records what it receives; a hook runs inside the
// pass-through visit.
class ChainEnd : public RecordingPeripheral {
public:
    ChainEnd() { setObjectId(765); }
    ChainEnd* copy() const override { return new ChainEnd(*this); }
    std::uint16_t isA() const override { return 767; }
    bool isKindOf(std::uint16_t kind) const override {
        return kind == 767 || RecordingPeripheral::isKindOf(kind);
    }
    std::uint16_t visitPassThroughCommand(GPassThroughCommand& data) override {
        visits.push_back({"visitPassThroughCommand", &data});
        if (const std::function<void()> hook = std::exchange(onPassThrough, {})) {
            hook();
        }
        return answer;
    }
    // Runs once, inside the next pass-through visit.
    std::function<void()> onPassThrough;
};

// A media of the sample at a resolution: Letter (system and driver id 1) in portrait.
inline GMedia* letter(std::uint16_t resolution) {
    const auto dots = [resolution](int hundredths) {
        return static_cast<std::int16_t>(hundredths * resolution / 100);
    };
    return new GMedia("Letter", {dots(850), dots(1100)}, {dots(800), dots(1050)},
                      {dots(25), dots(25)}, 0, 1, resolution, resolution, 190, 0, nullptr, nullptr);
}

inline GAttributeComposite* resolutionEntry(int x, int y) {
    auto* entry = new GAttributeComposite(0xCF);
    entry->insert(value(0x143, x));
    entry->insert(value(0x144, y));
    return entry;
}

// The printer of the tests: a Letter media pool at 300 and 600 dpi, both resolutions listed,
// the capability sets of the graphics information, and the templates of the settings.
struct Printer {
    GPeripheralComposite* tree = new GPeripheralComposite(353);
    GPeripheralComposite* printer = new GPeripheralComposite(76);
    ChainEnd* writer = new ChainEnd();
    GConfiguration* configuration = nullptr;
    MPersistentComposite* capabilities = new MPersistentComposite(0x70);
    GAttributeComposite* jobTemplate = new GAttributeComposite(0xF6);
    GAttributeComposite* documentTemplate = new GAttributeComposite(0x16C);

    Printer() {
        printer->insert(writer);
        auto* config = new GConfiguration(198);
        auto* pool = new GMediaPool(189);
        pool->insert(letter(600));
        pool->insert(letter(300));
        config->insert(pool);
        auto* resolutions = new GAttributeComposite(0xCE);
        resolutions->insert(resolutionEntry(600, 600));
        resolutions->insert(resolutionEntry(300, 300));
        config->insert(resolutions);
        config->insert(value(0x1F5, 2500));
        config->insert(value(0x1F6, 5000));
        config->insert(new GStringAttribute("LUMOHELP.HLP", 0x176));
        capabilities->insert(new GCapabilities(0x71, 8, {0, 1, 2}));
        capabilities->insert(new GCapabilities(0x74, 16, {0, 1, 2, 3, 4, 5, 6, 7, 8}));
        capabilities->insert(new GCapabilities(0x76, 8, {0, 1, 2, 3, 4}));
        capabilities->insert(new GCapabilities(0x78, 16, {0, 1, 2, 3, 4, 5, 6, 7, 8}));
        capabilities->insert(new GCapabilities(0x7E, 16, {3, 7, 8}));
        capabilities->insert(new GCapabilities(0x7F, 24, {4, 5, 9, 14, 18}));
        config->insert(capabilities);
        auto* base = new GAttributeComposite(0x167);
        documentTemplate->insert(value(0x128, 1));
        base->insert(documentTemplate);
        base->insert(new GAttributeComposite(0x16D));
        config->insert(base);
        printer->setConfiguration(config);
        configuration = printer->configuration();

        auto* resolution = new GAttributeComposite(0xF9);
        resolution->insert(value(0x143, 600));
        resolution->insert(value(0x144, 600));
        jobTemplate->insert(resolution);
        jobTemplate->insert(value(0x109, 0));
        jobTemplate->insert(value(0x104, 1));
        auto* state = new GState(0);
        state->insert(jobTemplate);
        state->insert(new GAttributeComposite(0x100));
        printer->setDefaultState(state);
        tree->insert(printer);
    }
};

inline void rasterMode(Printer& printer, int mode) {
    printer.documentTemplate->insert(value(0xFF, mode));
}

inline void resolution(Printer& printer, int x, int y) {
    delete printer.jobTemplate->removeById(0xF9);
    auto* pair = new GAttributeComposite(0xF9);
    pair->insert(value(0x143, x));
    pair->insert(value(0x144, y));
    printer.jobTemplate->insert(pair);
}

// The driver of the tests, with the application's DC at hand.
class Driver : public GWin95PrintDriver {
public:
    Driver() : GWin95PrintDriver("Office", "Test Model", "LPT1:") {}
    void setApplicationDC(std::uint16_t dc) { applicationDC_ = dc; }
    // The state the vector output works on.
    using GDriver::setAppFlags;
    void setPolygonMode(std::int16_t mode) { polygonMode_ = mode; }
    void setScanLineCache(std::int16_t flag) { scanRun_.cached = flag; }
    void setLineJoinAtDefault(std::int16_t flag) { lineJoinAtDefault_ = flag; }
    void setCountry(std::int32_t code) { countryCode_ = code; }
    const MPersistent* currentPen() const { return currentPen_; }
    const MPersistent* currentBrush() const { return currentBrush_; }
};

class Win16PrintDriverTest : public ServicesFactoryTest {
protected:
    void SetUp() override {
        ServicesFactoryTest::SetUp();
        resetTimedDialogs();
        platform::resetCompanionModules();
    }
    void TearDown() override {
        if (!adopted) {
            delete printer.tree;
        }
        platform::resetCompanionModules();
        ServicesFactoryTest::TearDown();
    }
    // A new driver that adopts the printer's tree (the templates as the test left them).
    static std::unique_ptr<Driver> makeDriver(Printer& chosen) {
        auto made = std::make_unique<Driver>();
        made->setDeviceTree(chosen.tree);
        auto* mappings = new GResourceMappingList(191);
        mappings->add(new GResourceMapping(1001, 9, 23, 0));
        mappings->add(new GResourceMapping(1002, 1, 1, 0));
        made->setIdMappings(mappings);
        return made;
    }
    std::unique_ptr<Driver> makeDriver() {
        EXPECT_FALSE(adopted) << "one driver per test printer";
        adopted = true;
        return makeDriver(printer);
    }
    // Enables an information inquiry and answers the GDIINFO bytes.
    static std::vector<std::uint8_t> inquire(GWin16PrintDriver& driver,
                                             std::int16_t* answer = nullptr) {
        std::vector<std::uint8_t> info(110, 0xEE);
        const std::int16_t result =
            driver.enable(info.data(), info.size(), GWin16PrintDriver::kInquire, nullptr, 0);
        if (answer != nullptr) {
            *answer = result;
        }
        return info;
    }
    static std::int16_t word(const std::vector<std::uint8_t>& info, std::size_t offset) {
        return static_cast<std::int16_t>(kitDecodeU16(info.data() + offset));
    }
    // Enables a device context into the PDEVICE.
    std::int16_t enableDevice(GWin16PrintDriver& driver) {
        return driver.enable(pdevice.data(), pdevice.size(), GWin16PrintDriver::kEnableDevice,
                             nullptr, 0);
    }

    Printer printer;
    bool adopted = false;
    std::array<std::uint8_t, 10> pdevice{};
};
