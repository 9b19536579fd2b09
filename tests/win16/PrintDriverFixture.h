// The Windows print driver of the tests over a printer of Letter media at 300 and 600 dpi, with
// the capability sets of the graphics information and the templates of the settings, whose
// chain ends in a recording PCL XL writer.
#pragma once

#include "command/GPassThroughCommand.h"
#include "driver/TimedDialogSeam.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GCapabilities.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistentComposite.h"
#include "foundation/SettingIds.h"
#include "media/GMediaPool.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/CompanionModules.h"
#include "platform/win16/gdi/DrawingStyles.h"
#include "platform/win16/gdi/GdiInfo.h"
#include "tests/support/RecordingDeviceTree.h"
#include "tests/support/SamplePrinterConfiguration.h"
#include "tests/win16/ServicesFactoryFixture.h"
#include "win16/GWin95PrintDriver.h"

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

// The printer of the tests: the sample printer's configuration on a chain ending in the
// recording PCL XL writer.
struct Printer : SamplePrinterConfiguration, RecordingDeviceTree<ChainEnd> {
    Printer() : RecordingDeviceTree<ChainEnd>(new ChainEnd(), own, defaultState) {}
};

inline void rasterMode(Printer& printer, int mode) {
    printer.documentTemplate->insert(value(0xFF, mode));
}

inline void resolution(Printer& printer, int x, int y) {
    delete printer.jobTemplate->removeById(kResolutionId);
    printer.jobTemplate->insert(SamplePrinterConfiguration::resolutionPair(0xF9, x, y));
}

// The driver of the tests, with the application's DC at hand.
class Driver : public GWin95PrintDriver {
public:
    Driver() : GWin95PrintDriver("Office", "Test Model", "LPT1:") {}
    void setApplicationDC(std::uint16_t dc) { applicationDC_ = dc; }
    // The state the vector output works on.
    using GDriver::setAppFlags;
    using GDriver::setDocumentSettings;
    void setPolygonMode(std::int16_t mode) { polygonMode_ = mode; }
    void setScanLineCache(std::int16_t flag) { scanRun_.cached = flag; }
    void setLineJoinAtDefault(std::int16_t flag) { lineJoinAtDefault_ = flag; }
    void setCountry(std::int32_t code) { countryCode_ = code; }
    GTextRecord& text() { return text_; }
    const MPersistent* currentPen() const { return currentPen_; }
    const MPersistent* currentBrush() const { return currentBrush_; }
};

class Win16PrintDriverTest : public ServicesFactoryTest {
protected:
    void SetUp() override {
        ServicesFactoryTest::SetUp();
        // The recorder of the timed dialog answers.
        TimedDialogSeam::install(nullptr);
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
        made->setIdMappings(SamplePrinterConfiguration::idMappings());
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
        std::vector<std::uint8_t> info(gdi::info::kSize, 0xEE);
        const std::int16_t result =
            driver.enable(info.data(), info.size(), gdi::enable::kInquire, nullptr, 0);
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
        return driver.enable(pdevice.data(), pdevice.size(), gdi::enable::kEnableDevice, nullptr,
                             0);
    }

    Printer printer;
    bool adopted = false;
    std::array<std::uint8_t, 10> pdevice{};
};
