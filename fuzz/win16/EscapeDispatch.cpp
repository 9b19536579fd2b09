// Feeds escapes from outside to the escape dispatch of a Windows print driver over a chain
// ending in a PostScript or a PCL XL writer, with forms, paths and pass-through allowed. The
// first byte chooses the writer (bit 0) and the raster mode (bits 1-2); then each call is the
// 16-bit escape number, the output size and the input length (a byte each) and the input
// bytes, in blocks of exactly those sizes.
#include "foundation/SettingIds.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "tests/support/EscapeTestDriver.h"
#include "tests/support/TestServicesFactory.h"

#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    new TestServicesFactory(); // the current factory from now on; the holder owns it
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    const std::uint8_t choice = in.byte();
    EscapeDriver driver((choice & 1) != 0 ? 767 : 768,
                        static_cast<std::int16_t>(1 + ((choice >> 1) & 3) % 3));
    driver.printerConfiguration()->insert(new GValueAttribute(1, 0x45B));
    driver.jobOptions->insert(new GValueAttribute(1, kFormsWantedId));
    driver.setCapabilities(0x2EE, {1, 3, 11});
    driver.setCapabilities(0x85, {0, 4, 15});
    driver.setCapabilities(0x78, {9});
    driver.setCapabilities(0x71, {1});
    driver.startJob();
    while (in.remaining() >= 4) {
        const std::int16_t number = in.signedWord();
        const std::size_t outputSize = in.byte();
        const std::size_t inputSize = std::min<std::size_t>(in.byte(), in.remaining());
        driver.call(number, in.rest(), inputSize, outputSize);
        in.skip(inputSize);
    }
    return 0;
}
