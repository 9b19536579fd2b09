// Imports an application's device mode from outside into a device mode of the sample model
// that holds the sample job settings, then copies the image out.
// Input: byte 0 picks the tree-form switch 940 (bit 0); the rest is the device mode, handed in
// a block of exactly its length so that any read past it is caught.
#include "command/CommandClasses.h"
#include "command/StateNodeType.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GAttributeTreeNodeTable.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "platform/kit/KitLittleEndian.h"
#include "tests/support/SampleModelDriver.h"
#include "tests/support/TestDeviceMode.h"
#include "tests/support/TestServicesFactory.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), commandClassRows()});
    addStateNodeType(GAttributeTreeNodeTable::shared());
    new TestServicesFactory(); // the current factory from now on; the holder owns it
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    SampleModelDriver driver(in.byte() & 1);
    TestDeviceMode mode(driver);
    mode.setDriver(driver);
    mode.markReset();
    const std::unique_ptr<MPersistent> settings(driver.createBaseSettings());
    if (mode.storeSettings(settings.get()) != 1) {
        std::abort(); // the sample settings always fit
    }

    const std::size_t length = in.remaining();
    std::unique_ptr<std::uint8_t[]> devmode(new std::uint8_t[length]);
    std::copy(in.rest(), in.rest() + length, devmode.get());
    mode.importDevmode(devmode.get(), static_cast<std::uint32_t>(length));

    std::array<std::uint8_t, GDeviceMode::kImageSize> out{};
    if (mode.copyTo(out.data(), GDeviceMode::kImageSize) != 1) {
        std::abort();
    }
    const auto word = [&out](std::size_t offset) { return kitDecodeU16(out.data() + offset); };
    if (word(GDeviceMode::kImageSizeOffset) != GDeviceMode::kImageSize ||
        word(GDeviceMode::kHeaderSizeOffset) != GDeviceMode::kPrivateHeaderSize ||
        word(GDeviceMode::kFormatOffset) != GDeviceMode::kFormatNumber ||
        word(GDeviceMode::kVersionOffset) != GDeviceMode::kSettingsVersion ||
        word(GDeviceMode::kDataLengthOffset) > GDeviceMode::kDataCapacity ||
        mode.settings() == nullptr) {
        std::abort();
    }
    return 0;
}
