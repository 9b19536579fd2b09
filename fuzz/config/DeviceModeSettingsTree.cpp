// Settings trees of any content inside well-formed device modes. The input's stream is
// deflated here into the data area of an image of the sample printer with the right header,
// model name and data length, so that inflating and its checksum pass and every change reaches
// the attribute-tree reader (compact form) or the object stream (object form).
// Application path: the image is an application's device mode handed to the driver's enable,
// which imports it (its public fields applied to the tree read, the image rebuilt) and goes on
// with the settings it took.
// Stored path: the image is the printer's default device mode in its printer data; the enable
// makes the printer's device mode from it. With the compact form, a stream in the object form
// is read as the older form and migrated.
// Either way the driver's device mode then holds settings and an image whose header is sound.
// Input: byte 0: bit 0 the tree-form switch 940, bit 1 the stored path, bit 2 the image's
// dmFields kept (else 0, so that only the settings speak); the rest is the plain stream, at
// most 4096 bytes (a stream that does not shrink or fit the area is passed over).
#include "config/GWin16DeviceMode.h"
#include "fuzz/config/SampleDeviceMode.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/win16/SamplePrintDriver.h"
#include "platform/kit/KitFixedBufferStream.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/PlatformReset.h"
#include "platform/win16/PrinterData.h"
#include "raster/compress/GCompressZLIB.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// An image of the printer reset to defaults whose data area holds the stream deflated; empty
// when the deflated stream does not fit.
std::vector<std::uint8_t> imageHolding(GDriver& driver, const std::uint8_t* stream,
                                       std::size_t length, bool keepFields) {
    StandInDeviceMode mode(driver);
    mode.setDriver(driver);
    mode.resetToDefaults();
    std::uint8_t* image = mode.image();
    KitFixedBufferStream input(static_cast<const void*>(stream), length);
    KitFixedBufferStream output(image + GDeviceMode::kDataOffset, GDeviceMode::kDataCapacity);
    if (!GCompressZLIB().compress(input, output)) {
        return {};
    }
    kitEncodeU16(image + GDeviceMode::kDataLengthOffset,
                 static_cast<std::uint16_t>(output.tellp()));
    if (!keepFields) {
        kitEncodeU32(image + GDeviceMode::kFieldsOffset, 0);
    }
    return {image, image + GDeviceMode::kImageSize};
}

void checkDeviceMode(GWin16DeviceMode* mode, bool stored) {
    fuzz::ImageBytes out{};
    if (mode == nullptr || mode->settings() == nullptr || (stored && mode->loadedFlag() != 1) ||
        !fuzz::copiesOutSound(*mode, out) || mode->checkHeader() != 1) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpDeviceModes();
    fuzz::useScratchDataDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    const std::uint8_t choice = in.byte();
    const bool stored = (choice & 2) != 0;
    const std::size_t length = std::min<std::size_t>(in.remaining(), GDeviceMode::kWorkBufferSize);

    // No default stored by an earlier input.
    platform::resetPlatform();
    platform::installPrinter(fuzz::kSamplePrinter, fuzz::kSampleModel, fuzz::kSamplePort);
    auto driver = fuzz::makeSamplePrintDriver(choice & 1);
    const std::vector<std::uint8_t> image =
        imageHolding(*driver, in.rest(), length, (choice & 4) != 0);
    if (image.empty()) {
        return 0;
    }
    if (stored) {
        platform::DrvSetPrinterData(fuzz::kSamplePrinter,
                                    platform::integerItem(platform::kDefaultDevModeItem),
                                    platform::REG_BINARY, image.data(), GDeviceMode::kImageSize);
    }
    std::vector<std::uint8_t> buffer;
    const std::int16_t enabled =
        fuzz::enableWith(*driver, 0, stored ? std::vector<std::uint8_t>{} : image, buffer);
    checkDeviceMode(driver->deviceMode(), stored);
    if (enabled != 0) {
        driver->disable();
    }
    return 0;
}
