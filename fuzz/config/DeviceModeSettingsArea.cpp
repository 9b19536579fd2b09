// Reads the settings area of a device-mode image from outside, as an application's or a stored
// device mode brings it, into a device mode of the sample model that was reset to defaults.
// Input: byte 0 picks the tree-form switch 940 (bit 0) and the read flags (bits 1-2: 0, 1, 5,
// 5); the rest becomes bytes 194-1099 of the image (data length, capacity, data area), zeros
// past the input. A tree read is stored again through the same device mode.
#include "fuzz/config/SampleDeviceMode.h"
#include "fuzz/support/FuzzInput.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {
constexpr std::uint16_t kFlags[] = {GDeviceMode::kCurrentForm, GDeviceMode::kObjectForm,
                                    GDeviceMode::kLzwObjectForm, GDeviceMode::kLzwObjectForm};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpDeviceModes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    const std::uint8_t choice = in.byte();
    fuzz::SampleDeviceMode sample(choice & 1);
    TestDeviceMode& mode = sample.mode;

    std::array<std::uint8_t, GDeviceMode::kImageSize> image{};
    std::copy(mode.image(), mode.image() + GDeviceMode::kDataLengthOffset, image.begin());
    const auto area = in.bytes<GDeviceMode::kImageSize - GDeviceMode::kDataLengthOffset>();
    std::copy(area.begin(), area.end(), image.begin() + GDeviceMode::kDataLengthOffset);

    std::unique_ptr<MPersistent> tree(
        mode.readSettingsData(GDeviceMode::ConstImage(image), kFlags[(choice >> 1) & 3]));
    if (tree != nullptr && mode.storeSettings(tree.get()) == 1 &&
        mode.wordAt(GDeviceMode::kDataLengthOffset) > GDeviceMode::kDataCapacity) {
        std::abort(); // a stored area always fits
    }
    return 0;
}
