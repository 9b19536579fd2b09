// Imports an application's device mode from outside into a Windows device mode of the sample
// model that holds the sample job settings, copies the image out, and validates and compares
// the same bytes: a validation of every field finds at least the first failure, and the image
// equals its own copy.
// Input: byte 0 picks the tree-form switch 940 (bit 0), byte 1 the application flags 0x80
// (bit 0) and 0x200 (bit 1); the rest is the device mode, handed in a block of exactly its
// length so that any read past it is caught.
#include "fuzz/config/SampleDeviceMode.h"
#include "fuzz/support/FuzzInput.h"
#include "platform/kit/KitLittleEndian.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpDeviceModes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    fuzz::SampleWinDeviceMode sample(in.byte() & 1);
    const std::uint8_t flags = in.byte();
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
