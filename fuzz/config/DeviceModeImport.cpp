// Imports an application's device mode from outside into a Windows device mode of the sample
// model that holds the sample job settings, copies the image out, and validates and compares
// the same bytes: a validation of every field finds at least the first failure, and the image
// equals its own copy.
// Or (byte 1 bit 2) stores the bytes as the printer's default device mode, on Windows 9x as
// its printer data, else (bit 3) as the port's environment and the printer value, makes the
// printer's device mode from them and copies it out whole and in the short form: what it took
// passes the header check, and it holds settings.
// Input: byte 0 picks the tree-form switch 940 (bit 0), byte 1 the application flags 0x80
// (bit 0) and 0x200 (bit 1) and the mode; the rest is the device mode, handed in a block of
// exactly its length so that any read past it is caught.
#include "config/GWin16DeviceMode.h"
#include "foundation/OSVersion.h"
#include "fuzz/config/SampleDeviceMode.h"
#include "fuzz/support/FuzzInput.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/PlatformReset.h"
#include "platform/win16/PortEnvironment.h"
#include "platform/win16/PrinterData.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpDeviceModes();
    return 0;
}

namespace {

void loadStoredDefault(std::int16_t treeFormSwitch, bool windows3, const std::uint8_t* bytes,
                       std::size_t length) {
    // The OS class is worked out anew for this input.
    platform::resetPlatform();
    auto& factory = static_cast<TestServicesFactory&>(*GOSServicesFactory::instance());
    factory.setOSVersion(OSVersion{windows3 ? OSVersion::kWindows3 : OSVersion::kWindows95,
                                   windows3 ? 0x0003000Au : 0x0003005Fu, 0});
    platform::installPrinter("Office", "Test Model", "LPT1:");
    SampleModelDriver driver(treeFormSwitch);
    const auto count = static_cast<std::uint16_t>(std::min<std::size_t>(length, 0xFFFF));
    if (windows3) {
        platform::SetEnvironment("LPT1:", bytes, count);
        factory.setPrinterBytes(driver, GWin16DeviceMode::kDefaultDevModeName, bytes, count);
    } else {
        platform::DrvSetPrinterData("Office", platform::integerItem(platform::kDefaultDevModeItem),
                                    platform::REG_BINARY, bytes, count);
    }
    GWin16DeviceMode mode(driver, {}, "LPT1:");
    if ((mode.loadedFlag() == 1 && mode.checkHeader() != 1) || mode.settings() == nullptr) {
        std::abort();
    }
    std::array<std::uint8_t, GDeviceMode::kImageSize> out{};
    driver.setAppFlags(0x100);
    if (mode.copyTo(out.data(), GWin16DeviceMode::kShortSize) != 1 ||
        kitDecodeU16(out.data() + GDeviceMode::kSizeOffset) != GWin16DeviceMode::kShortSize) {
        std::abort();
    }
    driver.setAppFlags(0);
    if (mode.copyTo(out.data(), GDeviceMode::kImageSize) != 1) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    const std::int16_t treeFormSwitch = in.byte() & 1;
    const std::uint8_t flags = in.byte();
    if ((flags & 4) != 0) {
        loadStoredDefault(treeFormSwitch, (flags & 8) != 0, in.rest(), in.remaining());
        return 0;
    }
    fuzz::SampleWinDeviceMode sample(treeFormSwitch);
    sample.driver.setAppFlags((flags & 1 ? 0x80u : 0u) | (flags & 2 ? 0x200u : 0u));
    GWinDeviceMode& mode = sample.mode;
    const std::unique_ptr<MPersistent> settings(sample.driver.createBaseSettings());
    if (mode.storeSettings(settings.get()) != 1) {
        std::abort(); // the sample settings always fit
    }

    const std::size_t length = in.remaining();
    std::unique_ptr<std::uint8_t[]> devmode(new std::uint8_t[length]);
    std::copy(in.rest(), in.rest() + length, devmode.get());
    mode.importDevmode(devmode.get(), static_cast<std::uint32_t>(length));

    fuzz::ImageBytes out{};
    if (!fuzz::copiesOutSound(mode, out) || mode.settings() == nullptr) {
        std::abort();
    }

    const auto given = static_cast<std::uint32_t>(length);
    std::uint32_t first = 0;
    std::uint32_t all = 0;
    const std::int16_t stopping = mode.validateDevmode(devmode.get(), given, 0, first);
    const std::int16_t checked = mode.validateDevmode(devmode.get(), given, 1, all);
    if (stopping != checked || (checked == 1 && all != 0) || (first & ~all) != 0) {
        std::abort();
    }
    mode.equals(devmode.get(), given);
    if (mode.equals(out.data(), GDeviceMode::kImageSize) != 1) {
        std::abort();
    }
    return 0;
}
