// Hands DEVMODEs from applications to the enable of a Windows print driver, as at ENABLE and
// at a device reset (a second driver enabled with another DEVMODE takes over the first one's
// job). The printer is the sample printer of the tests (Letter media at 300 and 600 dpi, the
// templates of the settings), in raster mode 3.
// Input: the enable style (byte 0: bit 0 inquiry, bit 1 information context, bit 2 a reset
// follows, bit 3 the driver is first enabled once more, bits 4-7 the bytes the PDEVICE or
// GDIINFO buffer lacks), then for each enable the DEVMODE's stated size (16 bits) and its
// bytes. Each DEVMODE is handed over in a block of exactly the stated size, the bytes after
// the input being 0, so that a read past it is caught.
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "fuzz/win16/SamplePrintDriver.h"
#include "platform/win16/PrinterData.h"
#include "tests/support/TestServicesFactory.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using fuzz::enableWith;

// The next DEVMODE of the input in a block of exactly its stated size.
std::vector<std::uint8_t> nextDevMode(fuzz::FuzzInput& in) {
    if (in.remaining() < 2) {
        in.skip(in.remaining());
        return {};
    }
    return in.bytes(in.word() % 1400);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    fuzz::useScratchDataDirectory();
    platform::installPrinter(fuzz::kSamplePrinter, fuzz::kSampleModel, fuzz::kSamplePort);
    new TestServicesFactory(); // the current factory from now on; the holder owns it
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    const std::uint8_t style = in.byte();
    std::vector<std::uint8_t> buffer;
    auto driver = fuzz::makeSamplePrintDriver();
    std::int16_t enabled = enableWith(*driver, style, nextDevMode(in), buffer, style >> 4);
    if ((style & 8) != 0) {
        // Enabled again, as for another device context of the same printer.
        if (enabled != 0 && (style & 1) == 0) {
            driver->disable();
        }
        enabled = enableWith(*driver, style, nextDevMode(in), buffer, style >> 4);
    }
    if ((style & 4) != 0 && enabled != 0 && (style & 1) == 0) {
        auto next = fuzz::makeSamplePrintDriver();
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
