// Hands DEVMODEs from applications to the enable of a Windows print driver, as at ENABLE and
// at a device reset (a second driver enabled with another DEVMODE takes over the first one's
// job). The printer is the sample printer of the tests (Letter media at 300 and 600 dpi, the
// templates of the settings), in raster mode 3.
// Input: the enable style (byte 0: bit 0 inquiry, bit 1 information context, bit 2 a reset
// follows, bit 3 the driver is first enabled once more, bits 4-7 the bytes the PDEVICE or
// GDIINFO buffer lacks), then for each enable the DEVMODE's stated size (16 bits) and its
// bytes. Each DEVMODE is handed over in a block of exactly the stated size, the bytes after
// the input being 0, so that a read past it is caught.
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "platform/win16/PrinterData.h"
#include "platform/win16/gdi/DrawingStyles.h"
#include "platform/win16/gdi/GdiInfo.h"
#include "platform/win16/gdi/PDeviceLayout.h"
#include "tests/support/RecordingDeviceTree.h"
#include "tests/support/SamplePrinterConfiguration.h"
#include "tests/support/TestServicesFactory.h"
#include "win16/GWin95PrintDriver.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<GWin95PrintDriver> makeDriver() {
    auto driver = std::make_unique<GWin95PrintDriver>("Office", "Test Model", "LPT1:");
    SamplePrinterConfiguration sample;
    sample.documentTemplate->insert(new GValueAttribute(3, 0xFF));
    sample.jobTemplate->insert(new GValueAttribute(1, kScaledResolutionId));
    driver->setDeviceTree(
        RecordingDeviceTree(newRecordingEnd(), sample.own, sample.defaultState).tree);
    driver->setIdMappings(SamplePrinterConfiguration::idMappings());
    return driver;
}

// The next DEVMODE of the input in a block of exactly its stated size.
std::vector<std::uint8_t> nextDevMode(fuzz::FuzzInput& in) {
    if (in.remaining() < 2) {
        in.skip(in.remaining());
        return {};
    }
    return in.bytes(in.word() % 1400);
}

std::int16_t enableWith(GWin16PrintDriver& driver, std::uint8_t style,
                        const std::vector<std::uint8_t>& devMode,
                        std::vector<std::uint8_t>& buffer) {
    const std::int16_t styles[] = {gdi::enable::kEnableDevice, gdi::enable::kInquire,
                                   gdi::enable::kEnableInformation,
                                   gdi::enable::kInquireInformation};
    // The GDIINFO or PDEVICE, short by the style's high bits.
    const std::size_t full = (style & 1) != 0 ? gdi::info::kSize : pdevice::kSize;
    buffer.assign(full - std::min<std::size_t>(full, style >> 4), 0);
    return driver.enable(buffer.data(), static_cast<std::uint32_t>(buffer.size()),
                         styles[style & 3], devMode.empty() ? nullptr : devMode.data(),
                         static_cast<std::uint32_t>(devMode.size()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    fuzz::useScratchDataDirectory();
    platform::installPrinter("Office", "Test Model", "LPT1:");
    new TestServicesFactory(); // the current factory from now on; the holder owns it
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    const std::uint8_t style = in.byte();
    std::vector<std::uint8_t> buffer;
    auto driver = makeDriver();
    std::int16_t enabled = enableWith(*driver, style, nextDevMode(in), buffer);
    if ((style & 8) != 0) {
        // Enabled again, as for another device context of the same printer.
        if (enabled != 0 && (style & 1) == 0) {
            driver->disable();
        }
        enabled = enableWith(*driver, style, nextDevMode(in), buffer);
    }
    if ((style & 4) != 0 && enabled != 0 && (style & 1) == 0) {
        auto next = makeDriver();
        std::vector<std::uint8_t> nextBuffer;
        if (enableWith(*next, style & 2, nextDevMode(in), nextBuffer) != 0) {
            next->resetDevice(*driver);
            next->disable();
        }
    }
    if (enabled != 0 && (style & 1) == 0) {
        driver->disable();
    }
    return 0;
}
