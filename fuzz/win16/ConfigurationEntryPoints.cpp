// Hands application DEVMODEs and output buffers to EXTDEVICEMODE of the driver library, over
// the sample printer installed as printhost installs it.
// Input: byte 0 picks the mode (0, DM_COPY, DM_MODIFY, DM_MODIFY | DM_COPY, 0x100A,
// 0x100A | DM_MODIFY), byte 1 bit 0 asks for the small DEVMODE (application flags 0x100),
// bytes 2-3 the output buffer's size (below 1400), the rest the input DEVMODE (none when
// empty). Each buffer is handed over in a block of exactly its size.
// Checked: the answer is 1100, 68, 1 or -1; nothing lands past the output block; a 1 with
// DM_COPY leaves a DEVMODE whose dmSize is 148 or 68.
// With byte 1 bit 1 set the input goes to DEVICECAPABILITIES instead: bytes 2-3 the index,
// bytes 4-5 the output size (below 1600), the rest the DEVMODE. Checked: nothing lands past
// the output block; an index outside the table answers -1, the hints block 1538 or -1.
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "host/SampleModelData.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/CompanionModules.h"
#include "platform/win16/gdi/DevMode.h"
#include "platform/win16/gdi/DriverEntryPoints.h"
#include "platform/win16/gdi/LibraryEntry.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::array<WORD, 6> kModes = {0, 2, 8, 10, 0x100A, 0x100A | 8};
constexpr std::size_t kGuard = 64;
constexpr BYTE kGuardByte = 0xA5;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    fuzz::useScratchDataDirectory();
    if (!sample::installSamplePrinter() || LIBMAIN(0x1E87, 0x1E87, 1024, "") == 0) {
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    const WORD mode = kModes[in.byte() % kModes.size()];
    const BYTE flags = in.byte();
    platform::setAppFlagsAnswer((flags & 1) != 0 ? 0x100 : 0);
    const bool capabilities = (flags & 2) != 0;
    const WORD index = capabilities ? in.word() : 0;
    const std::size_t outSize = in.word() % (capabilities ? 1600 : 1400);
    const std::vector<BYTE> input(in.rest(), in.rest() + in.remaining());
    // The output block, and guard bytes behind it that the driver is never told of.
    std::vector<BYTE> out(outSize + kGuard, kGuardByte);
    // A block of exactly the input's size, so that a read past it is caught.
    std::unique_ptr<BYTE[]> exact(input.empty() ? nullptr : new BYTE[input.size()]);
    if (exact != nullptr) {
        std::memcpy(exact.get(), input.data(), input.size());
    }
    if (capabilities) {
        const auto answer = static_cast<std::int32_t>(DEVICECAPABILITIES(
            sample::kPrinterName, sample::kPortName, index, outSize != 0 ? out.data() : nullptr,
            static_cast<DWORD>(outSize), exact.get(), static_cast<DWORD>(input.size())));
        const bool known = (index >= 1 && index <= 18) || index == 20 ||
                           (index >= 22 && index <= 24) || index == 22609;
        if ((!known && answer != -1) || (index == 22609 && answer != 1538 && answer != -1)) {
            std::abort();
        }
        for (std::size_t i = outSize; i < out.size(); ++i) {
            if (out[i] != kGuardByte) {
                std::abort();
            }
        }
        return 0;
    }
    const INT16 answer =
        EXTDEVICEMODE(0, 0, outSize != 0 ? out.data() : nullptr, static_cast<DWORD>(outSize),
                      sample::kPrinterName, sample::kPortName, exact.get(),
                      static_cast<DWORD>(input.size()), nullptr, mode);
    if (answer != 1100 && answer != 68 && answer != 1 && answer != -1) {
        std::abort();
    }
    for (std::size_t i = outSize; i < out.size(); ++i) {
        if (out[i] != kGuardByte) {
            std::abort();
        }
    }
    if (answer == 1 && (mode & 2) != 0 && outSize != 0) {
        const std::uint16_t written = kitDecodeU16(out.data() + gdi::devmode::kDmSize);
        if (written != gdi::devmode::kPublicSize && written != gdi::devmode::kSmallPublicSize) {
            std::abort();
        }
    }
    return 0;
}
