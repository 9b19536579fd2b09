// Feeds escapes from outside to the escape dispatch of a Windows print driver over a chain
// ending in a PostScript or a PCL XL writer, with forms, paths and pass-through allowed. The
// first byte chooses the writer (bit 0) and the raster mode (bits 1-2); then each call is the
// 16-bit escape number, the output size and the input length (a byte each) and the input
// bytes, in blocks of exactly those sizes.
#include "platform/kit/KitLittleEndian.h"
#include "tests/support/EscapeTestDriver.h"
#include "tests/support/TestServicesFactory.h"

#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TestServicesFactory* factory = new TestServicesFactory();
    (void)factory;
    if (size < 1) {
        return 0;
    }
    EscapeDriver driver((data[0] & 1) != 0 ? 767 : 768,
                        static_cast<std::int16_t>(1 + ((data[0] >> 1) & 3) % 3));
    driver.printerConfiguration()->insert(new GValueAttribute(1, 0x45B));
    driver.jobOptions->insert(new GValueAttribute(1, 0x2BE));
    driver.setCapabilities(0x2EE, {1, 3, 11});
    driver.setCapabilities(0x85, {0, 4, 15});
    driver.setCapabilities(0x78, {9});
    driver.setCapabilities(0x71, {1});
    driver.startJob();
    std::size_t at = 1;
    while (size - at >= 4) {
        const auto number = static_cast<std::int16_t>(kitDecodeU16(data + at));
        const std::size_t outputSize = data[at + 2];
        const std::size_t inputSize = std::min<std::size_t>(data[at + 3], size - at - 4);
        at += 4;
        driver.call(number, data + at, inputSize, outputSize);
        at += inputSize;
    }
    return 0;
}
