// Plays drawing calls of the graphics interface on PDEVICE and bitmap header blocks of
// arbitrary bytes: driver references that are unknown, stale or of another kind, memory-bitmap
// chains that loop or end in blocks too small, bits references of any size, and a print driver
// in a job that may be banding. A block that is no memory bitmap and names no driver must get
// the call's default answer (COLORINFO: the raster engine's colour).
// Input: four 32-byte blocks, then for each of them the sizes the table files it and its bits
// with (a byte each) and the choice of reference for offsets 6, 10 and 18 (a byte each); the
// band setup (a byte: bit 0 banding, bits 1-3 bands walked, bits 4-7 the horizontal and
// vertical scale) and the page width and height (16 bits each); the raster mode (a byte, 0
// keeps the job's) and a device-independent bitmap for the bitmap transfers (the info block's
// and the bits' sizes, 16 bits each, then their bytes); then calls: the export, the block (or none)
// and the source block, then the arguments (two words, four points, a dword).
#include "driver/GDriverServer.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/gdi/DrawMode.h"
#include "platform/win16/gdi/DriverEntryPoints.h"
#include "platform/win16/gdi/Escapes.h"
#include "tests/support/RecordingDeviceTree.h"
#include "tests/support/TestServicesFactory.h"
#include "win16/GWin95PrintDriver.h"
#include "win16/PDevice.h"
#include "win16/RasterEngineSeam.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr int kBlocks = 4;
constexpr int kCalls = 15;
// The info block holds a header and a colour table of 256 entries; the sides of a transfer
// are kept small, so that a run stays short.
constexpr std::size_t kMaxInfo = 40 + 4 * 256 + 16;
constexpr std::size_t kMaxBits = 4096;
constexpr int kMaxSide = 512;
using Block = std::array<BYTE, pdevice::kBitmapHeaderSize>;

// The default answer of each export without a driver, by its number in the switch below.
std::int64_t defaultOf(int call) {
    switch (call) {
    case 2:
    case 5:
    case 6:
        return 0x80000000LL;
    case 3:
    case 13:
        return -1;
    default:
        return 0;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    fuzz::useScratchDataDirectory();
    new TestServicesFactory(); // the current factory from now on; the holder owns it
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::FarReferenceTable& table = platform::FarReferenceTable::global();
    fuzz::FuzzInput in(data, size);

    GWin95PrintDriver driver("Office", "Test Model", "LPT1:");
    driver.setDeviceTree(RecordingDeviceTree(newRecordingEnd()).tree);
    driver.startJob();
    driver.setJobState(GPrintDriver::kStarted);

    std::array<Block, kBlocks> blocks{};
    for (Block& block : blocks) {
        for (BYTE& b : block) {
            b = in.byte();
        }
    }
    std::vector<std::vector<BYTE>> bits(kBlocks);
    std::vector<FARREF> references;
    std::array<FARREF, kBlocks> blockReferences{};
    std::array<FARREF, kBlocks> bitsReferences{};
    for (int i = 0; i < kBlocks; ++i) {
        blockReferences[i] = table.add(blocks[i].data(), pdevice::kDeviceBlockKind,
                                       in.byte() % (pdevice::kBitmapHeaderSize + 1));
        bits[i].resize(in.byte());
        bitsReferences[i] =
            table.add(bits[i].data(), pdevice::kBitmapBitsReferenceKind, bits[i].size());
        references.push_back(blockReferences[i]);
        references.push_back(bitsReferences[i]);
    }
    const FARREF stale = table.add(blocks[0].data(), pdevice::kDeviceBlockKind, 32);
    table.remove(stale);
    const FARREF driverReference =
        table.add(static_cast<GDriver*>(&driver), GDriverServer::kDriverReferenceKind);
    references.push_back(driverReference);
    for (int i = 0; i < kBlocks; ++i) {
        for (const std::size_t offset :
             {pdevice::kDriverOffset, pdevice::kBitsOffset, pdevice::kDeviceOffset}) {
            const std::uint8_t choice = in.byte();
            FARREF reference = 0;
            switch (choice % 8) {
            case 0:
                continue; // the block's own bytes
            case 1:
                reference = driverReference;
                break;
            case 2:
                reference = stale;
                break;
            case 3:
                reference = bitsReferences[choice / 8 % kBlocks];
                break;
            default:
                reference = blockReferences[choice / 8 % kBlocks];
                break;
            }
            kitEncodeU32(blocks[i].data() + offset, reference);
        }
    }

    const std::uint8_t band = in.byte();
    const INT16 pageWidth = in.signedWord();
    const INT16 pageHeight = in.signedWord();
    if ((band & 1) != 0) {
        static const float scales[] = {1.0f, 0.5f, 2.0f, 0.0f};
        const GPageScale scale{scales[band >> 4 & 3], scales[band >> 6 & 3]};
        driver.bandHandler().setup(&driver, pageWidth, pageHeight, 1, 1);
        GBox rectangle;
        for (int i = 0; i < (band >> 1 & 7); ++i) {
            driver.bandHandler().nextBand(rectangle, scale);
        }
    }

    if (const std::uint8_t mode = in.byte() % 4; mode != 0) {
        driver.setRasterMode(mode);
    }
    std::vector<BYTE> info = in.bytes(in.word() % (kMaxInfo + 1));
    std::vector<BYTE> dibBits = in.bytes(in.word() % (kMaxBits + 1));
    const auto side = [](INT16 value) { return static_cast<INT16>(value % kMaxSide); };

    std::array<BYTE, platform::kDrawModeSize> drawMode{};
    std::array<INT16, 256> widths{};
    std::array<BYTE, 4> physical{};
    while (!in.done()) {
        const int call = in.byte() % kCalls;
        const std::uint8_t which = in.byte();
        BYTE* device = which % 5 < kBlocks ? blocks[which % 5].data() : nullptr;
        BYTE* source = (which >> 4) % 5 < kBlocks ? blocks[(which >> 4) % 5].data() : nullptr;
        // COLORINFO answers the raster engine's colour without a driver.
        const bool noDriver = call != 4 && device != nullptr && !pdevice::isMemoryBitmap(device) &&
                              pdevice::printDriverOf(device) == nullptr;
        const INT16 x = in.signedWord();
        const INT16 y = in.signedWord();
        std::array<GPoint, 4> points{};
        for (GPoint& point : points) {
            point = {in.signedWord(), in.signedWord()};
        }
        // The call's further argument: a colour or raster operation, or a style, count or
        // range in its low bytes.
        const DWORD extra = in.dword();
        const auto low = static_cast<INT16>(extra & 0xFFFF);
        const auto high = static_cast<std::uint8_t>(extra >> 16);
        const GBox box{points[0].x, points[0].y, points[1].x, points[1].y};
        const char text[] = "abcdefgh";
        std::int64_t answer = 0;
        switch (call) {
        case 0:
            // Transfers as wide and high as the bitmap transfers': a band-sized copy is routing
            // enough, and one of 32767 squared takes minutes.
            answer = BITBLT(device, x, y, source, points[2].x, points[2].y, side(points[3].x),
                            side(points[3].y), extra, nullptr, drawMode.data());
            break;
        case 1:
            answer =
                OUTPUT(device, low, static_cast<INT16>(high % 8), points.data(), sizeof(points),
                       nullptr, nullptr, drawMode.data(), (which & 8) != 0 ? &box : nullptr);
            break;
        case 2:
            answer = PIXEL(device, x, y, extra, drawMode.data());
            break;
        case 3:
            answer = SCANLR(device, x, y, extra, low);
            break;
        case 4:
            answer = COLORINFO(device, extra, physical.data());
            break;
        case 5:
            answer = STRBLT(device, x, y, (which & 8) != 0 ? &box : nullptr, text, sizeof text,
                            static_cast<INT16>(high % 9), nullptr, drawMode.data(), nullptr);
            break;
        case 6:
            answer = EXTTEXTOUT(device, x, y, (which & 8) != 0 ? &box : nullptr, text, sizeof text,
                                static_cast<INT16>(high % 9), nullptr, drawMode.data(), nullptr,
                                nullptr, 0, nullptr, static_cast<UINT16>(low));
            break;
        case 7: {
            const auto first = static_cast<UINT16>(high);
            answer = GETCHARWIDTH(device, widths.data(), sizeof widths, first,
                                  static_cast<UINT16>(first + (extra & 0xFF) % (256 - first)),
                                  nullptr, drawMode.data(), nullptr);
            break;
        }
        case 8:
            answer = FASTBORDER(&box, x, y, extra, device, nullptr, drawMode.data(),
                                (which & 8) != 0 ? &box : nullptr);
            break;
        case 9:
            answer = SETATTRIBUTE(device, x, y, low);
            break;
        case 10:
            answer = ENUMOBJ(device, x, nullptr, nullptr);
            break;
        case 11:
            answer = STRETCHDIB(
                device, (which & 8) != 0 ? 1 : 0, x, y, side(points[0].x), side(points[0].y),
                points[1].x, points[1].y, side(points[2].x), side(points[2].y), dibBits.data(),
                static_cast<DWORD>(dibBits.size()), info.data(), static_cast<DWORD>(info.size()),
                nullptr, extra, nullptr, drawMode.data(), (which & 4) != 0 ? &box : nullptr);
            break;
        case 12:
            answer = SETDIBITSTODEVICE(device, x, y, static_cast<UINT16>(points[0].x),
                                       static_cast<UINT16>(points[0].y),
                                       (which & 8) != 0 ? &box : nullptr, drawMode.data(),
                                       dibBits.data(), static_cast<DWORD>(dibBits.size()),
                                       info.data(), static_cast<DWORD>(info.size()), nullptr);
            break;
        case 14:
            // The bits are read or written as far as the size given, the info block too.
            answer = DEVICEBITMAPBITS(
                device, (which & 8) != 0 ? 1 : 0, static_cast<UINT16>(points[0].x),
                static_cast<UINT16>(points[0].y), (which & 4) != 0 ? dibBits.data() : nullptr,
                static_cast<DWORD>(dibBits.size()), info.data(), static_cast<DWORD>(info.size()),
                drawMode.data(), nullptr);
            break;
        default: {
            // Odd: RESETDEVICE, with the source block as the old PDEVICE in some of its bytes.
            const INT16 escape = (high & 1) != 0 ? gdi::escape::kResetDevice : low;
            answer = CONTROL(device, escape, source, source != nullptr ? (high >> 1) % 33u : 0,
                             nullptr, 0);
            break;
        }
        }
        if (noDriver && answer != defaultOf(call)) {
            __builtin_trap();
        }
    }
    for (FARREF reference : references) {
        table.remove(reference);
    }
    return 0;
}
